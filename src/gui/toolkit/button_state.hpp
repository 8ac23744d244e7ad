#pragma once

namespace toolkit::button {

// The part of a button that outlives a rebuild of the widget tree. Drawing keys the widget's
// identity by this record's address, so it must stay where the application keeps it.
struct State {
    bool is_pressed = false;

    friend bool operator==(const State&, const State&) = default;
};

} // namespace toolkit::button
