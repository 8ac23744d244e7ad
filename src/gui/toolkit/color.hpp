#pragma once

namespace toolkit {

// Red, green, blue and alpha, each from 0 to 1.
struct Color {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace toolkit
