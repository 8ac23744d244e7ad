/*
 * Checks the sizes and positions that the layout gives to small widget trees. Each test builds an
 * element, passes it through lay_out() with a window size, and compares the resulting tree of
 * bounds, whose children stand in the order of the element's own. A measurer of fixed character
 * width replaces real fonts, so each expected number can be worked out by hand. Bounds are in
 * window coordinates, not relative to the parent.
 */
#include "gui/toolkit/element.hpp"
#include "gui/toolkit/layout.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using toolkit::Alignment;
using toolkit::Element;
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

using E = Element<std::string>;
using M = std::string;

// Eight pixels a character, lines as high as the text size.
Layout lay_out(E element, Size window, float default_size = 20.0F) {
    // Static so that one measurer serves all calls; the context is given a reference to it or a
    // copy, and either way it is still there during the layout.
    static const toolkit::FixedWidthMeasurer measurer(8.0F);
    return toolkit::layout(element.node(), window, toolkit::LayoutContext{measurer, default_size});
}

TEST(Layout, FillPortionsShareWhatFixedAndShrinkSiblingsLeave) {
    // A package row: a fixed box, a name of eight shares and a button of one share.
    const Layout laid =
        lay_out(row<M>({space<M>(units(30), units(10)), text<M>("name").width(fill_portion(8)),
                        text<M>("go").width(fill_portion(1))})
                    .width(fill()),
                {300, 100});
    // The fixed box leaves 300 - 30 = 270 for nine shares of 30 each: 240 for the name and 30 for
    // the button. The row itself is as high as its text.
    EXPECT_EQ(laid.bounds, (Rectangle{0, 0, 300, 20}));
    EXPECT_EQ(laid.children[1].bounds, (Rectangle{30, 0, 240, 20}));
    EXPECT_EQ(laid.children[2].bounds, (Rectangle{270, 0, 30, 20}));

    // The list page: a shrink top row, then six shares of list and two of description.
    const Layout page = lay_out(column<M>({text<M>("top"), space<M>(fill(), fill_portion(6)),
                                           space<M>(fill(), fill_portion(2))})
                                    .height(fill())
                                    .spacing(10),
                                {400, 420});
    // The text takes 20 and the two gaps 20 of the 420, leaving 380 for eight shares of 47.5. Six
    // make 285 and two make 95; the last child starts at 30 + 285 + 10 = 325.
    EXPECT_EQ(page.children[1].bounds, (Rectangle{0, 30, 400, 285}));
    EXPECT_EQ(page.children[2].bounds, (Rectangle{0, 325, 400, 95}));
}

TEST(Layout, PlainFillSiblingsEachCountOneShare) {
    const Layout laid =
        lay_out(row<M>({space<M>(fill(), units(5)), text<M>("abcd"), space<M>(fill(), units(5))})
                    .spacing(10),
                {252, 100});
    // The text takes 4 * 8 = 32 and the two gaps 20, so 252 leaves 200 for two equal shares. The
    // text then starts at 110 and the last space at 110 + 32 + 10 = 152.
    EXPECT_EQ(laid.children[0].bounds.width, 100);
    EXPECT_EQ(laid.children[1].bounds, (Rectangle{110, 0, 32, 20}));
    EXPECT_EQ(laid.children[2].bounds, (Rectangle{152, 0, 100, 5}));
}

TEST(Layout, ShrinkTakesTheContentsSizeAndFixedSizesAreKept) {
    const Layout laid = lay_out(
        row<M>({text<M>("abc"), text<M>("de").size(10), space<M>(units(7), units(33))}).spacing(5),
        {500, 500});
    // The row is as wide as its children and gaps together and as high as the tallest child, the
    // space of 33.
    EXPECT_EQ(laid.bounds, (Rectangle{0, 0, 24 + 5 + 16 + 5 + 7, 33}));
    // A text size of 10 lowers the line but not the character width, which the measurer fixes at
    // 8.
    EXPECT_EQ(laid.children[1].bounds, (Rectangle{29, 0, 16, 10}));
    EXPECT_EQ(laid.children[2].bounds, (Rectangle{50, 0, 7, 33}));
}

