/*
 * Checks which rows the list page shows and how it records ticks, first on free functions and then
 * through messages played into a `Page`. `load` presets the filters and delivers the rows,
 * `settle` applies a message with whatever its commands yield, and the tests read the outcome from
 * `page.view`. A tick lives in two places, the row's `selected` flag and the view's `selection`,
 * and the two have to agree. Expected row numbers are indices into a user's full list, not screen
 * positions. `Selection` literals give the selected rows, then the uninstalled, enabled and
 * disabled counts.
 */
#include "list_page.hpp"

#include <gmock/gmock.h>

namespace list_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The failing cases differ from the all-pass case in one filter or in the search text alone, so a
// failure points at the condition that broke.
TEST(RowPassesFilters, EachFilterAndTheCaseSensitiveSearch) {
    const auto row =
        make_row("com.google.chrome", PackageState::Disabled, Removal::Expert, KvlList::Google);
    struct Case {
        KvlList list;
        PackageState state;
        Removal removal;
        const char* search;
        bool passes;
    };
    // `All` on the filter side lets any value through, and an empty search matches any name. The
    // search is a plain substring test: "e.chr" passes although it straddles a dot, while "Goo"
    // fails on case and "com.google.chrome.x" is longer than the name.
    const Case cases[] = {
        {KvlList::All, PackageState::All, Removal::All, "", true},
        {KvlList::Google, PackageState::Disabled, Removal::Expert, "google", true},
        {KvlList::Oem, PackageState::All, Removal::All, "", false},
        {KvlList::All, PackageState::Enabled, Removal::All, "", false},
        {KvlList::All, PackageState::All, Removal::Unsafe, "", false},
        {KvlList::All, PackageState::All, Removal::All, "Google", false},
        {KvlList::All, PackageState::All, Removal::All, "Goo", false},
        {KvlList::All, PackageState::All, Removal::All, "e.chr", true},
        {KvlList::All, PackageState::All, Removal::All, "com.google.chrome", true},
        {KvlList::All, PackageState::All, Removal::All, "com.google.chrome.x", false},
    };
    // The streamed text names the filter values, since the cases share one assertion and the line
    // number alone would not tell them apart.
    for (const Case& c : cases) {
        EXPECT_EQ(row_passes_filters(row, c.list, c.state, c.removal, c.search), c.passes)
            << c.list << " " << c.state << " " << c.removal << " '" << c.search << "'";
    }
    // A row that a catalogue record put in the list `All` matches only the filter value All.
    const auto odd = make_row("com.odd", PackageState::Enabled, Removal::All, KvlList::All);
    // The wildcard works in one direction: `All` as a filter accepts this row, but `All` as the
    // row's own list does not satisfy the filter `Unlisted`. The next check shows the same for the
    // removal level.
    EXPECT_FALSE(row_passes_filters(odd, KvlList::Unlisted, PackageState::All, Removal::All, ""));
    EXPECT_FALSE(row_passes_filters(odd, KvlList::All, PackageState::All, Removal::Unlisted, ""));
}

