/*
 * Checks the colours and sizes that the style sheets derive from a palette. Each test builds
 * sheets from the made-up palette below and compares the look for a state, such as active or
 * hovered, with the palette field it should come from. Where a colour is a faded palette colour,
 * alpha() builds the expected value. Comparisons are exact, so a changed opacity fails as surely
 * as a wrong field.
 */
#include "gui/style/style.hpp"

#include <gtest/gtest.h>

namespace {

using core::theme::ColorPalette;
using toolkit::Color;
namespace style = gui::style;

// A palette with a different colour in every field, so a swapped field shows.
ColorPalette palette() {
    ColorPalette p;
    // The base colours are greys, the normal ones use 0.3 and the bright ones 0.9, so a failure
    // message shows which group a wrong colour came from.
    p.base = {{0.1F, 0.1F, 0.1F, 1.0F}, {0.2F, 0.2F, 0.2F, 1.0F}};
    p.normal = {{0.3F, 0.0F, 0.0F, 1.0F},
                {0.0F, 0.3F, 0.0F, 1.0F},
                {0.0F, 0.0F, 0.3F, 1.0F},
                {0.3F, 0.3F, 0.0F, 1.0F}};
    p.bright = {{0.9F, 0.0F, 0.0F, 1.0F},
                {0.0F, 0.9F, 0.0F, 1.0F},
                {0.0F, 0.0F, 0.9F, 1.0F},
                {0.9F, 0.9F, 0.0F, 1.0F}};
    return p;
}

// Works on its own copy: {0.9, 0, 0, 1} with 0.5 gives {0.9, 0, 0, 0.5}, and the palette's colour
// stays whole.
Color alpha(Color c, float a) {
    c.a = a;
    return c;
}

TEST(ButtonSheets, PrimaryFadesItsTextWhenDisabledAndTintsWhenHovered) {
    const style::PrimaryButton sheet(palette());
    const auto active = sheet.active();
    // There is no background at rest; only hovering adds one, at a quarter of full opacity.
    EXPECT_FALSE(active.background);
    EXPECT_EQ(active.border_color, alpha(palette().bright.primary, 0.5F));
    EXPECT_EQ(active.text_color, palette().bright.primary);
    EXPECT_EQ(active.shadow_offset, (toolkit::Point{0, 0}));
    EXPECT_EQ(sheet.hovered().background, alpha(palette().normal.surface, 0.25F));
    // Pressing returns to the resting look, so the hover tint goes away.
    EXPECT_EQ(sheet.pressed(), active);
    EXPECT_EQ(sheet.disabled().text_color, alpha(palette().bright.primary, 0.5F));
}

// Hovering moves the text from the bright error colour to the normal one. The tint comes from
// normal.primary, where PrimaryButton uses normal.surface.
TEST(ButtonSheets, UnavailableHoversInNormalError) {
    const style::UnavailableButton sheet(palette());
    EXPECT_EQ(sheet.active().text_color, palette().bright.error);
    EXPECT_EQ(sheet.hovered().text_color, palette().normal.error);
    EXPECT_EQ(sheet.hovered().background, alpha(palette().normal.primary, 0.25F));
}

TEST(ButtonSheets, ActionButtonHasADisabledLookOfItsOwnPerKind) {
    // The first argument picks the kind: 1 takes the secondary colour and 0 the error colour.
    const style::ActionButton restore(1, palette());
    const style::ActionButton remove(0, palette());
    EXPECT_EQ(restore.active().text_color, palette().bright.secondary);
    EXPECT_EQ(remove.active().text_color, palette().bright.error);
    EXPECT_EQ(restore.hovered().text_color, palette().bright.primary);
    EXPECT_EQ(restore.disabled().text_color, alpha(palette().bright.primary, 0.5F));
    EXPECT_EQ(restore.disabled().background, alpha(palette().normal.primary, 0.05F));
    EXPECT_EQ(remove.disabled().text_color, alpha(palette().bright.error, 0.5F));
    // The two kinds fade differently: this background drops to 0.01 of its own error colour, the
    // other to 0.05 of normal.primary.
    EXPECT_EQ(remove.disabled().background, alpha(palette().bright.error, 0.01F));
    EXPECT_EQ(remove.disabled().border_color, alpha(palette().bright.error, 0.5F));
}

TEST(ButtonSheets, PackageRowPressesInTheSameColourInEveryTheme) {
    ColorPalette other = palette();
    // Only the foreground differs between the two palettes, and it is the colour of the resting
    // row. The pressed background must stay the same literal colour for both.
    other.base.foreground = {1, 1, 1, 1};
    for (const auto& p : {palette(), other}) {
        const style::PackageRowButton sheet(p);
        EXPECT_EQ(sheet.pressed().background, (Color{0.35F, 0.43F, 0.46F, 1.0F}));
        EXPECT_EQ(sheet.pressed().text_color, p.bright.primary);
        EXPECT_EQ(sheet.active().background, p.base.foreground);
        EXPECT_EQ(sheet.active().border_radius, 5.0F);
        EXPECT_EQ(sheet.active().border_width, 0.0F);
        EXPECT_EQ(sheet.disabled().background, alpha(p.base.foreground, 0.5F));
        EXPECT_EQ(sheet.disabled().text_color, alpha(p.bright.surface, 0.5F));
    }
}

// The flag passed to active() and hovered() is the ticked state, and the first constructor
// argument is the kind. Kind 0 reacts to hovering with a coloured border, while kind 1 looks the
// same either way.
TEST(CheckboxSheets, TickedAndUntickedLookAlikeAndOnlyKindAndHoverChangeThem) {
    const style::SelectionCheckbox normal(0, palette());
    const style::SelectionCheckbox locked(1, palette());
    EXPECT_EQ(normal.active(true), normal.active(false));
    EXPECT_EQ(normal.hovered(true), normal.hovered(false));
    EXPECT_EQ(normal.active(false).border_color, palette().base.background);
    EXPECT_EQ(normal.hovered(false).border_width, 2.0F);
    EXPECT_EQ(normal.hovered(false).border_color, palette().normal.primary);
    EXPECT_EQ(locked.active(false), locked.hovered(false));
    EXPECT_EQ(locked.active(false).text_color, palette().normal.primary);
    EXPECT_EQ(normal.active(false).checkmark_color, palette().bright.primary);
    EXPECT_EQ(normal.active(false).border_radius, 5.0F);

    const style::SettingsCheckbox settings(0, palette());
    EXPECT_EQ(settings.active(false).border_color, palette().bright.primary);
    EXPECT_EQ(settings.hovered(false).border_color, palette().bright.primary);
    // Kind 1 gives the same look in both sheets, although kind 0 takes its border from different
    // palette fields.
    EXPECT_EQ(style::SettingsCheckbox(1, palette()).active(false), locked.active(false));
}

TEST(OtherSheets, FillEveryLookFromThePalette) {
    const auto p = palette();
    // Containers have a single look, compared whole here, so a change in any of its fields shows.
    EXPECT_EQ(style::BackgroundContainer(p).style(),
              (toolkit::container::Look{p.bright.surface, p.base.background, 0, 0,
                                        toolkit::transparent}));
    EXPECT_EQ(
        style::DescriptionContainer(p).style(),
        (toolkit::container::Look{p.bright.surface, p.base.foreground, 5, 0, p.base.background}));
    EXPECT_EQ(style::NavigationContainer(p).style().background, p.base.foreground);

    const style::PackageListScrollable list(p);
    EXPECT_EQ(list.active().background, p.base.background);
    EXPECT_EQ(list.active().scroller.color, p.base.foreground);
    EXPECT_EQ(list.active().scroller.border_radius, 2.0F);
    // Dragging the scroller brings no look of its own.
    EXPECT_EQ(list.dragging(), list.active());
    EXPECT_EQ(style::DescriptionScrollable(p).hovered().border_radius, 5.0F);

    const style::SearchInput search(p);
    // The field shows its border from hovering on; at rest the border width is 0.
    EXPECT_EQ(search.hovered(), search.focused());
    EXPECT_EQ(search.active().border_width, 0.0F);
    EXPECT_EQ(search.focused().border_color, alpha(p.normal.primary, 0.5F));
    EXPECT_EQ(search.placeholder_color(), p.normal.surface);
    EXPECT_EQ(search.value_color(), p.bright.primary);
    EXPECT_EQ(search.selection_color(), p.bright.secondary);

    const style::ThemedPickList pick(p);
    EXPECT_EQ(pick.active().text_color, p.bright.surface);
    EXPECT_EQ(pick.hovered().text_color, p.bright.primary);
    EXPECT_EQ(pick.active().icon_size, 0.5F);
    // The selected entry is marked by a faint tint, at 0.15, behind bright text.
    EXPECT_EQ(pick.menu().selected_background, alpha(p.normal.primary, 0.15F));
    EXPECT_EQ(pick.menu().selected_text_color, p.bright.primary);
    EXPECT_EQ(pick.menu().border_color, p.base.background);
}

} // namespace
