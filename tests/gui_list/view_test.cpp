/*
 * Draws single rows and the whole page with the headless toolkit, then checks texts, styles, sizes
 * and the messages that clicks produce. A driver holds one drawing of the state at that moment and
 * collects messages without applying them. A page test therefore goes from `draw` through clicks
 * to `apply`, and has to draw again before it looks at the result. Row tests stop at the row's own
 * messages; page tests see them wrapped in `List` with the row's index.
 */
#include "gui/style/style.hpp"
#include "gui/toolkit/headless.hpp"
#include "list_page.hpp"
#include "log/log.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace list_test {
namespace {

namespace row_widget = gui::widgets::package_row;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using toolkit::Kind;
using toolkit::headless::Driver;
using toolkit::headless::Widget;

const core::theme::ColorPalette palette = core::theme::Theme::lupin().palette;
// The size matters to the layout tests, which compare widths with it and count the rows that fit.
constexpr toolkit::Size window{1000, 700};

// Widgets hold their style as a base pointer. A missing or different sheet raises an exception, so
// the test fails with a message instead of reading through a null pointer. The reference is valid
// as long as `data` keeps its sheet.
template <class Sheet, class Data> const Sheet& sheet_of(const Data& data) {
    const auto* sheet = dynamic_cast<const Sheet*>(data.sheet.get());
    if (sheet == nullptr) {
        throw std::logic_error("not the expected style sheet");
    }
    return *sheet;
}

class RowWidget : public ::testing::Test {
protected:
    // Reads `row` and `settings` as they are now, so a test that changes either has to draw again.
    Driver<row_widget::Message> draw() {
        return Driver<row_widget::Message>(row_widget::view(row, settings, palette), window);
    }
    // The action button: the one button inside the row button.
    static Widget action_button(const Driver<row_widget::Message>& driver) {
        // The buttons are nested and the outer one comes first: index 0 is the whole row, index 1
        // the action. `at` throws if the action button is missing.
        return driver.find_all(Kind::Button).at(1);
    }

