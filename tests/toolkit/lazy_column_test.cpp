// The lazy column: a scroll area over many rows of one height that builds only those on screen.

#include "gui/toolkit/cycle.hpp"
#include "gui/toolkit/headless.hpp"
#include "gui/toolkit/layout.hpp"

#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace toolkit::widget;
using testing::ElementsAre;
using testing::IsEmpty;
using toolkit::Element;
using toolkit::Event;
using toolkit::fill;
using toolkit::fill_portion;
using toolkit::Kind;
using toolkit::Layout;
using toolkit::Rectangle;
using toolkit::units;
using toolkit::headless::Driver;

using M = std::string;

// Rows of plain texts 20 high (the fixed-width measurer's lines are as high as the text size),
// 5 apart, in an area 100 high at the top of the window: a row every 25 pixels.
struct TextList {
    toolkit::scrollable::State scroll;
    std::size_t count = 100;
    int built = 0;

    Element<M> view() {
        return column<M>({lazy_column<M>(scroll, count, 20.0F, 5.0F,
                                         [this](std::size_t i) {
                                             ++built;
                                             return text<M>("r" + std::to_string(i)).size(20);
                                         })
                              .width(fill())
                              .height(units(100))});
    }
};

struct Laid {
    toolkit::Node root;
    Layout layout;

    const toolkit::Node& content() const { return root.children[0].children[0]; }
    const Layout& area() const { return layout.children[0]; }
    std::size_t first() const { return content().as<toolkit::LazyColumnData>().first; }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        for (const auto& row : content().children) {
            texts.push_back(row.as<toolkit::TextData>().content);
        }
        return texts;
    }
};

Laid lay_out(Element<M> element, toolkit::Size window = {300, 500}) {
    static const toolkit::FixedWidthMeasurer measurer(8.0F);
    Laid laid{std::move(element).into_node(), {}};
    laid.layout = toolkit::layout(laid.root, window, toolkit::LayoutContext{measurer, 20.0F});
    return laid;
}

TEST(LazyColumn, HoldsTheRowsThatShowAtItsOffsetInTheirPlaces) {
    struct Case {
        float offset;
        std::size_t first;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        // A row that touches an edge counts; one that only its spacing reaches does not.
        {0, 0, {"r0", "r1", "r2", "r3", "r4"}},
        {1000, 40, {"r40", "r41", "r42", "r43", "r44"}},
        {1004, 40, {"r40", "r41", "r42", "r43", "r44"}},
        {1010, 40, {"r40", "r41", "r42", "r43", "r44"}},
        {1021, 41, {"r41", "r42", "r43", "r44"}},
        // The last rows; beyond the end the offset counts as the largest there is.
        {2395, 95, {"r95", "r96", "r97", "r98", "r99"}},
        {1e9F, 95, {"r95", "r96", "r97", "r98", "r99"}},
    };
    for (const auto& c : cases) {
        TextList list;
        list.scroll.offset = c.offset;
        const Laid laid = lay_out(list.view());
        EXPECT_EQ(laid.area().bounds, (Rectangle{0, 0, 300, 100})) << c.offset;
        EXPECT_EQ(laid.area().children[0].bounds.height, 100 * 25 - 5) << c.offset;
        EXPECT_EQ(laid.first(), c.first) << c.offset;
        EXPECT_EQ(laid.rows(), c.rows) << c.offset;
        const auto& rows = laid.area().children[0].children;
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].bounds.y, static_cast<float>(c.first + k) * 25) << c.offset;
        }
    }
}

