#pragma once

#include "gui/toolkit/geometry.hpp"

#include <string_view>

namespace toolkit {

// Measures laid-out text. Widths come rounded up to whole pixels, as the renderer draws them.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of `text` at `size` pixels, broken into lines at blanks so that no line is wider
    // than `wrap_width` when a word allows it, and at every line feed.
    virtual Size measure(std::string_view text, float size, float wrap_width) const = 0;
};

// Every character `advance` pixels wide and every line `size` pixels high: layouts that tests can
// compute by hand.
class FixedWidthMeasurer final : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(float advance = 8.0F) : advance_(advance) {}
    Size measure(std::string_view text, float size, float wrap_width) const override;

private:
    float advance_;
};

} // namespace toolkit