TEST(Layout, PaddingSurroundsTheContent) {
    const Layout boxed =
        lay_out(toolkit::widget::container<M>(text<M>("ab")).padding(10), {500, 500});
    // Padding counts on both sides: 16 + 2 * 10 = 36 wide and 20 + 2 * 10 = 40 high.
    EXPECT_EQ(boxed.bounds, (Rectangle{0, 0, 36, 40}));
    EXPECT_EQ(boxed.children[0].bounds, (Rectangle{10, 10, 16, 20}));

    const Layout sides = lay_out(column<M>({text<M>("ab")}).padding(Padding(2, 5)), {500, 500});
    // The first padding value is for top and bottom, the second for left and right: 16 + 2 * 5 =
    // 26 wide and 20 + 2 * 2 = 24 high.
    EXPECT_EQ(sides.bounds, (Rectangle{0, 0, 26, 24}));
    EXPECT_EQ(sides.children[0].bounds, (Rectangle{5, 2, 16, 20}));
}

TEST(Layout, AlignmentPlacesChildrenAcrossAndContentInsideContainers) {
    const Layout laid = lay_out(row<M>({space<M>(units(10), units(50)), text<M>("a"), text<M>("b")})
                                    .align_items(Alignment::Center),
                                {500, 500});
    // The space makes the row 50 high, so a text of 20 starts at (50 - 20) / 2 = 15.
    EXPECT_EQ(laid.children[1].bounds.y, 15);
    const Layout end =
        lay_out(column<M>({text<M>("abcd"), text<M>("a")}).align_items(Alignment::End), {500, 500});
    // The column is as wide as "abcd", 32, so the 8 of "a" starts at 24.
    EXPECT_EQ(end.children[1].bounds.x, 24);

    const Layout centred = lay_out(toolkit::widget::container<M>(text<M>("abcd"))
                                       .width(fill())
                                       .height(fill())
                                       .center_x()
                                       .center_y(),
                                   {100, 60});
    // Centred both ways in the filled window: (100 - 32) / 2 = 34 across and (60 - 20) / 2 = 20
    // down.
    EXPECT_EQ(centred.children[0].bounds, (Rectangle{34, 20, 32, 20}));
}

TEST(Layout, TextWrapsAtBlanksToItsWidthAndAlignsInsideItsBounds) {
    const Layout wrapped = lay_out(text<M>("aaa bbb ccc").width(units(60)), {500, 500});
    // "aaa bbb" needs 56 of the 60 and fits, but " ccc" would bring it to 88, so it goes to a
    // second line. The width stays the 60 asked for.
    EXPECT_EQ(wrapped.bounds, (Rectangle{0, 0, 60, 40}));
    const Layout lines = lay_out(text<M>("ab\nabcde"), {500, 500});
    // A line break in the text always starts a new line; the width is that of the longer line, 5 *
    // 8 = 40.
    EXPECT_EQ(lines.bounds, (Rectangle{0, 0, 40, 40}));
}

TEST(Layout, ButtonsPadTheirContentAndFillWhenAsked) {
    toolkit::button::State state;
    const Layout pressed =
        lay_out(toolkit::widget::button<M>(state, text<M>("Apps")).padding(5), {500, 500});
    // Padding of 5 on each side turns the text's 32 by 20 into 42 by 30.
    EXPECT_EQ(pressed.bounds, (Rectangle{0, 0, 42, 30}));
    EXPECT_EQ(pressed.children[0].bounds, (Rectangle{5, 5, 32, 20}));
    const Layout wide = lay_out(
        toolkit::widget::button<M>(state, text<M>("Apps")).padding(8).width(fill()), {500, 500});
    // A filled width includes the padding, so the button does not grow past the window.
    EXPECT_EQ(wide.bounds.width, 500);
}

TEST(Layout, CheckBoxIsItsBoxTheSpacingAndItsLabel) {
    const Layout ticked = lay_out(
        toolkit::widget::checkbox<M>(true, "", [](bool) { return M(); }).box_size(20), {500, 500});
    // The box of 20 is followed by a spacing of 15.
    EXPECT_EQ(ticked.bounds, (Rectangle{0, 0, 35, 20}));
    EXPECT_EQ(ticked.children[0].bounds, (Rectangle{0, 0, 20, 20}));
    const Layout labelled =
        lay_out(toolkit::widget::checkbox<M>(true, "abc", [](bool) { return M(); }).box_size(10),
                {500, 500});
    EXPECT_EQ(labelled.bounds, (Rectangle{0, 0, 10 + 15 + 24, 20}));
    // The box is lower than the line of its label and is centred on it: (20 - 10) / 2 = 5.
    EXPECT_EQ(labelled.children[0].bounds.y, 5);
}