    gui::PackageRow row = make_row("com.example.app", PackageState::Enabled);
    gui::PhoneSettings settings;
};

// Enabled rows get button kind 0 and the rest kind 1. Disable mode turns "Uninstall" into
// "Disable" for an enabled row, but an uninstalled row still says "Restore" with it on. `All` is
// no real state for a row and gives "Error".
TEST_F(RowWidget, LabelAndActionLookFollowTheState) {
    struct Case {
        PackageState state;
        bool disable_mode;
        const char* label;
        int kind;
    };
    const Case cases[] = {
        {PackageState::Enabled, false, "Uninstall", 0},
        {PackageState::Enabled, true, "Disable", 0},
        {PackageState::Uninstalled, true, "Restore", 1},
        {PackageState::Disabled, false, "Enable", 1},
        {PackageState::All, false, "Error", 1},
    };
    for (const Case& c : cases) {
        row.state = c.state;
        settings.disable_mode = c.disable_mode;
        // Opened anew for each case, so the warning count below belongs to this drawing alone.
        logging::Capture capture;
        const auto driver = draw();
        const Widget action = action_button(driver);
        EXPECT_EQ(driver.text_of(action), c.label);
        const auto& data = driver.node(action).as<toolkit::ButtonData>();
        // Compares the look that the sheets produce, which makes a wrong kind visible without
        // reading it from the sheet.
        EXPECT_EQ(sheet_of<gui::style::ActionButton>(data).active(),
                  gui::style::ActionButton(c.kind, palette).active())
            << c.label;
        EXPECT_TRUE(driver.is_enabled(action));
        // Only the row with the state `All` logs a warning, and it does so once.
        EXPECT_EQ(capture.messages(logging::Level::Warn, logging::targets::package_row).size(),
                  c.state == PackageState::All ? 1U : 0U);
    }
}

TEST_F(RowWidget, ClicksReportTheirOwnMessage) {
    row.selected = false;
    auto driver = draw();
    // The name has no handler of its own; a press on it reaches the row button around it.
    driver.press(driver.find(Kind::Text, "com.example.app"));
    // The checkbox reports the value it would change to, hence `true` for an unselected row.
    driver.toggle(driver.find_all(Kind::Checkbox).front());
    // The action button lies inside the row button, yet one press gives one message: the inner
    // button takes it and no `PackagePressed` follows.
    driver.press(action_button(driver));
    EXPECT_THAT(driver.messages(),
                ElementsAre(row_widget::Message(row_widget::PackagePressed{}),
                            row_widget::Message(row_widget::ToggleSelection{true}),
                            row_widget::Message(row_widget::ActionPressed{})));
}

TEST_F(RowWidget, AnUnsafeEnabledRowIsLockedWithoutExpertMode) {
    row.removal = Removal::Unsafe;
    // Takes the look of the unticked checkbox, the same argument that the two reference looks
    // below are built with.
    const auto look = [&](const Driver<row_widget::Message>& driver) {
        const auto& data =
            driver.node(driver.find_all(Kind::Checkbox).front()).as<toolkit::CheckboxData>();
        return sheet_of<gui::style::SelectionCheckbox>(data).active(false);
    };
    const auto locked_look = gui::style::SelectionCheckbox(1, palette).active(false);
    const auto normal_look = gui::style::SelectionCheckbox(0, palette).active(false);
    // If the two looks were equal, the comparisons after this would pass whatever the row drew.
    ASSERT_NE(locked_look, normal_look);

    auto locked = draw();
    EXPECT_EQ(look(locked), locked_look);
    EXPECT_FALSE(locked.is_enabled(action_button(locked)));
    EXPECT_EQ(locked.text_of(action_button(locked)), "Uninstall");
    // A disabled button does not take the press, so it falls through to the row button and shows
    // up as `PackagePressed`.
    locked.press(action_button(locked));
    // The checkbox looks locked but still reports the toggle. It is the page's update that refuses
    // to tick an unsafe row outside expert mode.
    locked.toggle(locked.find_all(Kind::Checkbox).front());
    EXPECT_THAT(locked.messages(),
                ElementsAre(row_widget::Message(row_widget::PackagePressed{}),
                            row_widget::Message(row_widget::ToggleSelection{true})));

    settings.expert_mode = true;
    auto expert = draw();
    EXPECT_EQ(look(expert), normal_look);
    expert.press(action_button(expert));
    EXPECT_THAT(expert.messages(), ElementsAre(row_widget::Message(row_widget::ActionPressed{})));

    // The lock depends on the state as well as the level: an unsafe row that is already
    // uninstalled can be restored without expert mode.
    settings.expert_mode = false;
    row.state = PackageState::Uninstalled;
    auto restorable = draw();
    EXPECT_EQ(look(restorable), normal_look);
    EXPECT_TRUE(restorable.is_enabled(action_button(restorable)));
}

TEST_F(RowWidget, TheNameTakesEightSharesAndTheButtonOne) {
    const auto driver = draw();
    const float name = driver.bounds(driver.find(Kind::Text, "com.example.app")).width;
    const float action = driver.bounds(action_button(driver)).width;
    // The small tolerance leaves room for rounding in the layout.
    EXPECT_NEAR(name / action, 8.0F, 0.1F);
    // The list places rows by this height at the window's text size.
    EXPECT_FLOAT_EQ(driver.bounds(Widget{{}, Kind::Row}).height, row_widget::height(17.0F));
    // The row button fills the window but for the 15 units of the spacer after it.
    EXPECT_FLOAT_EQ(driver.bounds(driver.find_all(Kind::Button).front()).width, window.width - 15);
}

// A loaded page with two users and nine rows each. Rows 0, 4 and 7 are enabled and the rest
// uninstalled, so under the preset filters the screen position of a row differs from its index
// after the first one.
class PageView : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<gui::PackageRow> rows;
        for (int i = 0; i < 9; ++i) {
            rows.push_back(make_row(
                "com.pkg" + std::to_string(i),
                i == 4 || i == 7 || i == 0 ? PackageState::Enabled : PackageState::Uninstalled,
                Removal::Recommended, KvlList::Oem, "About " + std::to_string(i)));
        }
        page.device = phone("SER1", 30, {0, 10});
        // Both users get the same rows, so a user switch changes the selected user but not the
        // names that can be shown.
        page.load({rows, rows});
    }
    Driver<Message> draw() {
        return Driver<Message>(page.view.view(page.settings, page.device, palette), window);
    }
    // Plays each message the driver collected through the page, as the message cycle does.
    void apply(Driver<Message>& driver) {
        // The messages are taken out of the driver, so a second call does not play them again. The
        // driver keeps showing the old drawing afterwards.
        for (auto& message : driver.take_messages()) {
            page.settle(std::move(message));
        }
    }
    std::vector<std::string> shown_names(const Driver<Message>& driver) {
        std::vector<std::string> names;
        for (const auto& text : driver.find_all(Kind::Text)) {
            // The prefix tells package names from labels, counts and descriptions, which are texts
            // too.
            if (driver.text_of(text).starts_with("com.")) {
                names.push_back(driver.text_of(text));
            }
        }
        return names;
    }
    Page page;
};

