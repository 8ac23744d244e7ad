/*
 * Describes how widgets are painted as plain values and lets a theme replace them status by
 * status. The base sheets are usable as they are. Where a status has no look of its own, its
 * method calls the one for a calmer status through the virtual table, so a subclass that overrides
 * active() also changes the statuses that fall back on it.
 */
#pragma once

// Look records, one per widget kind, and the style sheets that hand them out for the widget's
// current status. The drawing code asks a sheet each frame, so a sheet must be cheap and pure.

#include "gui/toolkit/color.hpp"
#include "gui/toolkit/geometry.hpp"

#include <optional>

namespace toolkit {

inline constexpr Color transparent{0.0F, 0.0F, 0.0F, 0.0F};
inline constexpr Color black{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color white{1.0F, 1.0F, 1.0F, 1.0F};

namespace button {
struct Look {
    Point shadow_offset;
    std::optional<Color> background;
    float border_radius = 0.0F;
    float border_width = 0.0F;
    Color border_color = transparent;
    Color text_color = black;

    // Compares field by field, with the border sizes matched exactly and without tolerance.
    friend bool operator==(const Look&, const Look&) = default;
};

// Overriding active() alone changes all four statuses, since disabled() also derives from it.
class StyleSheet {
public:
    virtual ~StyleSheet() = default;
    virtual Look active() const;
    virtual Look hovered() const { return active(); }
    virtual Look pressed() const { return active(); }
    virtual Look disabled() const;
};
} // namespace button

namespace container {
struct Look {
    // Empty by default, so a container can leave the text colour unset, which a button's look
    // cannot.
    std::optional<Color> text_color;
    std::optional<Color> background;
    float border_radius = 0.0F;
    float border_width = 0.0F;
    Color border_color = transparent;

    friend bool operator==(const Look&, const Look&) = default;
};

class StyleSheet {
public:
    virtual ~StyleSheet() = default;
    virtual Look style() const { return {}; }
};
} // namespace container

namespace scrollable {
struct Scroller {
    Color color = {0.5F, 0.5F, 0.5F, 1.0F};
    float border_radius = 2.0F;
    float border_width = 0.0F;
    Color border_color = transparent;

    friend bool operator==(const Scroller&, const Scroller&) = default;
};

struct Look {
    std::optional<Color> background;
    float border_radius = 0.0F;
    float border_width = 0.0F;
    Color border_color = transparent;
    Scroller scroller;

    friend bool operator==(const Look&, const Look&) = default;
};

// The fallback has two steps, dragging() to hovered() to active(), so overriding hovered()
// restyles dragging as well.
class StyleSheet {
public:
    virtual ~StyleSheet() = default;
    virtual Look active() const { return {}; }
    virtual Look hovered() const { return active(); }
    virtual Look dragging() const { return hovered(); }
};
} // namespace scrollable

namespace checkbox {
struct Look {
    Color background = white;
    Color checkmark_color = black;
    float border_radius = 0.0F;
    float border_width = 1.0F;
    Color border_color = {0.6F, 0.6F, 0.6F, 1.0F};
    std::optional<Color> text_color;

    friend bool operator==(const Look&, const Look&) = default;
};

class StyleSheet {
public:
    virtual ~StyleSheet() = default;
    virtual Look active(bool /*is_checked*/) const { return {}; }
    // Passes is_checked on, so a sheet that tells the two states apart in active() keeps the
    // difference under the pointer.
    virtual Look hovered(bool is_checked) const { return active(is_checked); }
};
} // namespace checkbox

namespace text_input {
struct Look {
    Color background = white;
    float border_radius = 0.0F;
    float border_width = 1.0F;
    Color border_color = {0.7F, 0.7F, 0.7F, 1.0F};

    friend bool operator==(const Look&, const Look&) = default;
};

// hovered() falls back on focused() and not directly on active(). A sheet that overrides focused()
// therefore changes the hovered input too, unless it overrides hovered() as well. The three text
// colours take no status and stay the same in each.
class StyleSheet {
public:
    virtual ~StyleSheet() = default;
    virtual Look active() const { return {}; }
    virtual Look focused() const { return active(); }
    virtual Look hovered() const { return focused(); }
    virtual Color placeholder_color() const { return {0.7F, 0.7F, 0.7F, 1.0F}; }
    virtual Color value_color() const { return {0.3F, 0.3F, 0.3F, 1.0F}; }
    virtual Color selection_color() const { return {0.8F, 0.8F, 1.0F, 1.0F}; }
};
} // namespace text_input

namespace pick_list {
struct Look {
    Color text_color = black;
    Color placeholder_color = {0.4F, 0.4F, 0.4F, 1.0F};
    Color background = {0.87F, 0.87F, 0.87F, 1.0F};
    float border_radius = 0.0F;
    float border_width = 1.0F;
    Color border_color = {0.7F, 0.7F, 0.7F, 1.0F};
    float icon_size = 0.7F; // the drop-down arrow, as a fraction of the control's height

    friend bool operator==(const Look&, const Look&) = default;
};

struct MenuLook {
    Color text_color = black;
    Color background = {0.87F, 0.87F, 0.87F, 1.0F};
    float border_width = 1.0F;
    Color border_color = {0.7F, 0.7F, 0.7F, 1.0F};
    Color selected_text_color = white;
    Color selected_background = {0.4F, 0.4F, 1.0F, 1.0F};

    friend bool operator==(const MenuLook&, const MenuLook&) = default;
};

class StyleSheet {
public:
    virtual ~StyleSheet() = default;
    virtual Look active() const { return {}; }
    virtual Look hovered() const { return active(); }
    // Does not derive from active(), so a sheet that recolours the control must override this too,
    // or the open menu keeps the default greys.
    virtual MenuLook menu() const { return {}; }
};
} // namespace pick_list

} // namespace toolkit