TEST(Layout, PickListIsAsWideAsItsWidestLabelAndTextInputAsHighAsItsText) {
    toolkit::pick_list::State state;
    const Layout pick =
        lay_out(toolkit::widget::pick_list<M>(state, std::vector<M>{"ab", "abcdef"},
                                              std::optional<M>("ab"), [](M m) { return m; })
                    .padding(5),
                {500, 500});
    // Widest label, then room for the arrow (the text size) and the left padding again.
    EXPECT_EQ(pick.bounds, (Rectangle{0, 0, 48 + 20 + 5 + 10, 30}));

    toolkit::text_input::State input;
    const Layout field =
        lay_out(toolkit::widget::text_input<M>(input, "Search", "", [](M m) { return m; })
                    .padding(5)
                    .width(fill()),
                {300, 500});
    EXPECT_EQ(field.bounds, (Rectangle{0, 0, 300, 30}));
    // The text gets what the padding leaves, 300 - 2 * 5 = 290, and the field is 20 + 2 * 5 = 30
    // high.
    EXPECT_EQ(field.children[0].bounds, (Rectangle{5, 5, 290, 20}));
}

TEST(Layout, PackageRowShapeGivesNameEightSharesAndActionOne) {
    toolkit::button::State row_state;
    toolkit::button::State action_state;
    E inner =
        row<M>({toolkit::widget::checkbox<M>(false, "", [](bool) { return M(); }).box_size(20),
                text<M>("com.android.chrome").width(fill_portion(8)),
                toolkit::widget::button<M>(
                    action_state, text<M>("Uninstall").horizontal_alignment(Alignment::Center))
                    .width(fill_portion(1))
                    .padding(5)})
            .align_items(Alignment::Center);
    E whole =
        row<M>({toolkit::widget::button<M>(row_state, std::move(inner)).padding(8).width(fill()),
                space<M>(units(15), shrink())});
    const Layout laid = lay_out(std::move(whole), {1000, 800});
    const Layout& row_button = laid.children[0];
    // The fixed space of 15 leaves 985 of the width. The height builds up from the action's text:
    // 20 + 2 * 5 = 30, and 30 + 2 * 8 = 46 with the row's padding.
    EXPECT_EQ(row_button.bounds, (Rectangle{0, 0, 985, 46}));
    const Layout& inner_row = row_button.children[0];
    // The padding of 8 takes 16 from the width, 985 - 16 = 969, and moves the content to 8, 8.
    EXPECT_EQ(inner_row.bounds, (Rectangle{8, 8, 969, 30}));
    // After the 35 of the check box: 934 left, eight ninths for the name, one for the action.
    EXPECT_FLOAT_EQ(inner_row.children[1].bounds.width, 934.0F * 8 / 9);
    // The start adds up the row's own position, the check box and the name. Ninths are not exact
    // in floating point, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(inner_row.children[2].bounds.x, 8 + 35 + 934.0F * 8 / 9);
    EXPECT_FLOAT_EQ(inner_row.children[2].bounds.width, 934.0F / 9);
    EXPECT_EQ(inner_row.children[2].bounds.height, 30);
}

TEST(Layout, ScrollAreaGivesItsContentUnboundedHeight) {
    toolkit::scrollable::State state;
    std::vector<E> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(text<M>("row"));
    }
    const Layout scrolled =
        lay_out(toolkit::widget::scrollable<M>(state, column<M>(std::move(rows))).height(fill()),
                {100, 50});
    // The area keeps to the window's height of 50, while its width shrinks to the rows' 3 * 8 =
    // 24.
    EXPECT_EQ(scrolled.bounds, (Rectangle{0, 0, 24, 50}));
    // Ten rows of 20 keep their full height; the part beyond the area's 50 is what scrolling
    // reaches.
    EXPECT_EQ(scrolled.children[0].bounds.height, 200);
}

} // namespace