TEST_F(PageView, WaitsForThePackages) {
    // A view that has not loaded anything is not ready, so the page draws the waiting text and
    // none of its buttons.
    page.view = ListView{};
    const auto driver = draw();
    const auto text = driver.find(Kind::Text, "Pulling packages from the phone. Please wait...");
    EXPECT_EQ(driver.node(text).as<toolkit::TextData>().size, 20.0F);
    EXPECT_THAT(driver.find_all(Kind::Button), IsEmpty());
}

TEST_F(PageView, ShownRowsCarryTheirIndexInTheFullList) {
    auto driver = draw();
    EXPECT_THAT(shown_names(driver), ElementsAre("com.pkg0", "com.pkg4", "com.pkg7"));
    driver.press(driver.find(Kind::Text, "com.pkg4"));
    // The third checkbox on screen belongs to com.pkg7, so the message has to carry index 7 and
    // not position 2.
    driver.toggle(driver.find_all(Kind::Checkbox).at(2));
    EXPECT_THAT(driver.messages(),
                ElementsAre(Message(List{4, row_widget::PackagePressed{}}),
                            Message(List{7, row_widget::ToggleSelection{true}})));
    apply(driver);
    EXPECT_EQ(page.view.description_text, "About 4");
    EXPECT_EQ(page.view.selection.selected_rows, (std::vector<RowIndex>{7}));
    // The description shows up in a new drawing; the lookup itself is the check.
    EXPECT_NO_THROW(draw().find(Kind::Text, "About 4"));
}

TEST_F(PageView, BulkButtonsShowTheirLabelsAndCounts) {
    // Set directly, with counts that fit the fixture: rows 1 and 2 are uninstalled and row 4 is
    // enabled. The labels then show 3 for the export, 2 for the restore and 1 for the removal.
    page.view.selection = Selection{{1, 2, 4}, 2, 1, 0};
    const auto off = draw();
    EXPECT_NO_THROW(off.find(Kind::Button, "Select all"));
    EXPECT_NO_THROW(off.find(Kind::Button, "Export current selection (3)"));
    EXPECT_NO_THROW(off.find(Kind::Button, "Restore selection (2)"));
    EXPECT_NO_THROW(off.find(Kind::Button, "Uninstall selection (1)"));

    page.settings.disable_mode = true;
    auto on = draw();
    EXPECT_NO_THROW(on.find(Kind::Button, "Enable/Restore selection (2)"));
    // Disable mode changes the label but not the message, which is still `Action::Remove`. The
    // messages are only compared here and never applied, so no phone is needed.
    on.press(on.find(Kind::Button, "Disable selection (1)"));
    on.press(on.find(Kind::Button, "Enable/Restore selection (2)"));
    on.press(on.find(Kind::Button, "Select all"));
    on.press(on.find(Kind::Button, "Export current selection (3)"));
    EXPECT_THAT(on.messages(),
                ElementsAre(Message(ApplyActionOnSelection{Action::Remove}),
                            Message(ApplyActionOnSelection{Action::Restore}),
                            Message(SelectAllPressed{}), Message(ExportSelectionPressed{})));
}

TEST_F(PageView, SearchAndPickListsDriveTheFilters) {
    auto driver = draw();
    const auto search = driver.find_all(Kind::TextInput).front();
    EXPECT_EQ(driver.node(search).as<toolkit::TextInputData>().placeholder, "Search packages...");
    driver.type(search, "pkg7");
    // Looks at the last message alone, so the check holds however many messages the typing
    // produces.
    EXPECT_EQ(driver.messages().back(), Message(SearchInputChanged{"pkg7"}));
    apply(driver);
    EXPECT_THAT(shown_names(draw()), ElementsAre("com.pkg7"));

    driver = draw();
    const auto pick_lists = driver.find_all(Kind::PickList);
    ASSERT_EQ(pick_lists.size(), 4U);
    // The pick lists come in a fixed order of user, removal level, state and list, and the indices
    // used below rely on it.
    EXPECT_EQ(driver.text_of(pick_lists[0]), "user 0");
    EXPECT_EQ(driver.text_of(pick_lists[1]), "Recommended");
    EXPECT_EQ(driver.text_of(pick_lists[2]), "Enabled");
    EXPECT_EQ(driver.text_of(pick_lists[3]), "All lists");
    driver.choose(pick_lists[2], "Uninstalled");
    driver.choose(pick_lists[0], "user 10");
    EXPECT_THAT(driver.messages(),
                ElementsAre(Message(PackageStateSelected{PackageState::Uninstalled}),
                            Message(UserSelected{User{10, 1}})));
    // Both choices are applied in the order they were made. The search is still "pkg7", an enabled
    // row, so it has to be cleared before the six uninstalled rows can appear.
    apply(driver);
    page.settle(SearchInputChanged{""});
    EXPECT_THAT(shown_names(draw()), ElementsAre("com.pkg1", "com.pkg2", "com.pkg3", "com.pkg5",
                                                 "com.pkg6", "com.pkg8"));

    page.settle(SearchInputChanged{"nothing"});
    const auto empty = draw();
    // With no row left the filters and buttons must remain, or the user could not undo the search.
    EXPECT_THAT(shown_names(empty), IsEmpty());
    EXPECT_EQ(empty.find_all(Kind::PickList).size(), 4U);
    EXPECT_NO_THROW(empty.find(Kind::Button, "Select all"));
}

