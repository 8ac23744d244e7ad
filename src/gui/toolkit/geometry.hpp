/*
 * Plain float value types for positions, sizes, rectangles and padding, with y growing downwards.
 */
#pragma once

#include <limits>
#include <ostream>

namespace toolkit {

inline constexpr float infinity = std::numeric_limits<float>::infinity();

struct Point {
    float x = 0.0F;
    float y = 0.0F;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float width = 0.0F;
    float height = 0.0F;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rectangle {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    bool contains(Point p) const {
        // All four edges belong to the rectangle, so a point on the border shared by two
        // neighbours is in both. Code that divides a position by an entry height must allow for
        // the far edge.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Point center() const { return {x + width / 2.0F, y + height / 2.0F}; }
    Size size() const { return {width, height}; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rectangle& r) {
        return out << "{x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height
                   << "}";
    }
};

struct Padding {
    float top = 0.0F;
    float right = 0.0F;
    float bottom = 0.0F;
    float left = 0.0F;

    constexpr Padding() = default;
    // Not explicit, so a plain number converts to equal padding on all sides.
    constexpr Padding(float all) : top(all), right(all), bottom(all), left(all) {} // NOLINT
    // Vertical comes first: Padding(4, 8) has 4 at top and bottom and 8 at left and right, so
    // horizontal() is 16.
    constexpr Padding(float vertical, float horizontal)
        : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }

    friend bool operator==(const Padding&, const Padding&) = default;
};

} // namespace toolkit
