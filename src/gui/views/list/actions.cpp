/*
 * Turns a press on one row, or a bulk action on the ticked rows, into command lines run on the
 * device, and folds the results back into the page. Both entry points get their futures from
 * row_futures; each future runs one line through run_row_action, and a row's first line comes back
 * as a ChangePackageState message. apply_state_change then writes the new state into the rows,
 * unticks the package and recomputes the visible rows. The futures capture values and not the
 * page, so the page may change or be reset while they are pending.
 */
#include "gui/views/list/actions.hpp"

#include "core/sync/actions.hpp"
#include "core/sync/adb.hpp"
#include "log/log.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace gui::views::list {

namespace {

using Future = toolkit::Command<Message>::Future;

// The state the device gives the package once the first line has succeeded. Below SDK level 23
// the builder ignores disable mode, so only its own choice of command tells a disable apart.
PackageState state_after(const PackageRow& row, std::string_view first_line) {
    // A row that is not enabled can only be brought back, so Uninstalled and Disabled both lead to
    // Enabled without a look at the command.
    if (row.state != PackageState::Enabled) {
        return PackageState::Enabled;
    }
    // For an enabled row, a first line that begins "pm disable-user " yields Disabled; any other,
    // such as one that begins "pm uninstall", yields Uninstalled.
    return first_line.starts_with("pm disable-user ") ? PackageState::Disabled
                                                      : PackageState::Uninstalled;
}

// Gives null when the user has no list yet or the index is past its end. The pointer leads into
// rows_by_user and is good only until that list is replaced or resized.
const PackageRow* row_at(const ListView& list_view, RowIndex index) {
    const std::size_t user = current_user_index(list_view);
    if (user >= list_view.rows_by_user.size() || index >= list_view.rows_by_user[user].size()) {
        return nullptr;
    }
    return &list_view.rows_by_user[user][index];
}

// One future per command line of the row; only the first reports the row's new state.
std::vector<Future> row_futures(const ListView& list_view, const PhoneSettings& settings,
                                const Phone& device, RowIndex index) {
    const PackageRow* row = row_at(list_view, index);
    // Without a selected user, row_at still looks in list 0 and may find a row, so the user has to
    // be tested separately before it is dereferenced below.
    if (row == nullptr || !list_view.selected_user) {
        return {};
    }
    const auto lines =
        core::sync::build_action_commands(*list_view.selected_user, *row, device, settings);
    // lines.front() below needs at least one line.
    if (lines.empty()) {
        return {};
    }
    // The new state is worked out now, from the row as it was when the button was pressed; by the
    // time the result arrives the row may already read differently.
    const StateChange change{list_view.selected_user->index, index, row->name,
                             state_after(*row, lines.front())};
    // Copied out of the page because the futures outlive this call, and with it the row pointer.
    const Generation generation = list_view.load_generation;
    const Removal removal = row->removal;
    const auto serial = serial_of(device);

    std::vector<Future> futures;
    futures.emplace_back([line = lines.front(), change, generation, removal, serial] {
        return Message(
            ChangePackageState{generation, run_row_action(line, change, removal, serial)});
    });
    for (std::size_t i = 1; i < lines.size(); ++i) {
        futures.emplace_back([line = lines[i], change, removal, serial] {
            (void)run_row_action(line, change, removal, serial);
            return Message(Nothing{});
        });
    }
    return futures;
}

// Where the acted-on package sits in one user's list: at the same index as a rule, but the lists
// of two users may differ, so the name decides.
std::optional<std::size_t> find_package(const std::vector<PackageRow>& rows, RowIndex index,
                                        std::string_view name) {
    // The bounds test must come first, as this user's list may be shorter than the one the index
    // was taken from.
    if (index < rows.size() && rows[index].name == name) {
        return index;
    }
    // If a package is at index 5 for one user and at 4 for another, rows[5] has a different name
    // and the search returns 4.
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const PackageRow& row) { return row.name == name; });
    if (found == rows.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - rows.begin());
}

} // namespace

std::optional<std::string> serial_of(const Phone& device) {
    if (device.adb_id.empty()) {
        return std::nullopt;
    }
    return device.adb_id;
}

