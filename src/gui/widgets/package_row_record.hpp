/*
 * Holds the data of one package row together with the interaction state of its two buttons, and
 * gives it equality and a readable text form for output streams.
 */
#pragma once

#include "core/kvl_lists/enums.hpp"
#include "gui/toolkit/button_state.hpp"

#include <ostream>
#include <string>

namespace gui::widgets::package_row {

// One package of one user, as one row of the package list. The package listing builds it; the
// row widget draws it.
struct PackageRow {
    std::string name;
    core::kvl_lists::PackageState state = core::kvl_lists::PackageState::Enabled;
    std::string description;
    core::kvl_lists::KvlList kvl_list = core::kvl_lists::KvlList::Unlisted;
    core::kvl_lists::Removal removal = core::kvl_lists::Removal::Unlisted;
    // The button states are kept with the row because the drawn widgets refer to them between
    // events.
    toolkit::button::State package_btn_state;
    toolkit::button::State action_btn_state;
    bool selected = false;

    // Compares every field, including the button states and `selected`: two rows for the same
    // package differ while one of them is pressed.
    friend bool operator==(const PackageRow&, const PackageRow&) = default;
};

// Name and description are put between quotes without escaping, so the text is for reading, not
// for parsing back. The calls for the enum fields find their overloads through the namespace of
// the enums.
inline std::string debug_text(const PackageRow& row) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    auto button = [&](const toolkit::button::State& state) {
        return std::string("State { is_pressed: ") + flag(state.is_pressed) + " }";
    };
    return "PackageRow { name: \"" + row.name + "\", state: " + std::string(debug_text(row.state)) +
           ", description: \"" + row.description +
           "\", kvl_list: " + std::string(debug_text(row.kvl_list)) +
           ", removal: " + std::string(debug_text(row.removal)) +
           ", package_btn_state: " + button(row.package_btn_state) +
           ", action_btn_state: " + button(row.action_btn_state) +
           ", selected: " + flag(row.selected) + " }";
}

inline std::ostream& operator<<(std::ostream& out, const PackageRow& row) {
    return out << debug_text(row);
}

} // namespace gui::widgets::package_row

namespace gui {
using widgets::package_row::PackageRow;
} // namespace gui
