#pragma once

// The parts of widgets that outlive a rebuild of the widget tree. The application owns them next
// to the data they show; an element only borrows them, and drawing keys the widget's identity by
// the state's address, so a state must not move while a tree that borrows it is alive.

#include "gui/toolkit/button_state.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace toolkit {

namespace pick_list {
struct State {
    bool is_open = false;
    std::optional<std::size_t> hovered_option;

    friend bool operator==(const State&, const State&) = default;
};
} // namespace pick_list

namespace scrollable {
struct State {
    float offset = 0.0F;             // how far the content is scrolled, in logical pixels
    std::optional<float> grabbed_at; // where on the scroller the pointer holds it
    bool is_hovered = false;

    friend bool operator==(const State&, const State&) = default;
};
} // namespace scrollable

namespace text_input {
struct State {
    bool is_focused = false;
    // The value the widget showed last; a different value from the model means the model changed
    // the text while it was being edited, and the model wins.
    std::string shown_value;

    friend bool operator==(const State&, const State&) = default;
};
} // namespace text_input

} // namespace toolkit
