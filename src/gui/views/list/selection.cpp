/*
 * Keeps the selection's index list and its per-state counters. The two helpers do not call each
 * other, so a caller that unticks a row has to use both.
 */
#include "gui/views/list/list_view.hpp"

#include <algorithm>

namespace gui::views::list {

void update_selection_counters(Selection& selection, PackageState state, bool selected) {
    // If the caller has already removed the last index, all three counters go to zero, whatever
    // the state passed in.
    if (!selected && selection.selected_rows.empty()) {
        selection.uninstalled_count = 0;
        selection.enabled_count = 0;
        selection.disabled_count = 0;
        return;
    }
    std::uint16_t* counter = nullptr;
    switch (state) {
    case PackageState::Enabled:
        counter = &selection.enabled_count;
        break;
    case PackageState::Uninstalled:
        counter = &selection.uninstalled_count;
        break;
    case PackageState::Disabled:
        counter = &selection.disabled_count;
        break;
    case PackageState::All:
        return;
    }
    // Counted modulo 65536, like the counters' own type.
    *counter = static_cast<std::uint16_t>(selected ? *counter + 1 : *counter - 1);
}

void remove_from_selection(Selection& selection, RowIndex index) {
    // Drops every entry equal to the index; an index that is not there changes nothing.
    std::erase(selection.selected_rows, index);
}

} // namespace gui::views::list
