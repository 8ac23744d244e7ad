#pragma once

#include "core/kvl_lists/enums.hpp"
#include "core/sync/phone.hpp"
#include "core/theme/theme.hpp"
#include "gui/phone_settings.hpp"
#include "gui/toolkit/command.hpp"
#include "gui/toolkit/element.hpp"
#include "gui/toolkit/states.hpp"
#include "gui/widgets/package_row.hpp"
#include "gui/widgets/package_row_record.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

namespace gui::views::list {

using core::kvl_lists::KvlList;
using core::kvl_lists::PackageState;
using core::kvl_lists::Removal;
using core::sync::Phone;
using core::sync::User;
using RowIndex = std::uint64_t;
// Tells the results of one load of the page apart from those of an earlier one.
using Generation = std::uint64_t;

enum class Action : std::uint8_t { Remove, Restore };

std::string_view debug_text(Action action);
std::ostream& operator<<(std::ostream& out, Action action);

// What a successful row action did: the state it gave the package, decided when the button was
// pressed, so that a result applied twice changes nothing more.
struct StateChange {
    // The user whose row was acted on, by its place in the phone's user list.
    std::size_t user_index = 0;
    RowIndex index = 0;
    std::string package;
    PackageState new_state = PackageState::Enabled;

    friend bool operator==(const StateChange&, const StateChange&) = default;
};

// A row action's first command line: the change on success; a failure has been logged.
using RowActionOutcome = tl::expected<StateChange, std::monostate>;
using ExportOutcome = tl::expected<bool, std::string>;

// The messages of the page.
struct SearchInputChanged {
    std::string text;
    friend bool operator==(const SearchInputChanged&, const SearchInputChanged&) = default;
};
struct LoadPackages {
    friend bool operator==(const LoadPackages&, const LoadPackages&) = default;
};
struct ListSelected {
    KvlList list = KvlList::All;
    friend bool operator==(const ListSelected&, const ListSelected&) = default;
};
struct UserSelected {
    User user;
    friend bool operator==(const UserSelected&, const UserSelected&) = default;
};
struct PackageStateSelected {
    PackageState state = PackageState::All;
    friend bool operator==(const PackageStateSelected&, const PackageStateSelected&) = default;
};
struct RemovalSelected {
    Removal removal = Removal::All;
    friend bool operator==(const RemovalSelected&, const RemovalSelected&) = default;
};
struct ApplyActionOnSelection {
    Action action = Action::Remove;
    friend bool operator==(const ApplyActionOnSelection&, const ApplyActionOnSelection&) = default;
};
struct SelectAllPressed {
    friend bool operator==(const SelectAllPressed&, const SelectAllPressed&) = default;
};
struct ExportSelectionPressed {
    friend bool operator==(const ExportSelectionPressed&, const ExportSelectionPressed&) = default;
};
// A row's message, with the row's index in the current user's full row list.
struct List {
    RowIndex index = 0;
    widgets::package_row::Message message;
    friend bool operator==(const List&, const List&) = default;
};
struct ExportedSelection {
    ExportOutcome outcome;
    friend bool operator==(const ExportedSelection&, const ExportedSelection&) = default;
};
struct ChangePackageState {
    Generation generation = 0;
    RowActionOutcome outcome;
    friend bool operator==(const ChangePackageState&, const ChangePackageState&) = default;
};
struct PackagesLoaded {
    Generation generation = 0;
    std::vector<std::vector<PackageRow>> rows_by_user;
    friend bool operator==(const PackagesLoaded&, const PackagesLoaded&) = default;
};
struct Nothing {
    friend bool operator==(const Nothing&, const Nothing&) = default;
};

using Message =
    std::variant<SearchInputChanged, LoadPackages, ListSelected, UserSelected, PackageStateSelected,
                 RemovalSelected, ApplyActionOnSelection, SelectAllPressed, ExportSelectionPressed,
                 List, ExportedSelection, ChangePackageState, PackagesLoaded, Nothing>;

std::string debug_text(const Message& message);
std::ostream& operator<<(std::ostream& out, const Message& message);

// The ticked rows, by index into the current user's row list, and how many of them are in each
// state. The counters move one step at a time and are never recomputed from the rows.
struct Selection {
    std::vector<RowIndex> selected_rows;
    std::uint16_t uninstalled_count = 0;
    std::uint16_t enabled_count = 0;
    std::uint16_t disabled_count = 0;

    friend bool operator==(const Selection&, const Selection&) = default;
};

// A generation no page has used before, in this process.
Generation next_load_generation();

// The package list page. Resetting it (`list_view = ListView{}`) also starts a new generation, so
// results of work started before the reset are recognised and dropped.
struct ListView {
    std::vector<std::vector<PackageRow>> rows_by_user;
    std::vector<RowIndex> visible_rows;
    Selection selection;
    toolkit::text_input::State search_input_state;
    toolkit::pick_list::State user_picklist_state;
    toolkit::pick_list::State state_picklist_state;
    toolkit::pick_list::State list_picklist_state;
    toolkit::pick_list::State removal_picklist_state;
    std::optional<User> selected_user;
    std::string search_text;
    std::string description_text;
    toolkit::scrollable::State package_list_scroll_state;
    toolkit::scrollable::State description_scroll_state;
    bool packages_ready = false;
    toolkit::button::State select_all_button_state;
    toolkit::button::State export_button_state;
    toolkit::button::State remove_selection_button_state;
    toolkit::button::State restore_selection_button_state;
    std::optional<PackageState> state_filter;
    std::optional<Removal> removal_filter;
    std::optional<KvlList> list_filter;
    Generation load_generation = next_load_generation();

    // `device` is a copy of the chosen phone, or the placeholder when none is chosen. Every adb
    // child that the returned command starts addresses that phone by its serial.
    toolkit::Command<Message> update(const PhoneSettings& settings, const Phone& device,
                                     Message message);
    // Borrows the page's and the rows' widget states for the life of the returned tree.
    toolkit::Element<Message> view(const PhoneSettings& settings, const Phone& device,
                                   const core::theme::ColorPalette& palette);
};

// The index of the selected user, or 0 when none is selected.
std::size_t current_user_index(const ListView& list_view);

void refresh_visible_rows(ListView& list_view);
std::vector<RowIndex> collect_visible_indices(const std::vector<PackageRow>& rows,
                                              KvlList list_filter, PackageState state_filter,
                                              Removal removal_filter, std::string_view search);
bool row_passes_filters(const PackageRow& row, KvlList list_filter, PackageState state_filter,
                        Removal removal_filter, std::string_view search);
void update_selection_counters(Selection& selection, PackageState state, bool selected);
void remove_from_selection(Selection& selection, RowIndex index);

// The rows of every user of the phone (one list, without a user, for fewer than two users),
// each listing addressing the device with this serial.
PackagesLoaded load_package_rows(const std::vector<User>& users, std::optional<std::string> serial,
                                 Generation generation);

// Runs one action line on the device with this serial and judges its output, logging the result.
RowActionOutcome run_row_action(std::string_view line, const StateChange& change, Removal removal,
                                std::optional<std::string_view> serial);

} // namespace gui::views::list
