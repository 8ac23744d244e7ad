/*
 * Works out the looks that the style sheets hand to the toolkit, from the palette and kind each
 * sheet holds. The button sheets build an active look and derive their other states from it
 * through small helpers, which take a look by value and return a changed copy. A change to an
 * active look therefore reaches hovered, pressed and disabled too, except for the parts they
 * overwrite. The check-box sheets share one function that picks the look from kind and hover
 * state. Looks are built anew on each call and nothing is cached.
 */
#include "gui/style/style.hpp"

namespace gui::style {
namespace {

using toolkit::transparent;
using ButtonLook = toolkit::button::Look;

// Replaces the alpha, whatever the colour had before; `alpha_halved` scales it instead.
Color at_alpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

// Keeps the proportion of an already translucent colour: 0.5 becomes 0.25.
Color alpha_halved(Color color) {
    color.a *= 0.5F;
    return color;
}

// The bordered, backgroundless button that most sheets start from.
ButtonLook outlined(Color border, Color text) {
    ButtonLook look;
    look.border_radius = 2.0F;
    look.border_width = 1.0F;
    look.border_color = border;
    look.text_color = text;
    return look;
}

// Changes the background alone, so border, radius and text carry over from the look passed in.
ButtonLook with_background(ButtonLook look, Color background) {
    look.background = background;
    return look;
}

ButtonLook with_text(ButtonLook look, Color text) {
    look.text_color = text;
    return look;
}

// The disabled look of the plain sheets: the active look with background and text at half alpha.
ButtonLook faded(ButtonLook look) {
    // An outlined look has no background to fade, and the optional must hold one before it is
    // dereferenced. The border keeps its alpha in either case.
    if (look.background) {
        look.background = alpha_halved(*look.background);
    }
    look.text_color = alpha_halved(look.text_color);
    return look;
}

// Makes a pressed button differ from the active one by its shadow offset alone.
ButtonLook without_shadow(ButtonLook look) {
    look.shadow_offset = {0.0F, 0.0F};
    return look;
}

// The checkmark colour and corner radius are fixed here, so they are the same in both check-box
// sheets and for both kinds.
toolkit::checkbox::Look check(Color background, float border_width, Color border, Color text,
                              const ColorPalette& palette) {
    toolkit::checkbox::Look look;
    look.background = background;
    look.checkmark_color = palette.bright.primary;
    look.border_radius = 5.0F;
    look.border_width = border_width;
    look.border_color = border;
    look.text_color = text;
    return look;
}

// Both check-box sheets; they differ only in the border colour of kind 0.
toolkit::checkbox::Look check_look(int kind, bool hovered, Color normal_border,
                                   const ColorPalette& palette) {
    // Tested before the hover state, so a kind 1 box looks the same with the pointer over it. Any
    // kind other than 1 is treated as normal.
    if (kind == 1) {
        return check(palette.base.foreground, 1.0F, palette.normal.primary, palette.normal.primary,
                     palette);
    }
    // Hovering swaps the background and widens the border from 1 to 2.
    if (hovered) {
        return check(palette.base.foreground, 2.0F, normal_border, palette.bright.surface, palette);
    }
    return check(palette.base.background, 1.0F, normal_border, palette.bright.surface, palette);
}

} // namespace

// Border and text share one colour, with the border at alpha 0.5.
ButtonLook PrimaryButton::active() const {
    return outlined(at_alpha(palette_.bright.primary, 0.5F), palette_.bright.primary);
}
ButtonLook PrimaryButton::hovered() const {
    return with_background(active(), at_alpha(palette_.normal.surface, 0.25F));
}
ButtonLook PrimaryButton::pressed() const {
    return without_shadow(active());
}
// The active look has no background, so only the text fades: an alpha of 1.0 becomes 0.5.
ButtonLook PrimaryButton::disabled() const {
    return faded(active());
}

ButtonLook UnavailableButton::active() const {
    return outlined(at_alpha(palette_.bright.error, 0.5F), palette_.bright.error);
}
// Besides gaining a background, the text moves from the bright to the normal error colour; the
// border stays bright.
ButtonLook UnavailableButton::hovered() const {
    return with_text(with_background(active(), at_alpha(palette_.normal.primary, 0.25F)),
                     palette_.normal.error);
}
ButtonLook UnavailableButton::pressed() const {
    return without_shadow(active());
}
ButtonLook UnavailableButton::disabled() const {
    return faded(active());
}

// Any kind other than 1 gets the error colour.
Color ActionButton::action_color() const {
    return kind_ == 1 ? palette_.bright.secondary : palette_.bright.error;
}
ButtonLook ActionButton::active() const {
    return outlined(at_alpha(action_color(), 0.5F), action_color());
}
// The text gives up the action colour while hovered, but the border keeps it from the active look.
ButtonLook ActionButton::hovered() const {
    return with_text(with_background(active(), at_alpha(palette_.normal.primary, 0.25F)),
                     palette_.bright.primary);
}
ButtonLook ActionButton::pressed() const {
    return without_shadow(active());
}
// Does not use `faded`, which would add no background to an outlined look. Each kind sets its own
// very faint one, at alpha 0.05 or 0.01, with the text at alpha 0.5.
ButtonLook ActionButton::disabled() const {
    if (kind_ == 1) {
        return with_text(with_background(active(), at_alpha(palette_.normal.primary, 0.05F)),
                         at_alpha(palette_.bright.primary, 0.5F));
    }
    return with_text(with_background(active(), at_alpha(palette_.bright.error, 0.01F)),
                     at_alpha(palette_.bright.error, 0.5F));
}

// Built directly rather than with `outlined`, because a row is filled and its border has no width.
ButtonLook PackageRowButton::active() const {
    ButtonLook look;
    look.background = palette_.base.foreground;
    look.border_radius = 5.0F;
    look.border_width = 0.0F;
    look.border_color = palette_.base.background;
    look.text_color = palette_.bright.surface;
    return look;
}
ButtonLook PackageRowButton::hovered() const {
    return with_text(with_background(active(), at_alpha(palette_.normal.primary, 0.25F)),
                     palette_.bright.primary);
}
ButtonLook PackageRowButton::pressed() const {
    // The same in every theme.
    return with_text(with_background(active(), Color{0.35F, 0.43F, 0.46F, 1.0F}),
                     palette_.bright.primary);
}
// This active look does have a background, so here `faded` halves both its alpha and that of the
// text.
ButtonLook PackageRowButton::disabled() const {
    return faded(active());
}

// The values are positional and must follow the order of the look's fields, as in the other braced
// looks below.
toolkit::container::Look BackgroundContainer::style() const {
    return {palette_.bright.surface, palette_.base.background, 0.0F, 0.0F, transparent};
}

// Differs from the page background only in its second value, which sets the bar apart from the
// page.
toolkit::container::Look NavigationContainer::style() const {
    return {palette_.bright.surface, palette_.base.foreground, 0.0F, 0.0F, transparent};
}

toolkit::container::Look DescriptionContainer::style() const {
    return {palette_.bright.surface, palette_.base.foreground, 5.0F, 0.0F,
            palette_.base.background};
}

// The nested braces fill a look of their own. Its colour equals the outer one here, while the
// package list uses two different colours.
toolkit::scrollable::Look DescriptionScrollable::active() const {
    return {palette_.base.foreground,
            5.0F,
            0.0F,
            transparent,
            {palette_.base.foreground, 0.0F, 0.0F, transparent}};
}

toolkit::scrollable::Look PackageListScrollable::active() const {
    return {palette_.base.background,
            0.0F,
            0.0F,
            transparent,
            {palette_.base.foreground, 2.0F, 0.0F, transparent}};
}

// The checked state is ignored: the look depends on kind and hover alone.
toolkit::checkbox::Look SelectionCheckbox::active(bool /*is_checked*/) const {
    return check_look(kind_, false, palette_.base.background, palette_);
}
// For kind 0 the border colour changes on hover too, not just its width; kind 1 ignores the border
// passed here.
toolkit::checkbox::Look SelectionCheckbox::hovered(bool /*is_checked*/) const {
    return check_look(kind_, true, palette_.normal.primary, palette_);
}

toolkit::checkbox::Look SettingsCheckbox::active(bool /*is_checked*/) const {
    return check_look(kind_, false, palette_.bright.primary, palette_);
}
// The border colour matches the active look, so a hovered kind 0 box changes only in background
// and border width.
toolkit::checkbox::Look SettingsCheckbox::hovered(bool /*is_checked*/) const {
    return check_look(kind_, true, palette_.bright.primary, palette_);
}

toolkit::text_input::Look SearchInput::active() const {
    return {palette_.base.foreground, 5.0F, 0.0F, palette_.base.foreground};
}
toolkit::text_input::Look SearchInput::focused() const {
    return {palette_.base.foreground, 2.0F, 1.0F, at_alpha(palette_.normal.primary, 0.5F)};
}
// Pointing at the field looks the same as typing in it, so the border does not change when a
// hovered field gains focus.
toolkit::text_input::Look SearchInput::hovered() const {
    return focused();
}
Color SearchInput::placeholder_color() const {
    return palette_.normal.surface;
}
Color SearchInput::value_color() const {
    return palette_.bright.primary;
}
Color SearchInput::selection_color() const {
    return palette_.bright.secondary;
}

// Placeholder and chosen text share a colour, so an empty list looks like a filled one until it is
// hovered.
toolkit::pick_list::Look ThemedPickList::active() const {
    toolkit::pick_list::Look look;
    look.text_color = palette_.bright.surface;
    look.placeholder_color = palette_.bright.surface;
    look.background = palette_.base.background;
    look.border_radius = 2.0F;
    look.border_width = 1.0F;
    look.border_color = at_alpha(palette_.normal.primary, 0.5F);
    look.icon_size = 0.5F;
    return look;
}
// Only the chosen text brightens; the placeholder colour stays that of the active look.
toolkit::pick_list::Look ThemedPickList::hovered() const {
    toolkit::pick_list::Look look = active();
    look.text_color = palette_.bright.primary;
    return look;
}
toolkit::pick_list::MenuLook ThemedPickList::menu() const {
    return {palette_.bright.surface,
            palette_.base.foreground,
            1.0F,
            palette_.base.background,
            palette_.bright.primary,
            at_alpha(palette_.normal.primary, 0.15F)};
}

} // namespace gui::style
