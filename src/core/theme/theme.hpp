#pragma once

#include "gui/toolkit/color.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace core::theme {

using toolkit::Color;

struct BaseColors {
    Color background;
    Color foreground;
    friend bool operator==(const BaseColors&, const BaseColors&) = default;
};

struct NormalColors {
    Color primary;
    Color secondary;
    Color surface;
    Color error;
    friend bool operator==(const NormalColors&, const NormalColors&) = default;
};

struct BrightColors {
    Color primary;
    Color secondary;
    Color surface;
    Color error;
    friend bool operator==(const BrightColors&, const BrightColors&) = default;
};

struct ColorPalette {
    BaseColors base;
    NormalColors normal;
    BrightColors bright;
    friend bool operator==(const ColorPalette&, const ColorPalette&) = default;
};

struct Theme {
    std::string name;
    ColorPalette palette;

    static Theme dark();
    static Theme light();
    static Theme lupin();

    // Themes are the same theme when their names are; palettes are not compared.
    friend bool operator==(const Theme& a, const Theme& b) { return a.name == b.name; }
};

// "#" and three two-digit hexadecimal numbers; nothing for any other text.
std::optional<Color> hex_to_color(std::string_view text);

// "Dark", "Light", "Lupin", or "Unknown theme" for any other name.
std::string_view display_text(const Theme& theme);

std::string debug_text(const Color& color);
std::string debug_text(const BaseColors& colors);
std::string debug_text(const NormalColors& colors);
std::string debug_text(const BrightColors& colors);
std::string debug_text(const ColorPalette& palette);
std::string debug_text(const Theme& theme);
std::ostream& operator<<(std::ostream& out, const Theme& theme);

} // namespace core::theme
