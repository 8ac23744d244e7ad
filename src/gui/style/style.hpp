/*
 * Declares the sheets through which the toolkit asks how buttons, containers, scrollables, check
 * boxes, text inputs and pick lists should look. The toolkit calls the method for a widget's
 * state, and the sheet answers from its members without changing them, as the overrides are all
 * const. Since the palette is copied at construction, a sheet does not follow a later theme
 * change; new sheets must be built from the new palette. The classes are final, so variants are
 * expressed through a kind number or a separate class, not by deriving.
 */
#pragma once

// The style sheets of the window: each a small value holding a copy of the current theme's
// palette (and, for three of them, a kind), answering the toolkit's looks.

#include "core/theme/theme.hpp"
#include "gui/toolkit/looks.hpp"

namespace gui::style {

using core::theme::ColorPalette;
using toolkit::Color;

// Outlined in the bright primary colour. Hovering adds a faint background, pressing drops the
// shadow offset and disabling halves the text's alpha.
class PrimaryButton final : public toolkit::button::StyleSheet {
public:
    explicit PrimaryButton(ColorPalette palette) : palette_(palette) {}
    toolkit::button::Look active() const override;
    toolkit::button::Look hovered() const override;
    toolkit::button::Look pressed() const override;
    toolkit::button::Look disabled() const override;

private:
    ColorPalette palette_;
};

// Built like PrimaryButton but in the error colours, and its text changes colour on hover as well.
class UnavailableButton final : public toolkit::button::StyleSheet {
public:
    explicit UnavailableButton(ColorPalette palette) : palette_(palette) {}
    toolkit::button::Look active() const override;
    toolkit::button::Look hovered() const override;
    toolkit::button::Look pressed() const override;
    toolkit::button::Look disabled() const override;

private:
    ColorPalette palette_;
};

// Kind 1 restores or enables a package, kind 0 removes or disables it.
class ActionButton final : public toolkit::button::StyleSheet {
public:
    ActionButton(int kind, ColorPalette palette) : kind_(kind), palette_(palette) {}
    toolkit::button::Look active() const override;
    toolkit::button::Look hovered() const override;
    toolkit::button::Look pressed() const override;
    toolkit::button::Look disabled() const override;

private:
    // The colour that the kind selects. The active look uses it for border and text, and the other
    // states inherit the border from there.
    Color action_color() const;
    // Compared only with 1, so any other value behaves as kind 0.
    int kind_;
    ColorPalette palette_;
};

// A filled button without a visible outline. Its pressed look sets a fixed background of its own
// instead of dropping the shadow offset.
class PackageRowButton final : public toolkit::button::StyleSheet {
public:
    explicit PackageRowButton(ColorPalette palette) : palette_(palette) {}
    toolkit::button::Look active() const override;
    toolkit::button::Look hovered() const override;
    toolkit::button::Look pressed() const override;
    toolkit::button::Look disabled() const override;

private:
    ColorPalette palette_;
};

// Square-cornered, in the palette's base background colour.
class BackgroundContainer final : public toolkit::container::StyleSheet {
public:
    explicit BackgroundContainer(ColorPalette palette) : palette_(palette) {}
    toolkit::container::Look style() const override;

private:
    ColorPalette palette_;
};

// Uses the base foreground colour as its fill, so that it stands out from BackgroundContainer.
class NavigationContainer final : public toolkit::container::StyleSheet {
public:
    explicit NavigationContainer(ColorPalette palette) : palette_(palette) {}
    toolkit::container::Look style() const override;

private:
    ColorPalette palette_;
};

// Shares its fill with NavigationContainer but has rounded corners.
class DescriptionContainer final : public toolkit::container::StyleSheet {
public:
    explicit DescriptionContainer(ColorPalette palette) : palette_(palette) {}
    toolkit::container::Look style() const override;

private:
    ColorPalette palette_;
};

// Uses the base foreground colour both for itself and for its scroller, with a radius of 5 around
// the outside.
class DescriptionScrollable final : public toolkit::scrollable::StyleSheet {
public:
    explicit DescriptionScrollable(ColorPalette palette) : palette_(palette) {}
    toolkit::scrollable::Look active() const override;
    // Hovering and dragging reuse the active look, so a change made there covers all three states.
    toolkit::scrollable::Look hovered() const override { return active(); }
    toolkit::scrollable::Look dragging() const override { return active(); }

private:
    ColorPalette palette_;
};

// Unlike DescriptionScrollable, it gives the scroller a different colour from the surface it runs
// on.
class PackageListScrollable final : public toolkit::scrollable::StyleSheet {
public:
    explicit PackageListScrollable(ColorPalette palette) : palette_(palette) {}
    toolkit::scrollable::Look active() const override;
    toolkit::scrollable::Look hovered() const override { return active(); }
    toolkit::scrollable::Look dragging() const override { return active(); }

private:
    ColorPalette palette_;
};

// Kind 1 is the locked look of a package row's check box, kind 0 the normal one.
class SelectionCheckbox final : public toolkit::checkbox::StyleSheet {
public:
    SelectionCheckbox(int kind, ColorPalette palette) : kind_(kind), palette_(palette) {}
    toolkit::checkbox::Look active(bool is_checked) const override;
    toolkit::checkbox::Look hovered(bool is_checked) const override;

private:
    // Chosen by the caller at construction and separate from the checked state, which the looks
    // ignore. A box whose lock changes needs a new sheet.
    int kind_;
    ColorPalette palette_;
};

// Kind 1 is the unavailable look of a settings check box, kind 0 the normal one.
class SettingsCheckbox final : public toolkit::checkbox::StyleSheet {
public:
    SettingsCheckbox(int kind, ColorPalette palette) : kind_(kind), palette_(palette) {}
    toolkit::checkbox::Look active(bool is_checked) const override;
    toolkit::checkbox::Look hovered(bool is_checked) const override;

private:
    // With kind 1 hovering changes nothing, so the box gives no hint that it could be clicked. The
    // sheet affects only the look; whether a click does anything is decided elsewhere.
    int kind_;
    ColorPalette palette_;
};

// Has no border until the field is hovered or focused; those two states share one look.
// Placeholder, value and selection colours do not depend on the state.
class SearchInput final : public toolkit::text_input::StyleSheet {
public:
    explicit SearchInput(ColorPalette palette) : palette_(palette) {}
    toolkit::text_input::Look active() const override;
    toolkit::text_input::Look focused() const override;
    toolkit::text_input::Look hovered() const override;
    Color placeholder_color() const override;
    Color value_color() const override;
    Color selection_color() const override;

private:
    ColorPalette palette_;
};

// Covers both the closed field and its open menu. The hovered look is the active one with brighter
// text, while the menu has a separate look type and is built on its own.
class ThemedPickList final : public toolkit::pick_list::StyleSheet {
public:
    explicit ThemedPickList(ColorPalette palette) : palette_(palette) {}
    toolkit::pick_list::Look active() const override;
    toolkit::pick_list::Look hovered() const override;
    toolkit::pick_list::MenuLook menu() const override;

private:
    ColorPalette palette_;
};

} // namespace gui::style
