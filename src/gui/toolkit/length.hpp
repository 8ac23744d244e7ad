#pragma once

#include <cstdint>

namespace toolkit {

// How much room a widget takes along one axis.
struct Length {
    enum class Kind : std::uint8_t { Fill, FillPortion, Shrink, Units };
    Kind kind = Kind::Shrink;
    float value = 0.0F;

    // The shares of the free space this length asks for; 0 for shrink and fixed sizes.
    unsigned fill_factor() const {
        switch (kind) {
        case Kind::Fill:
            return 1;
        case Kind::FillPortion:
            return static_cast<unsigned>(value);
        default:
            return 0;
        }
    }

    friend bool operator==(const Length&, const Length&) = default;
};

inline constexpr Length fill() {
    return {Length::Kind::Fill, 1.0F};
}
inline constexpr Length fill_portion(unsigned shares) {
    return {Length::Kind::FillPortion, static_cast<float>(shares)};
}
inline constexpr Length shrink() {
    return {Length::Kind::Shrink, 0.0F};
}
inline constexpr Length units(float logical_pixels) {
    return {Length::Kind::Units, logical_pixels};
}

enum class Alignment : std::uint8_t { Start, Center, End };

} // namespace toolkit
