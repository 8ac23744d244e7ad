/*
 * Plays user input into widget trees without a window and checks the messages that come out. A
 * Driver lays out one element in a window of a given size, finds widgets by kind and label, and
 * turns actions such as press, toggle or scroll into events. Messages pile up in the driver until
 * take_messages(), while pressed, open, focused and scrolled states live in objects that the test
 * owns. Those states outlast the view, so a test can check them directly or hand them to a second
 * driver.
 */
#include "gui/toolkit/headless.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using toolkit::Alignment;
using toolkit::Element;
using toolkit::Event;
using toolkit::fill;
using toolkit::fill_portion;
using toolkit::Kind;
using toolkit::Layout;
using toolkit::Padding;
using toolkit::Rectangle;
using toolkit::shrink;
using toolkit::Size;
using toolkit::units;

using namespace toolkit::widget;
using testing::ElementsAre;
using testing::IsEmpty;
using toolkit::headless::Driver;

using M = std::string;

// A package row: a button holding a check box, a name and an action button.
struct Row {
    toolkit::button::State row_button;
    toolkit::button::State action_button;
    bool selected = false;
    bool locked = false;

    // Builds a new element from the present fields, so a change to them shows only in views made
    // afterwards. The element works on this object's button states, so the Row must outlive it.
    Element<M> view(const std::string& name) {
        auto action = toolkit::widget::button<M>(action_button, text<M>("Uninstall"))
                          .width(fill_portion(1))
                          .padding(5);
        // A button gets its message through on_press(); left without one, it is disabled.
        if (!locked) {
            action = std::move(action).on_press(M("action"));
        }
        auto inner =
            row<M>({checkbox<M>(selected, "", [](bool value) { return value ? "tick" : "untick"; }),
                    text<M>(name).width(fill_portion(8)), std::move(action)})
                .align_items(Alignment::Center);
        return toolkit::widget::button<M>(row_button, std::move(inner))
            .padding(8)
            .width(fill())
            .on_press(M("row"));
    }
};

TEST(HeadlessDriver, EventsReachTheWidgetsInsideAButtonFirst) {
    Row row;
    // Each call makes a new view and driver, so it sees the latest locked and selected values and
    // returns just its own messages.
    const auto clicks = [&](auto&& act) {
        Driver<M> driver(row.view("com.example"), {800, 600});
        act(driver);
        return driver.take_messages();
    };
    EXPECT_THAT(clicks([](auto& d) { d.toggle(d.find_all(Kind::Checkbox).front()); }),
                ElementsAre("tick"));
    EXPECT_THAT(clicks([](auto& d) { d.press(d.find(Kind::Button, "Uninstall")); }),
                ElementsAre("action"));
    // Plain text takes no clicks, so the press falls to the row button around it.
    EXPECT_THAT(clicks([](auto& d) { d.press(d.find(Kind::Text, "com.example")); }),
                ElementsAre("row"));
    // A press by the driver includes the release, so neither button may be left held down.
    EXPECT_FALSE(row.row_button.is_pressed);
    EXPECT_FALSE(row.action_button.is_pressed);

    // A button without a message takes no clicks: they press the row.
    row.locked = true;
    EXPECT_THAT(clicks([](auto& d) { d.press(d.find(Kind::Button, "Uninstall")); }),
                ElementsAre("row"));
    row.selected = true;
    // The check box reports the value it would change to: a ticked one gives false, hence
    // "untick".
    EXPECT_THAT(clicks([](auto& d) { d.toggle(d.find_all(Kind::Checkbox).front()); }),
                ElementsAre("untick"));
}

TEST(HeadlessDriver, ADisabledButtonEmitsNothingAndAPressEndsOnlyWhereItBegan) {
    toolkit::button::State state;
    Driver<M> driver(toolkit::widget::button<M>(state, text<M>("Apps")), {300, 300});
    // There is no on_press() here, so pressing must neither emit a message nor mark the state as
    // pressed.
    EXPECT_FALSE(driver.is_enabled(driver.find(Kind::Button, "Apps")));
    driver.press(driver.find(Kind::Button, "Apps"));
    EXPECT_THAT(driver.messages(), IsEmpty());
    EXPECT_FALSE(state.is_pressed);

    Driver<M> enabled(toolkit::widget::button<M>(state, text<M>("Apps")).on_press(M("apps")),
                      {300, 300});
    const Rectangle bounds = enabled.bounds(enabled.find(Kind::Button, "Apps"));
    enabled.move_to(bounds.center());
    enabled.send(Event::pressed());
    EXPECT_TRUE(state.is_pressed);
    // This point is inside the window but off the small button. Releasing there must clear the
    // pressed state without sending "apps".
    enabled.move_to({250, 250});
    enabled.send(Event::released());
    EXPECT_THAT(enabled.messages(), IsEmpty());
    EXPECT_FALSE(state.is_pressed);
}

TEST(HeadlessDriver, MappedMessagesCarryTheOuterContext) {
    // Sized before the views are made: they work on the states inside these rows, which must not
    // move.
    std::vector<Row> rows(3);
    std::vector<Element<M>> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        shown.push_back(rows[i].view("package" + std::to_string(i)).map([i](M message) {
            return std::to_string(i) + ":" + message;
        }));
    }
    // Maps apply from the inside out: "action" from the third row becomes "2:action" and then
    // "list/2:action".
    Driver<M> driver(column<M>(std::move(shown)).map([](M message) { return "list/" + message; }),
                     {800, 600});
    driver.press(driver.find_all(Kind::Button, "Uninstall")[2]);
    driver.toggle(driver.find_all(Kind::Checkbox)[1]);
    driver.press(driver.find(Kind::Button, "package0"));
    EXPECT_THAT(driver.messages(), ElementsAre("list/2:action", "list/1:tick", "list/0:row"));
}

