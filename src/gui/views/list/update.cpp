/*
 * Applies each message of the page to its state and returns the work to be done in the background.
 * LoadPackages presets the filters, takes a new generation and starts the listing; PackagesLoaded
 * brings the rows back, and store_rows keeps them only if the generation still matches. The
 * handlers keep three things in step: each row's selected flag, the selection's index list and its
 * counters. Row and bulk actions are passed on to the functions that talk to the device, whose
 * results return as ChangePackageState messages.
 */
#include "core/kvl_lists/catalogue.hpp"
#include "core/utils/listing.hpp"
#include "core/utils/selection.hpp"
#include "gui/views/list/actions.hpp"
#include "gui/views/list/list_view.hpp"
#include "log/log.hpp"

#include <unordered_set>

namespace gui::views::list {

namespace {

using Command = toolkit::Command<Message>;
using namespace widgets::package_row;

// Null before the rows have arrived, which each caller has to allow for. The pointer is lost once
// rows_by_user is replaced.
std::vector<PackageRow>* current_rows(ListView& list_view) {
    const std::size_t user = current_user_index(list_view);
    return user < list_view.rows_by_user.size() ? &list_view.rows_by_user[user] : nullptr;
}

void count_in(Selection& selection, PackageState state) {
    update_selection_counters(selection, state, true);
}

// Ticks the current user's rows that the selection file names, in place of the selection.
void import_into(ListView& list_view) {
    // A failed import returns before anything is changed, so the selection stays as it was.
    const auto lines = core::utils::import_selection();
    if (!lines) {
        KVL_WARN(logging::targets::list, "No custom selection imported: {}", lines.error());
        return;
    }
    std::vector<PackageRow>* rows = current_rows(list_view);
    if (rows == nullptr) {
        return;
    }
    // The set holds views and not copies, so lines has to live as long as names does.
    const std::unordered_set<std::string_view> names(lines->begin(), lines->end());
    // Emptied before the loop so that the counters start from zero; count_in then adds one for
    // each row that is ticked.
    list_view.selection = Selection{};
    for (std::size_t i = 0; i < rows->size(); ++i) {
        PackageRow& row = (*rows)[i];
        // Written for every row, matching or not, so ticks from before the import disappear as
        // well.
        row.selected = names.contains(row.name);
        if (row.selected) {
            list_view.selection.selected_rows.push_back(i);
            count_in(list_view.selection, row.state);
        }
    }
    KVL_INFO(logging::targets::list, "Custom selection has been successfully imported");
}

void select_user(ListView& list_view, const User& user) {
    // Checked before anything is touched: a user without a row list leaves the page as it is.
    if (user.index >= list_view.rows_by_user.size()) {
        return;
    }
    // current_rows goes by selected_user, so the old user's flags have to be cleared before the
    // new user is stored below.
    if (std::vector<PackageRow>* old_rows = current_rows(list_view)) {
        for (PackageRow& row : *old_rows) {
            row.selected = false;
        }
    }
    list_view.selected_user = user;
    // The selection moves by index; an index past the end of this user's list ticks nothing.
    auto& rows = list_view.rows_by_user[user.index];
    for (const RowIndex index : list_view.selection.selected_rows) {
        if (index < rows.size()) {
            rows[index].selected = true;
        }
    }
    // The visible indices still refer to the previous user's list until this call.
    refresh_visible_rows(list_view);
}

// Ticks the rows that pass the current filters. Rows ticked earlier and now filtered out keep
// their ticks.
void select_all(ListView& list_view) {
    std::vector<PackageRow>* rows = current_rows(list_view);
    if (rows == nullptr) {
        return;
    }
    auto& selected = list_view.selection.selected_rows;
    const std::vector<RowIndex> visible = list_view.visible_rows;
    for (const RowIndex index : visible) {
        if (index >= rows->size()) {
            continue;
        }
        PackageRow& row = (*rows)[index];
        row.selected = true;
        // A row that is already ticked must not be listed or counted again. With rows 1 and 3
        // visible and 3 already ticked, only 1 is added and one counter rises by one.
        if (std::find(selected.begin(), selected.end(), index) == selected.end()) {
            selected.push_back(index);
            count_in(list_view.selection, row.state);
        }
    }
}

// Handles the three things a row can report: its tick box, a press on the row itself, and its
// action button. Only the last yields work for the device.
Command handle_row(ListView& list_view, const PhoneSettings& settings, const Phone& device,
                   const List& message) {
    std::vector<PackageRow>* rows = current_rows(list_view);
    // The message may name a row that the current list does not have; it is then ignored.
    if (rows == nullptr || message.index >= rows->size()) {
        return Command::none();
    }
    PackageRow& row = (*rows)[message.index];
    if (const auto* toggle = std::get_if<ToggleSelection>(&message.message)) {
        if (row.removal == Removal::Unsafe && !settings.expert_mode) {
            row.selected = false;
            return Command::none();
        }
        row.selected = toggle->selected;
        if (toggle->selected) {
            list_view.selection.selected_rows.push_back(message.index);
        } else {
            remove_from_selection(list_view.selection, message.index);
        }
        // Runs after the index list has been updated, because update_selection_counters looks at
        // that list: when the last tick goes, it finds the list empty and zeroes all the counters
        // instead of subtracting one.
        update_selection_counters(list_view.selection, row.state, toggle->selected);
        return Command::none();
    }
    if (std::holds_alternative<PackagePressed>(message.message)) {
        // A press on the row does not tick it; it only puts its description on the page.
        list_view.description_text = row.description;
        return Command::none();
    }
    // A message that is neither of the two above is taken as a press on the action button.
    return act_on_row(list_view, settings, device, message.index);
}

void store_rows(ListView& list_view, PackagesLoaded loaded) {
    if (loaded.generation != list_view.load_generation) {
        return; // listed for a device or a load that the page has left since
    }
    // The rows have to be in place first, since both the refresh and the import read them from the
    // page.
    list_view.rows_by_user = std::move(loaded.rows_by_user);
    refresh_visible_rows(list_view);
    import_into(list_view);
    list_view.packages_ready = true;
}

} // namespace

// The lists are stored in the order of users, while the page looks them up by User::index, so a
// user's index has to equal its place in that vector. It works only on its arguments and the
// package catalogue, not on the page, which lets it run in a background command.
PackagesLoaded load_package_rows(const std::vector<User>& users, std::optional<std::string> serial,
                                 Generation generation) {
    const auto& catalogue = core::kvl_lists::package_catalogue();
    PackagesLoaded loaded{generation, {}};
    if (users.size() >= 2) {
        for (const User& user : users) {
            loaded.rows_by_user.push_back(
                core::utils::list_all_system_packages(user, catalogue, serial));
        }
    } else {
        // With no user or a single one the result is one list at index 0, which is where the user
        // preset by LoadPackages points.
        loaded.rows_by_user.push_back(
            core::utils::list_all_system_packages(std::nullopt, catalogue, serial));
    }
    return loaded;
}

toolkit::Command<Message> ListView::update(const PhoneSettings& settings, const Phone& device,
                                           Message message) {
    // Branches that start no work fall through to the Command::none() at the end of the lambda.
    return std::visit(
        [&](auto&& m) -> Command {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, SearchInputChanged>) {
                search_text = std::move(m.text);
                refresh_visible_rows(*this);
            } else if constexpr (std::is_same_v<M, LoadPackages>) {
                // refresh_visible_rows shows nothing while a filter or the user is unset, so all
                // four are preset here, before the rows arrive.
                state_filter = PackageState::Enabled;
                removal_filter = Removal::Recommended;
                list_filter = KvlList::All;
                selected_user = User{0, 0};
                // Taken before the command below captures it. From here on, results of an earlier
                // load, and of row actions started under it, no longer match and are dropped.
                load_generation = next_load_generation();
                // The users, serial and generation are captured by value, as the page and the
                // device may have changed by the time the listing runs.
                return Command::perform([users = device.user_list, serial = serial_of(device),
                                         generation = load_generation] {
                    return Message(load_package_rows(users, serial, generation));
                });
            } else if constexpr (std::is_same_v<M, ListSelected>) {
                list_filter = m.list;
                refresh_visible_rows(*this);
            } else if constexpr (std::is_same_v<M, UserSelected>) {
                select_user(*this, m.user);
            } else if constexpr (std::is_same_v<M, PackageStateSelected>) {
                state_filter = m.state;
                refresh_visible_rows(*this);
            } else if constexpr (std::is_same_v<M, RemovalSelected>) {
                removal_filter = m.removal;
                refresh_visible_rows(*this);
            } else if constexpr (std::is_same_v<M, ApplyActionOnSelection>) {
                return act_on_selection(*this, settings, device, m.action);
            } else if constexpr (std::is_same_v<M, SelectAllPressed>) {
                select_all(*this);
            } else if constexpr (std::is_same_v<M, ExportSelectionPressed>) {
                if (const std::vector<PackageRow>* rows = current_rows(*this)) {
                    // The export works on its own copy of the rows, so later ticks do not affect
                    // it; mutable lets the lambda move that copy on. Without rows no command is
                    // started.
                    return Command::perform([rows = *rows]() mutable {
                        return Message(
                            ExportedSelection{core::utils::export_selection(std::move(rows))});
                    });
                }
            } else if constexpr (std::is_same_v<M, List>) {
                return handle_row(*this, settings, device, m);
            } else if constexpr (std::is_same_v<M, ExportedSelection>) {
                if (m.outcome) {
                    KVL_INFO(logging::targets::list, "Selection exported");
                } else {
                    KVL_ERROR(logging::targets::list, "Selection export: {}", m.outcome.error());
                }
            } else if constexpr (std::is_same_v<M, ChangePackageState>) {
                // The page is not changed when the action is started, only here when its result
                // comes back.
                apply_state_change(*this, settings, device, m);
            } else if constexpr (std::is_same_v<M, PackagesLoaded>) {
                // Moved so that the row lists of all users are not copied.
                store_rows(*this, std::move(m));
            } else {
                // Turns a message type added to the variant without a branch above into a compile
                // error.
                static_assert(std::is_same_v<M, Nothing>);
            }
            return Command::none();
        },
        std::move(message));
}

} // namespace gui::views::list
