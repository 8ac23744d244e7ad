/*
 * Works out which rows of the current user the page shows. refresh_visible_rows runs the rows
 * through row_passes_filters and stores the indices of those that pass, so it has to be called
 * again after a change to the rows, the user, a filter or the search text.
 */
#include "gui/views/list/list_view.hpp"

namespace gui::views::list {

bool row_passes_filters(const PackageRow& row, KvlList list_filter, PackageState state_filter,
                        Removal removal_filter, std::string_view search) {
    // All four tests must hold. The value All switches its filter off, as an empty search does;
    // the search is a case-sensitive substring match on the package name.
    return (list_filter == KvlList::All || list_filter == row.kvl_list) &&
           (state_filter == PackageState::All || state_filter == row.state) &&
           (removal_filter == Removal::All || removal_filter == row.removal) &&
           (search.empty() || row.name.find(search) != std::string::npos);
}

// The results are ascending positions in the full list, not in the view: if only rows 1 and 3 of
// four pass, the result is {1, 3}.
std::vector<RowIndex> collect_visible_indices(const std::vector<PackageRow>& rows,
                                              KvlList list_filter, PackageState state_filter,
                                              Removal removal_filter, std::string_view search) {
    std::vector<RowIndex> indices;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (row_passes_filters(rows[i], list_filter, state_filter, removal_filter, search)) {
            indices.push_back(i);
        }
    }
    return indices;
}

// The result may lie past the end of rows_by_user, so callers check it before indexing.
std::size_t current_user_index(const ListView& list_view) {
    return list_view.selected_user ? list_view.selected_user->index : 0;
}

void refresh_visible_rows(ListView& list_view) {
    const std::size_t user = current_user_index(list_view);
    // Before the filters are preset or the rows have arrived there is nothing to show.
    if (!list_view.list_filter || !list_view.state_filter || !list_view.removal_filter ||
        !list_view.selected_user || user >= list_view.rows_by_user.size()) {
        list_view.visible_rows.clear();
        return;
    }
    list_view.visible_rows = collect_visible_indices(
        list_view.rows_by_user[user], *list_view.list_filter, *list_view.state_filter,
        *list_view.removal_filter, list_view.search_text);
}

} // namespace gui::views::list