// The steps build on one another, since filters and search text stay set between messages. Moving
// a step changes the expected rows of those after it.
TEST(ListPage, PresetAfterLoadThenFiltersAndSearchRecomputeTheVisibleRows) {
    Page page;
    page.load({{
        make_row("com.a.keep", PackageState::Enabled),                                       // 0
        make_row("com.b.gone", PackageState::Uninstalled),                                   // 1
        make_row("com.c.expert", PackageState::Enabled, Removal::Expert),                    // 2
        make_row("com.d.keep", PackageState::Enabled, Removal::Recommended, KvlList::Aosp),  // 3
        make_row("com.e.off", PackageState::Disabled, Removal::Unlisted, KvlList::Unlisted), // 4
    }});
    // The preset asks for enabled and recommended rows of any list. Row 1 falls out by state, row
    // 2 by removal level and row 4 by both, which leaves 0 and 3.
    EXPECT_TRUE(page.view.packages_ready);
    EXPECT_EQ(page.view.state_filter, PackageState::Enabled);
    EXPECT_EQ(page.view.removal_filter, Removal::Recommended);
    EXPECT_EQ(page.view.list_filter, KvlList::All);
    EXPECT_EQ(page.view.selected_user, (User{0, 0}));
    EXPECT_THAT(page.view.visible_rows, ElementsAre(0, 3));

    // Row 0 has the default list `Oem`, so narrowing to `Aosp` keeps row 3 alone.
    page.settle(ListSelected{KvlList::Aosp});
    EXPECT_THAT(page.view.visible_rows, ElementsAre(3));
    page.settle(ListSelected{KvlList::All});
    // Opening the removal filter brings back row 2. Rows 1 and 4 stay hidden because the state
    // filter is still `Enabled`.
    page.settle(RemovalSelected{Removal::All});
    EXPECT_THAT(page.view.visible_rows, ElementsAre(0, 2, 3));
    page.settle(PackageStateSelected{PackageState::All});
    EXPECT_THAT(page.view.visible_rows, ElementsAre(0, 1, 2, 3, 4));

    // Rows 0 and 3 carry "keep" in their names. With the other filters fully open by now, the
    // search text alone decides the result.
    page.settle(SearchInputChanged{"keep"});
    EXPECT_THAT(page.view.visible_rows, ElementsAre(0, 3));
    page.settle(SearchInputChanged{"Keep"});
    EXPECT_THAT(page.view.visible_rows, IsEmpty());
    page.settle(SearchInputChanged{""});
    EXPECT_THAT(page.view.visible_rows, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(page.view.search_text, "");
}

// Works on bare `Selection` values without a page. The counters start at unequal numbers unrelated
// to the single selected row, so a change to the wrong counter would show.
TEST(SelectionCounters, MoveOneStepAndResetWhenTheLastRowIsUnticked) {
    Selection selection{{4}, 3, 7, 1};
    update_selection_counters(selection, PackageState::Disabled, true);
    // `All` is not a state with a counter of its own, so this call leaves the numbers alone. The
    // earlier call accounts for the disabled count going from 1 to 2.
    update_selection_counters(selection, PackageState::All, true);
    EXPECT_EQ(selection, (Selection{{4}, 3, 7, 2}));
    update_selection_counters(selection, PackageState::Enabled, false);
    EXPECT_EQ(selection, (Selection{{4}, 3, 6, 2}));
    // The row list has to be emptied before the counters are updated, because the update looks at
    // it: on an empty list it clears all three counters, here from 3, 6 and 2 to 0, instead of
    // taking one off the enabled count.
    selection.selected_rows.clear();
    update_selection_counters(selection, PackageState::Enabled, false);
    EXPECT_EQ(selection, (Selection{{}, 0, 0, 0}));
    // 16-bit arithmetic: down from 0 wraps rather than failing.
    selection.selected_rows = {1};
    // One row is put back first, since an empty list would take the reset path and hide the wrap
    // from 0 to 65535.
    update_selection_counters(selection, PackageState::Uninstalled, false);
    EXPECT_EQ(selection.uninstalled_count, 65535);

    // Index 2 is listed three times and one call removes every copy, while 5 and 9 keep their
    // order.
    Selection repeated{{2, 5, 2, 9, 2}, 0, 0, 0};
    remove_from_selection(repeated, 2);
    EXPECT_THAT(repeated.selected_rows, ElementsAre(5, 9));
}

// Five rows covering the three real states, with an unsafe row both enabled and disabled. The row
// numbers in the tests below refer to this list.
class Ticking : public ::testing::Test {
protected:
    void SetUp() override {
        page.load({{
            make_row("com.a", PackageState::Enabled),                            // 0
            make_row("com.b", PackageState::Uninstalled),                        // 1
            make_row("com.unsafe", PackageState::Enabled, Removal::Unsafe),      // 2
            make_row("com.d", PackageState::Disabled),                           // 3
            make_row("com.unsafe.off", PackageState::Disabled, Removal::Unsafe), // 4
        }});
        // The preset would hide rows 1 to 4, so both filters are opened and the tests start with
        // all five rows visible.
        page.settle(PackageStateSelected{PackageState::All});
        page.settle(RemovalSelected{Removal::All});
    }
    // Wraps the row's own message with its index, the same form in which the page's view reports a
    // click on a checkbox.
    void toggle(RowIndex index, bool selected) {
        page.settle(List{index, gui::widgets::package_row::ToggleSelection{selected}});
    }
    Page page;
};

TEST_F(Ticking, ToggleCountsByStateAndTheLastUntickResetsTheCounters) {
    toggle(0, true);
    toggle(1, true);
    toggle(3, true);
    // The rows appear in the order they were ticked. One is uninstalled, one enabled and one
    // disabled, so each counter stands at 1.
    EXPECT_EQ(page.view.selection, (Selection{{0, 1, 3}, 1, 1, 1}));
    EXPECT_TRUE(page.rows()[1].selected);
    toggle(1, false);
    EXPECT_EQ(page.view.selection, (Selection{{0, 3}, 0, 1, 1}));
    EXPECT_FALSE(page.rows()[1].selected);
    toggle(0, false);
    toggle(3, false);
    // The last untick leaves a selection equal to a freshly built one, with no stale row or count.
    EXPECT_EQ(page.view.selection, (Selection{}));
    // An index past the end of the list is skipped.
    toggle(99, true);
    EXPECT_EQ(page.view.selection, (Selection{}));
}

// The refusal happens in the page's update, so neither the flag nor the selection changes. It
// covers the disabled unsafe row as well as the enabled one.
TEST_F(Ticking, UnsafeRowsTickOnlyInExpertMode) {
    toggle(2, true);
    toggle(4, true);
    EXPECT_EQ(page.view.selection, (Selection{}));
    EXPECT_FALSE(page.rows()[2].selected);
    EXPECT_FALSE(page.rows()[4].selected);

    // `Page` passes the settings along with each message, so the change takes effect from the next
    // toggle without a reload.
    page.settings.expert_mode = true;
    toggle(2, true);
    toggle(4, true);
    EXPECT_EQ(page.view.selection, (Selection{{2, 4}, 0, 1, 1}));
    EXPECT_TRUE(page.rows()[2].selected);
}

TEST_F(Ticking, SelectAllTicksTheVisibleRowsOnceWhateverTheirLevel) {
    toggle(1, true);                                          // stays hidden below
    toggle(0, true);                                          // stays visible, already ticked
    page.settle(PackageStateSelected{PackageState::Enabled}); // rows 0 and 2 visible
    page.settle(SelectAllPressed{});
    // Earlier ticks keep their place and new ones go to the end: 1 and 0 were ticked by hand, then
    // 2 is added. Row 0 is not listed twice, and row 1 stays selected and counted although the
    // filter hides it.
    EXPECT_EQ(page.view.selection, (Selection{{1, 0, 2}, 1, 2, 0}));
    EXPECT_TRUE(page.rows()[1].selected);
    EXPECT_TRUE(page.rows()[2].selected); // unsafe, expert mode off
    EXPECT_FALSE(page.rows()[3].selected);
}

TEST(ListPage, UserSwitchMovesTheSelectionByIndexAndSkipsMissingRows) {
    Page page;
    page.device = phone("SER1", 30, {0, 10});
    // The lists differ in length on purpose: index 3 exists for both users, index 7 only for the
    // owner.
    std::vector<gui::PackageRow> owner, guest;
    for (int i = 0; i < 8; ++i) {
        owner.push_back(make_row("com.owner" + std::to_string(i), PackageState::Enabled));
    }
    for (int i = 0; i < 5; ++i) {
        guest.push_back(make_row("com.guest" + std::to_string(i), PackageState::Uninstalled));
    }
    page.load({owner, guest});
    page.settle(List{3, gui::widgets::package_row::ToggleSelection{true}});
    page.settle(List{7, gui::widgets::package_row::ToggleSelection{true}});
    const Selection before = page.view.selection;

    page.settle(UserSelected{User{10, 1}});
    EXPECT_EQ(page.view.selected_user, (User{10, 1}));
    // The whole selection is compared, so index 7 has to stay in it even though the guest has no
    // such row. The switch back to the owner below depends on that.
    EXPECT_EQ(page.view.selection, before);
    EXPECT_TRUE(page.rows(1)[3].selected); // index 7 has no row for this user: skipped
    EXPECT_FALSE(page.rows(0)[3].selected);
    EXPECT_FALSE(page.rows(0)[7].selected);
    EXPECT_THAT(page.view.visible_rows, IsEmpty()); // the guest's rows are all uninstalled

    // A user without a row list leaves the page as it was.
    page.settle(UserSelected{User{11, 2}});
    // The user with index 2 has no entry among the two row lists, so the guest stays selected.
    EXPECT_EQ(page.view.selected_user, (User{10, 1}));

    // Row 7 gets its tick back because its index was never dropped from the selection, and the
    // guest's row 3 loses the one it had.
    page.settle(UserSelected{User{0, 0}});
    EXPECT_TRUE(page.rows(0)[3].selected);
    EXPECT_TRUE(page.rows(0)[7].selected);
    EXPECT_FALSE(page.rows(1)[3].selected);
}

TEST(ListPage, PackagePressedShowsTheDescriptionAndNothingChangesNothing) {
    Page page;
    page.load({{make_row("com.a", PackageState::Enabled, Removal::Recommended, KvlList::Oem,
                         "Vendor bloat")}});
    page.settle(List{0, gui::widgets::package_row::PackagePressed{}});
    EXPECT_EQ(page.view.description_text, "Vendor bloat");
    // `send` returns what the command's futures yield, so an empty result means that this message
    // starts no follow-up work.
    EXPECT_TRUE(page.send(Nothing{}).empty());
}

// Pins the exact text of messages: strings are quoted with inner quotes escaped, enum values
// appear as bare names, and results are wrapped in `Ok` or `Err`.
TEST(ListMessage, DebugTexts) {
    using gui::widgets::package_row::ToggleSelection;
    EXPECT_EQ(debug_text(Message(SearchInputChanged{"a \"b\""})),
              "SearchInputChanged(\"a \\\"b\\\"\")");
    EXPECT_EQ(debug_text(Message(LoadPackages{})), "LoadPackages");
    EXPECT_EQ(debug_text(Message(ListSelected{KvlList::Oem})), "ListSelected(Oem)");
    EXPECT_EQ(debug_text(Message(UserSelected{User{10, 1}})),
              "UserSelected(User { id: 10, index: 1 })");
    EXPECT_EQ(debug_text(Message(ApplyActionOnSelection{Action::Restore})),
              "ApplyActionOnSelection(Restore)");
    EXPECT_EQ(debug_text(Message(List{7, ToggleSelection{false}})),
              "List(7, ToggleSelection(false))");
    EXPECT_EQ(debug_text(Message(ExportedSelection{true})), "ExportedSelection(Ok(true))");
    EXPECT_EQ(debug_text(Message(ExportedSelection{tl::unexpected(std::string("denied"))})),
              "ExportedSelection(Err(\"denied\"))");
    // The error type `std::monostate` carries no data, so the parentheses of `Err` stay empty,
    // unlike the quoted reason of a failed export.
    EXPECT_EQ(debug_text(Message(ChangePackageState{3, tl::unexpected(std::monostate{})})),
              "ChangePackageState(3, Err())");
    EXPECT_EQ(debug_text(Message(
                  ChangePackageState{3, StateChange{0, 2, "com.a", PackageState::Disabled}})),
              "ChangePackageState(3, Ok(StateChange { user_index: 0, index: 2, package: \"com.a\", "
              "new_state: Disabled }))");
    EXPECT_EQ(debug_text(Message(PackagesLoaded{1, {{}, {}}})), "PackagesLoaded(1, [[], []])");
    EXPECT_EQ(debug_text(Message(Nothing{})), "Nothing");
}

} // namespace
} // namespace list_test