TEST(HeadlessDriver, PickListOpensItsMenuAndReportsTheChosenOption) {
    toolkit::pick_list::State state;
    const std::vector<M> options{"All", "Enabled", "Disabled"};
    Driver<M> driver(column<M>({pick_list<M>(state, options, std::optional<M>("All"),
                                             [](M option) { return "picked " + option; })
                                    .padding(5),
                                text<M>("below")}),
                     {400, 400});
    // A pick list is found by the selection it shows.
    const auto pick = driver.find(Kind::PickList, "All");
    // Opens the menu and clicks the option, which must also close the menu again.
    driver.choose(pick, "Disabled");
    EXPECT_THAT(driver.messages(), ElementsAre("picked Disabled"));
    EXPECT_FALSE(state.is_open);

    // An open menu takes the next click; a click outside it only closes it.
    driver.press(pick);
    EXPECT_TRUE(state.is_open);
    // Far from the list and its menu. The messages below still hold just the earlier choice, so
    // closing this way reports nothing.
    driver.click({390, 390});
    EXPECT_FALSE(state.is_open);
    EXPECT_THAT(driver.messages(), ElementsAre("picked Disabled"));
    // An option that the list lacks is an error in the test, so the driver throws rather than
    // doing nothing.
    EXPECT_THROW(driver.choose(pick, "Unknown"), std::logic_error);
}

TEST(HeadlessDriver, PickListShowsASelectionOutsideItsOptionsAndNothingWithoutOne) {
    toolkit::pick_list::State state;
    Driver<M> driver(
        row<M>(
            {pick_list<M>(state, std::vector<M>{"a"}, std::optional<M>("fetching devices..."),
                          [](M m) { return m; }),
             pick_list<M>(state, std::vector<M>{"a"}, std::optional<M>(), [](M m) { return m; })}),
        {400, 400});
    // The selection is shown as given though "a" is the one option, so a list can display a notice
    // while it waits for its real options.
    EXPECT_EQ(driver.find_all(Kind::PickList, "fetching devices...").size(), 1U);
    EXPECT_EQ(driver.find_all(Kind::PickList, "").size(), 1U);
}

TEST(HeadlessDriver, TextInputReportsTheWholeTextWhileFocused) {
    toolkit::text_input::State state;
    Driver<M> driver(column<M>({text_input<M>(state, "Search packages...", "goo",
                                              [](M text) { return "search " + text; })
                                    .on_submit("submit"),
                                text<M>("elsewhere")}),
                     {400, 400});
    const auto input = driver.find(Kind::TextInput, "goo");
    // Typing continues after the "goo" that the view supplied, and the message carries the full
    // new text rather than the part typed.
    driver.type(input, "gle é");
    EXPECT_TRUE(state.is_focused);
    driver.press(driver.find(Kind::Text, "elsewhere"));
    EXPECT_FALSE(state.is_focused);
    // The press elsewhere took the focus away, so this text must leave no message.
    driver.send(Event::typed("ignored"));
    // The field is not focused at this point, yet submit() still gets its message out.
    driver.submit(input);
    EXPECT_THAT(driver.messages(), ElementsAre("search google é", "submit"));
}

TEST(HeadlessDriver, ScrollAreaShowsAndTakesClicksOnlyWhereItIsScrolledTo) {
    toolkit::scrollable::State state;
    std::vector<Element<M>> rows;
    // Created at full size first, since the buttons in the view work on these elements and growth
    // would move them.
    std::vector<toolkit::button::State> buttons(100);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        rows.push_back(toolkit::widget::button<M>(buttons[i], text<M>("row " + std::to_string(i)))
                           .height(units(20))
                           .on_press("pressed " + std::to_string(i)));
    }
    Driver<M> driver(scrollable<M>(state, column<M>(std::move(rows))).height(units(200)),
                     {400, 400});
    const auto row50 = driver.find(Kind::Button, "row 50");
    // Row 50 starts at 50 * 20 = 1000, far below the 200 that show, so the driver refuses to press
    // it.
    EXPECT_THROW(driver.press(row50), std::logic_error);

    const auto area = driver.find_all(Kind::Scrollable).front();
    driver.scroll(area, 950);
    EXPECT_EQ(state.offset, 950);
    // Visible bounds take off the scroll offset: 1000 - 950 = 50.
    EXPECT_EQ(driver.visible_bounds(row50).y, 50);
    driver.press(row50);
    EXPECT_THAT(driver.messages(), ElementsAre("pressed 50"));

    driver.scroll(area, 10'000);
    // The offset stops where the last row meets the lower edge: 100 rows of 20 less the 200 shown
    // give 1800. Scrolling back stops at 0 in the same way.
    EXPECT_EQ(state.offset, 2000 - 200);
    driver.scroll(area, -10'000);
    EXPECT_EQ(state.offset, 0);
}

TEST(HeadlessDriver, ScrollerDragsTheContent) {
    toolkit::scrollable::State state;
    Driver<M> driver(scrollable<M>(state, space<M>(units(100), units(1000))).height(units(100)),
                     {400, 400});
    // The scroller is a tenth of the rail; dragging it down half the rest scrolls half the way.
    driver.move_to({95, 5});
    // The scroller is 100 * 100 / 1000 = 10 high and starts at the top, so a press at y 5 grabs
    // it.
    driver.send(Event::pressed());
    driver.move_to({95, 50});
    driver.send(Event::released());
    // The drag covers 45 of the 90 units left free on the rail, and 45 / 90 of the 900 that can be
    // scrolled is 450.
    EXPECT_FLOAT_EQ(state.offset, 450);
    // The release must let go of the scroller, or later moves would go on dragging it.
    EXPECT_FALSE(state.grabbed_at);
}

} // namespace
