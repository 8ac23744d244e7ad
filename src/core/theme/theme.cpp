/*
 * Builds the built-in themes from colour texts and turns themes back into text. Each "#rrggbb"
 * text is split into three pairs of digits, and each pair becomes a float from 0 to 1. The debug
 * texts are nested the same way as the types: a theme prints its palette, the palette its three
 * colour groups, and a group its colours. Numbers and names pass through helpers that fix how
 * fractions and special characters are written.
 */
#include "core/theme/theme.hpp"

#include <array>
#include <cstdint>
#include <fmt/format.h>

namespace core::theme {

namespace {

// Returns an empty optional for a character that is not a digit, since 0 is itself a valid result.
// Both letter cases are accepted, so "1C" and "1c" mean the same.
std::optional<std::uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// Two characters read as an unsigned base-16 number, a leading plus sign allowed as by the
// standard integer reader ("+F" is 15).
std::optional<float> channel(std::string_view pair) {
    // Reads two characters without checking the length, so the caller has to pass exactly two. A
    // plus sign counts only in first place; in second place it fails as a digit.
    if (pair[0] == '+') {
        const auto digit = hex_digit(pair[1]);
        return digit ? std::optional<float>(static_cast<float>(*digit) / 255.0F) : std::nullopt;
    }
    const auto high = hex_digit(pair[0]);
    const auto low = hex_digit(pair[1]);
    if (!high || !low) {
        return std::nullopt;
    }
    // "1C" gives 1 * 16 + 12 = 28, stored as 28 / 255, about 0.11; "FF" gives exactly 1.
    return static_cast<float>(*high * 16 + *low) / 255.0F;
}

// Every colour of the built-in themes is a valid colour text.
Color color(std::string_view text) {
    // value() throws std::bad_optional_access on a malformed text, so a typing mistake in a
    // built-in palette shows up when its theme is built.
    return hex_to_color(text).value();
}

// The ten colour texts of a palette, in declared order.
using PaletteTexts = std::array<std::string_view, 10>;

// Position alone decides the role of a text: 0 and 1 are the base colours, 2 to 5 the normal ones
// and 6 to 9 the bright ones. Swapping two entries still compiles but changes the theme.
Theme make_theme(std::string name, const PaletteTexts& texts) {
    return Theme{
        std::move(name),
        ColorPalette{
            BaseColors{color(texts[0]), color(texts[1])},
            NormalColors{color(texts[2]), color(texts[3]), color(texts[4]), color(texts[5])},
            BrightColors{color(texts[6]), color(texts[7]), color(texts[8]), color(texts[9])},
        }};
}

// Floats as the shortest text that reads back to the same value, always with a fraction.
std::string float_text(float value) {
    std::string text = fmt::format("{}", value);
    // The letter n catches "nan" and "inf", and e catches exponents, so only plain whole numbers
    // get the suffix: 1 becomes "1.0".
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and pass as control characters. With it, the bytes of UTF-8 text are copied
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                result += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
            } else {
                result += c;
            }
        }
    }
    return result + "\"";
}

std::string four_colors(std::string_view type, const Color& primary, const Color& secondary,
                        const Color& surface, const Color& error) {
    return fmt::format("{} {{ primary: {}, secondary: {}, surface: {}, error: {} }}", type,
                       debug_text(primary), debug_text(secondary), debug_text(surface),
                       debug_text(error));
}

} // namespace

std::optional<Color> hex_to_color(std::string_view text) {
    // The length test comes first, so the index, the three substr calls and the two-character
    // reads in channel stay within the text.
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    const auto red = channel(text.substr(1, 2));
    const auto green = channel(text.substr(3, 2));
    const auto blue = channel(text.substr(5, 2));
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    // The text carries no alpha, so the colour is fully opaque. "#3f2b56" gives 63, 43 and 86,
    // each divided by 255.
    return Color{*red, *green, *blue, 1.0F};
}

Theme Theme::dark() {
    return make_theme("Dark", {"#111111", "#1C1C1C", "#3f2b56", "#386e50", "#828282", "#992B2B",
                               "#BA84FC", "#49eb7a", "#E0E0E0", "#C13047"});
}

Theme Theme::light() {
    return make_theme("Light", {"#EEEEEE", "#E0E0E0", "#818181", "#F9D659", "#818181", "#992B2B",
                                "#673AB7", "#3797A4", "#000000", "#C13047"});
}

Theme Theme::lupin() {
    return make_theme("Lupin", {"#282a36", "#353746", "#483e61", "#386e50", "#a2a4a3", "#A13034",
                                "#bd94f9", "#49eb7a", "#f4f8f3", "#E63E6D"});
}

std::string_view display_text(const Theme& theme) {
    // The match is exact, including case. The result is the literal from this list rather than a
    // view of theme.name, so it stays valid after the theme is gone.
    for (const std::string_view name : {"Dark", "Light", "Lupin"}) {
        if (theme.name == name) {
            return name;
        }
    }
    return "Unknown theme";
}

std::string debug_text(const Color& color) {
    return fmt::format("Color {{ r: {}, g: {}, b: {}, a: {} }}", float_text(color.r),
                       float_text(color.g), float_text(color.b), float_text(color.a));
}

std::string debug_text(const BaseColors& colors) {
    return fmt::format("BaseColors {{ background: {}, foreground: {} }}",
                       debug_text(colors.background), debug_text(colors.foreground));
}

std::string debug_text(const NormalColors& colors) {
    return four_colors("NormalColors", colors.primary, colors.secondary, colors.surface,
                       colors.error);
}

std::string debug_text(const BrightColors& colors) {
    return four_colors("BrightColors", colors.primary, colors.secondary, colors.surface,
                       colors.error);
}

std::string debug_text(const ColorPalette& palette) {
    return fmt::format("ColorPalette {{ base: {}, normal: {}, bright: {} }}",
                       debug_text(palette.base), debug_text(palette.normal),
                       debug_text(palette.bright));
}

std::string debug_text(const Theme& theme) {
    // The name is the one free text in the output, so it is quoted and escaped; a quote mark
    // inside it can't be taken for its end.
    return fmt::format("Theme {{ name: {}, palette: {} }}", quoted(theme.name),
                       debug_text(theme.palette));
}

std::ostream& operator<<(std::ostream& out, const Theme& theme) {
    return out << debug_text(theme);
}

} // namespace core::theme