// Failure can show in two ways: the adb call itself fails, or it succeeds and its output reports
// an error. Both return the empty error value, since the text has gone to the log where it is
// wanted.
RowActionOutcome run_row_action(std::string_view line, const StateChange& change, Removal removal,
                                std::optional<std::string_view> serial) {
    const auto result = core::sync::adb_shell_command(true, line, serial);
    const std::string_view level = display_text(removal);
    if (!result) {
        // adb's answer for a package this user does not have: nothing went wrong on our side.
        if (result.error().find("[not installed for") == std::string::npos) {
            KVL_ERROR(logging::targets::list, "[{}] {} -> {}", level, line, result.error());
        }
        // The "not installed" answer skips the log entry but still counts as a failure, so the row
        // keeps its state.
        return tl::unexpected(std::monostate{});
    }
    // The words are matched with their capitals, anywhere in the output.
    if (result->find("Error") != std::string::npos ||
        result->find("Failure") != std::string::npos) {
        KVL_ERROR(logging::targets::list, "[{}] {} -> {}", level, line, *result);
        return tl::unexpected(std::monostate{});
    }
    KVL_INFO(logging::targets::list, "[{}] {} -> {}", level, line, *result);
    return change;
}

toolkit::Command<Message> act_on_row(const ListView& list_view, const PhoneSettings& settings,
                                     const Phone& device, RowIndex index) {
    return toolkit::Command<Message>::from_futures(row_futures(list_view, settings, device, index));
}

toolkit::Command<Message> act_on_selection(const ListView& list_view, const PhoneSettings& settings,
                                           const Phone& device, Action action) {
    std::vector<Future> futures;
    // Views of the row names, good for the whole loop because the page is const here and its rows
    // stay put.
    std::vector<std::string_view> locked;
    for (const RowIndex index : list_view.selection.selected_rows) {
        const PackageRow* row = row_at(list_view, index);
        // Remove takes enabled rows and Restore takes the others. For a disabled row under Remove
        // the test reads false != true, so the row is skipped.
        if (row == nullptr || (row->state == PackageState::Enabled) != (action == Action::Remove)) {
            continue;
        }
        // Ticking an unsafe row is not blocked (select-all, the selection file), its removal is.
        if (widgets::package_row::is_locked(*row, settings)) {
            locked.push_back(row->name);
            continue;
        }
        for (auto& future : row_futures(list_view, settings, device, index)) {
            futures.push_back(std::move(future));
        }
    }
    if (!locked.empty()) {
        KVL_WARN(logging::targets::list, "Unsafe packages left alone without expert mode: {}",
                 fmt::join(locked, ", "));
    }
    return toolkit::Command<Message>::from_futures(std::move(futures));
}

void apply_state_change(ListView& list_view, const PhoneSettings& settings, const Phone& device,
                        const ChangePackageState& message) {
    // A result of work started before the page was reset or reloaded names rows that are gone.
    if (message.generation != list_view.load_generation || !message.outcome) {
        return;
    }
    const StateChange& change = *message.outcome;

    // The acting user's list comes first and each list is entered once: for user 1 of users 0, 1
    // and 2 the order is 1, 0, 2. Without multi-user mode only the acting user's list changes.
    std::vector<std::size_t> lists{change.user_index};
    if (settings.multi_user_mode) {
        for (const User& user : device.user_list) {
            if (std::find(lists.begin(), lists.end(), user.index) == lists.end()) {
                lists.push_back(user.index);
            }
        }
    }
    const std::size_t current = current_user_index(list_view);
    for (const std::size_t list : lists) {
        if (list >= list_view.rows_by_user.size()) {
            continue;
        }
        auto& rows = list_view.rows_by_user[list];
        const auto found = find_package(rows, change.index, change.package);
        if (!found) {
            continue;
        }
        PackageRow& row = rows[*found];
        // The selection holds indices into the current user's list, so a change in another user's
        // list must not touch it.
        if (list == current) {
            auto& selected = list_view.selection.selected_rows;
            // The counter to lower is that of the old state, so this has to run before row.state
            // is overwritten. A row that was not ticked was not counted either and leaves the
            // counters alone.
            if (std::find(selected.begin(), selected.end(), *found) != selected.end()) {
                update_selection_counters(list_view.selection, row.state, false);
            }
            remove_from_selection(list_view.selection, *found);
        }
        row.state = change.new_state;
        row.selected = false;
    }
    // The new state may no longer pass the state filter: a row that turns Uninstalled drops out of
    // a view of Enabled rows.
    refresh_visible_rows(list_view);
}

} // namespace gui::views::list
