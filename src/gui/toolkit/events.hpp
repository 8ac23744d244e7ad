#pragma once

#include "gui/toolkit/layout.hpp"
#include "gui/toolkit/node.hpp"

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

// The window's input, as the widget tree sees it.
struct Event {
    enum class Type : std::uint8_t {
        CursorMoved,    // to `position`
        CursorLeft,     // the window
        ButtonPressed,  // the left mouse button, at the cursor
        ButtonReleased, // the left mouse button, at the cursor
        WheelScrolled,  // by `delta_y` logical pixels; positive scrolls towards the top
        TextTyped,      // `text` typed into the focused text input
        Submitted,      // Enter in the focused text input
    };
    Type type = Type::CursorMoved;
    Point position;
    float delta_y = 0.0F;
    std::string text;

    static Event of(Type type) {
        Event event;
        event.type = type;
        return event;
    }
    static Event moved(Point position) {
        Event event;
        event.position = position;
        return event;
    }
    static Event pressed() { return of(Type::ButtonPressed); }
    static Event released() { return of(Type::ButtonReleased); }
    static Event wheel(float delta_y) {
        Event event = of(Type::WheelScrolled);
        event.delta_y = delta_y;
        return event;
    }
    static Event typed(std::string text) {
        Event event = of(Type::TextTyped);
        event.text = std::move(text);
        return event;
    }
};

// Where the cursor is when it is over no part of a widget (outside the window, or scrolled out).
inline constexpr Point nowhere{-infinity, -infinity};

// The rail and the scroller of a scroll area whose content is taller than the area.
struct Scrollbar {
    Rectangle rail;
    Rectangle scroller;
};
std::optional<Scrollbar> scrollbar(const ScrollableData& data, const Rectangle& bounds,
                                   float content_height);
inline std::optional<Scrollbar> scrollbar(const ScrollableData& data, const Layout& layout) {
    return scrollbar(data, layout.bounds, layout.children.front().bounds.height);
}
float max_scroll_offset(const Layout& layout);

// The run of a column's children that shows between `top` and `bottom` (window coordinates) when
// the column is scrolled by `scrolled`: a column's children stand one below the other.
std::pair<std::size_t, std::size_t> children_between(const Layout& column, float scrolled,
                                                     float top, float bottom);

// The open menu of a pick list: its place on screen, one entry below the other.
struct Menu {
    Node* node = nullptr;
    Rectangle control; // the pick list itself, on screen
    Rectangle bounds;
    float entry_height = 0.0F;
    std::vector<const Mapper*> mappers; // innermost first
};
// The first pick list whose menu is open, if any.
std::optional<Menu> open_menu(Node& root, const Layout& layout, Size viewport,
                              float default_text_size);

// The cursor as the content of a scroll area sees it.
Point content_cursor(const ScrollableData& data, const Layout& layout, Point cursor);

// Hands one event to the tree: an open menu takes it first; otherwise the widgets get it, the
// widgets inside a button before the button itself, and an event that an inner widget took does
// not reach the outer one. Returns the messages that the widgets emitted, in order.
std::vector<std::any> handle_event(Node& root, const Layout& layout, const Event& event,
                                   Point cursor, Size viewport, float default_text_size);

} // namespace toolkit