TEST_F(PageView, TheListTakesSixEighthsAndTheDescriptionTwo) {
    const auto driver = draw();
    const auto areas = driver.find_all(Kind::Scrollable);
    ASSERT_EQ(areas.size(), 2U);
    const float list = driver.bounds(areas[0]).height;
    auto panel = areas[1];
    // A widget is addressed by its path of child positions from the root, so dropping the last
    // step leads to the parent. The container is measured because it is what receives the two
    // shares: 6 / 2 gives the expected 3.
    panel.path.pop_back(); // the container around the description's scroll area
    const float description = driver.bounds(panel).height;
    EXPECT_NEAR(list / description, 3.0F, 0.05F);
    // The search box and the spacer share the free width of the top row.
    const auto search = driver.bounds(driver.find_all(Kind::TextInput).front());
    EXPECT_GT(search.width, 100.0F);
}

TEST(PageWindow, OnlyTheRowsOnScreenAreBuiltAndTheListScrollsOverAllOfThem) {
    Page page;
    std::vector<gui::PackageRow> rows;
    // The zero padding makes "com.pkg000" match exactly the ten names from com.pkg0000 to
    // com.pkg0009 in the search at the end.
    for (int i = 0; i < 1000; ++i) {
        rows.push_back(make_row(fmt::format("com.pkg{:04}", i), PackageState::Enabled));
    }
    page.load({rows});
    const auto draw = [&] {
        return Driver<Message>(page.view.view(page.settings, page.device, palette), window);
    };
    auto driver = draw();
    const Widget list = driver.find_all(Kind::Scrollable).front();
    Widget column = list;
    // The scroll area's first child is the column of rows, whose height must cover the rows that
    // are not built.
    column.path.push_back(0);
    // The distance from one row's top to the next is the row height plus a gap of 6. There is no
    // gap after the last row, hence the 6 taken off the total height.
    const float pitch = row_widget::height(17.0F) + 6.0F;
    EXPECT_FLOAT_EQ(driver.bounds(column).height, 1000 * pitch - 6.0F);
    EXPECT_LT(driver.find_all(Kind::Checkbox).size(), 100U);

    // Scrolls 10 units into row 500. The click 20 units below the top of the visible area then
    // lands 30 units into that row. The scroll position carries over to the new driver, which has
    // to draw the rows around it.
    driver.scroll(list, 500 * pitch + 10.0F);
    driver = draw();
    const auto top = driver.visible_bounds(list);
    driver.click({top.x + 300.0F, top.y + 20.0F});
    EXPECT_THAT(driver.messages(), ElementsAre(Message(List{500, row_widget::PackagePressed{}})));
    // The height stays the same after scrolling although other rows are built now; otherwise the
    // scroll range would shift under the user.
    EXPECT_FLOAT_EQ(draw().bounds(column).height, 1000 * pitch - 6.0F);

    driver.scroll(list, 1e6F); // to the very end: the last row is built
    EXPECT_NO_THROW(draw().find(Kind::Text, "com.pkg0999"));

    // A search that leaves fewer rows than were scrolled past shows them all.
    page.settle(SearchInputChanged{"com.pkg000"});
    driver = draw();
    // The old scroll position lies far beyond ten rows, so it has to be limited to the shorter
    // list, or the window would be empty.
    EXPECT_EQ(driver.find_all(Kind::Checkbox).size(), 10U);
    EXPECT_NO_THROW(driver.find(Kind::Text, "com.pkg0000"));
}

} // namespace
} // namespace list_test