TEST(LazyColumn, BuildsRowsOnlyWhenLaidOutAndAsManyWhateverTheCount) {
    for (std::size_t count : {10U, 5'000U, 1'000'000U}) {
        TextList list;
        list.count = count;
        list.scroll.offset = 200;
        auto view = list.view();
        EXPECT_EQ(list.built, 0);
        const Laid laid = lay_out(std::move(view));
        // Ten rows are 245 high: the offset stops at 145, where rows 5 to 9 show.
        EXPECT_EQ(list.built, 5) << count;
        EXPECT_EQ(laid.area().children[0].bounds.height, static_cast<float>(count) * 25 - 5);
    }

    // Too few rows to fill the area; and none at all.
    TextList few;
    few.count = 2;
    few.scroll.offset = 30;
    const Laid short_list = lay_out(few.view());
    EXPECT_EQ(short_list.rows(), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(short_list.area().children[0].children[1].bounds.y, 25);
    TextList none;
    none.count = 0;
    const Laid empty = lay_out(none.view());
    EXPECT_THAT(empty.rows(), IsEmpty());
    EXPECT_EQ(empty.area().children[0].bounds.height, 0);
}

TEST(LazyColumn, ShareTheHeightOfItsColumnLikeAnyFillChild) {
    TextList list;
    auto page = column<M>({text<M>("top"),
                           lazy_column<M>(list.scroll, 1000, 40.0F, 0.0F,
                                          [](std::size_t i) { return text<M>(std::to_string(i)); })
                               .width(fill())
                               .height(fill_portion(6)),
                           text<M>("description").height(fill_portion(2))})
                    .height(fill())
                    .spacing(10);
    const Laid laid = lay_out(std::move(page), {400, 420});
    EXPECT_EQ(laid.layout.children[1].bounds, (Rectangle{0, 30, 400, 285}));
    // 285 pixels of 40-pixel rows from the top: rows 0 to 7.
    EXPECT_EQ(laid.root.children[1].children[0].children.size(), 8U);
}

// A package row: a button holding a check box, a name and an action button; the list maps each
// row's messages with the row's index.
struct PackageList {
    std::deque<toolkit::button::State> row_buttons;
    std::deque<toolkit::button::State> action_buttons;
    toolkit::scrollable::State scroll;
    int built = 0;

    explicit PackageList(std::size_t count) : row_buttons(count), action_buttons(count) {}

    Element<M> row_view(std::size_t i) {
        ++built;
        auto inner = row<M>({checkbox<M>(false, "", [](bool) { return M("tick"); }),
                             text<M>("pkg" + std::to_string(i)).width(fill_portion(8)),
                             button<M>(action_buttons[i], text<M>("Remove " + std::to_string(i)))
                                 .width(fill_portion(1))
                                 .padding(5)
                                 .on_press(M("action"))})
                         .align_items(toolkit::Alignment::Center);
        return button<M>(row_buttons[i], std::move(inner))
            .padding(8)
            .width(fill())
            .on_press(M("row"))
            .map([i](M message) { return message + " " + std::to_string(i); });
    }

    // Rows 43 high (8 + 27 + 8), 7 apart: one every 50 pixels, in an area 300 high.
    Element<M> view() {
        return column<M>({text<M>("Packages"),
                          lazy_column<M>(scroll, row_buttons.size(), 43.0F, 7.0F,
                                         [this](std::size_t i) { return row_view(i); })
                              .width(fill())
                              .height(units(300))})
            .map([](M message) { return "list: " + message; });
    }
};

TEST(LazyColumn, ClicksReachTheInnerWidgetsOfAVisibleRowFirst) {
    PackageList list(5'000);
    list.scroll.offset = 2'510; // row 50 at the top, 10 pixels of it scrolled out
    Driver<M> driver(list.view(), {600, 400});
    driver.press(driver.find(Kind::Button, "Remove 52"));
    driver.toggle(driver.find_all(Kind::Checkbox)[3]);
    driver.press(driver.find(Kind::Text, "pkg51"));
    EXPECT_THAT(driver.take_messages(),
                ElementsAre("list: action 52", "list: tick 53", "list: row 51"));
    EXPECT_FALSE(list.row_buttons[52].is_pressed);
    EXPECT_FALSE(list.action_buttons[52].is_pressed);

    // By position: the area starts below the 17-pixel heading; the spacing between rows takes
    // no clicks.
    const float area_top = 17;
    driver.click({100, area_top + 35}); // content 2545: row 50 ends at 2543
    EXPECT_THAT(driver.take_messages(), IsEmpty());
    driver.click({100, area_top + 45}); // content 2555: row 51
    EXPECT_THAT(driver.take_messages(), ElementsAre("list: row 51"));
    // Rows above the area do not take clicks through the heading.
    driver.click({100, 5});
    EXPECT_THAT(driver.take_messages(), IsEmpty());
}

TEST(LazyColumn, TheDriverFindsOnlyShownRowsAndScrollingBuildsOthers) {
    PackageList list(5'000);
    Driver<M> driver(list.view(), {600, 400});
    // Six rows touch the 300 pixels: 0 to 6 (row 6 starts at 300).
    EXPECT_EQ(driver.find_all(Kind::Checkbox).size(), 7U);
    EXPECT_EQ(list.built, 7);
    EXPECT_THROW(driver.find(Kind::Text, "pkg1000"), std::logic_error);

    const auto area = driver.find_all(Kind::Scrollable).front();
    driver.scroll(area, 50'000);
    EXPECT_EQ(list.scroll.offset, 50'000);
    EXPECT_THROW(driver.find(Kind::Text, "pkg999"), std::logic_error);
    driver.press(driver.find(Kind::Button, "Remove 1003"));
    EXPECT_THAT(driver.take_messages(), ElementsAre("list: action 1003"));

    // Past the end the offset stops at the last row's bottom.
    driver.scroll(area, 1e7F);
    EXPECT_EQ(list.scroll.offset, 5'000 * 50 - 7 - 300);
    driver.press(driver.find(Kind::Text, "pkg4999"));
    EXPECT_THAT(driver.take_messages(), ElementsAre("list: row 4999"));
    // Scrolling back: each wheel turn builds only the rows that show.
    list.built = 0;
    driver.scroll(area, -1e7F);
    EXPECT_EQ(list.scroll.offset, 0);
    EXPECT_EQ(list.built, 7);
}

TEST(LazyColumn, TheScrollerDragsOverTheWholeList) {
    PackageList list(5'000);
    Driver<M> driver(list.view(), {600, 400});
    // The rail runs down the area's right side; a press low on it jumps there.
    driver.click({595, 17 + 295});
    EXPECT_GT(list.scroll.offset, 240'000);
    driver.press(driver.find(Kind::Text, "pkg4998"));
    EXPECT_THAT(driver.take_messages(), ElementsAre("list: row 4998"));
}

// The window's cycle lays the tree out again when a scroll shows other rows, so that a click
// in the same batch meets the rows it sees.
struct ListApp {
    using Message = M;
    PackageList list{5'000};
    std::vector<M> updates;

    static std::pair<ListApp, toolkit::Command<M>> create() {
        return {ListApp{}, toolkit::Command<M>::none()};
    }
    std::string title() const { return "list"; }
    toolkit::Command<M> update(M message) {
        updates.push_back(std::move(message));
        return toolkit::Command<M>::none();
    }
    Element<M> view() { return list.view(); }
};

TEST(LazyColumn, TheCycleMeetsTheRowsThatAWheelTurnInTheSameBatchShows) {
    auto pool = toolkit::ThreadPool::create(1);
    ASSERT_TRUE(pool);
    auto proxy = std::make_shared<toolkit::Proxy<M>>([] {});
    toolkit::Cycle<ListApp> cycle(ListApp{}, toolkit::Runtime<M>(*pool, proxy),
                                  std::make_shared<toolkit::FixedWidthMeasurer>(), 17.0F,
                                  {600, 400});
    cycle.push(Event::moved({100, 17 + 20}));
    cycle.push(Event::wheel(-25'000)); // row 500 at the top
    cycle.push(Event::pressed());
    cycle.push(Event::released());
    EXPECT_TRUE(cycle.end_batch());
    EXPECT_THAT(cycle.app().updates, ElementsAre("list: row 500"));
}

} // namespace
