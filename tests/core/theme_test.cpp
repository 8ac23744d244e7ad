/*
 * Checks how colours are read from hexadecimal text and how the three built-in themes compare and
 * print. Themes are equal when their names are, so the palettes have to be checked colour by
 * colour. The debug texts are compared as exact strings, which also fixes the number format and
 * the quoting.
 */
#include "core/theme/theme.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace core::theme {
namespace {

using ::testing::StartsWith;

TEST(HexToColor, ReadsThreeHexadecimalPairs) {
    // Hexadecimal 1C is 28, and each channel is its value divided by 255. The comparison is exact,
    // so the expected value is computed by the same division and not written as a rounded decimal.
    const Color grey{28.0F / 255.0F, 28.0F / 255.0F, 28.0F / 255.0F, 1.0F};
    EXPECT_EQ(hex_to_color("#1C1C1C"), grey);
    EXPECT_EQ(hex_to_color("#1c1c1c"), grey);
    EXPECT_EQ(hex_to_color("#000000"), (Color{0.0F, 0.0F, 0.0F, 1.0F}));
    // The pairs are 255, 128 and 0; the middle one is 128/255, slightly more than one half.
    EXPECT_EQ(hex_to_color("#FF8000"), (Color{1.0F, 128.0F / 255.0F, 0.0F, 1.0F}));
    EXPECT_EQ(hex_to_color("#BA84FC"), hex_to_color("#ba84fc"));
    // The standard integer reader takes a leading plus sign in a pair.
    EXPECT_EQ(hex_to_color("#+F0a+1"), (Color{15.0F / 255.0F, 10.0F / 255.0F, 1.0F / 255.0F}));
}

TEST(HexToColor, GivesNothingForOtherTexts) {
    // The texts fail by a missing hash sign, a wrong length or a character that is no digit. The
    // last one has the right length in bytes, 1 + 2 + 4 = 7, but its first pair is a two-byte
    // letter. A minus sign or a doubled plus is refused, although a single leading plus is
    // accepted.
    for (const std::string_view text :
         {"1C1C1C1", "#1C1C1G", "# 1C1C1", "#1C-1C1", "#++1C1C", "#1C+", "#1C1C1", "#1C1C1C1", "",
          "#\xC3\xA9"
          "1C1C"}) {
        EXPECT_EQ(hex_to_color(text), std::nullopt) << text;
    }
}

TEST(Themes, NamesAndSharedColours) {
    const Theme dark = Theme::dark();
    const Theme light = Theme::light();
    const Theme lupin = Theme::lupin();
    EXPECT_EQ(dark.name, "Dark");
    EXPECT_EQ(light.name, "Light");
    EXPECT_EQ(lupin.name, "Lupin");
    EXPECT_EQ(dark.palette.normal.secondary, lupin.palette.normal.secondary);
    EXPECT_EQ(dark.palette.bright.secondary, lupin.palette.bright.secondary);
    EXPECT_EQ(dark.palette.normal.error, light.palette.normal.error);
    EXPECT_EQ(dark.palette.bright.error, light.palette.bright.error);
    EXPECT_EQ(light.palette.normal.primary, light.palette.normal.surface);
    EXPECT_EQ(light.palette.bright.surface, hex_to_color("#000000"));
    EXPECT_EQ(lupin.palette.base.background, hex_to_color("#282a36"));
    EXPECT_EQ(lupin.palette.bright.error, hex_to_color("#E63E6D"));
}

TEST(Themes, AreEqualByNameAlone) {
    // This theme keeps the light palette under the dark name and must still equal the dark theme.
    Theme renamed = Theme::light();
    renamed.name = "Dark";
    EXPECT_EQ(renamed, Theme::dark());
    EXPECT_NE(Theme::dark(), Theme::lupin());
}

TEST(Themes, DisplayText) {
    EXPECT_EQ(display_text(Theme::dark()), "Dark");
    EXPECT_EQ(display_text(Theme::light()), "Light");
    EXPECT_EQ(display_text(Theme::lupin()), "Lupin");
    // The name must match exactly: lower-case "dark" is as unknown as an empty name, even with the
    // dark palette behind it.
    for (const char* name : {"dark", "Solarized", ""}) {
        Theme other = Theme::dark();
        other.name = name;
        EXPECT_EQ(display_text(other), "Unknown theme") << name;
    }
}

TEST(Themes, DebugTexts) {
    // 28/255 prints with just enough digits to give the same float back, and a whole number keeps
    // its ".0".
    EXPECT_EQ(debug_text(*hex_to_color("#1C1C1C")),
              "Color { r: 0.10980392, g: 0.10980392, b: 0.10980392, a: 1.0 }");
    EXPECT_EQ(debug_text(Color{0.0F, 1.0F, 0.5F, 1.0F}),
              "Color { r: 0.0, g: 1.0, b: 0.5, a: 1.0 }");
    std::ostringstream out;
    out << Theme::dark();
    // The stream operator and debug_text must give the same text, so the checks below hold for
    // both.
    EXPECT_EQ(out.str(), debug_text(Theme::dark()));
    EXPECT_THAT(out.str(),
                StartsWith("Theme { name: \"Dark\", palette: ColorPalette { base: BaseColors { "
                           "background: Color { r: 0.06666667, g: 0.06666667, b: 0.06666667, a: "
                           "1.0 }, foreground: Color { r: 0.10980392,"));
    // The source colour is #BA84FC: 186, 132 and 252 over 255 give the three numbers.
    EXPECT_THAT(debug_text(Theme::dark().palette.bright),
                StartsWith("BrightColors { primary: Color { r: 0.7294118, g: 0.5176471, b: "
                           "0.9882353, a: 1.0 }, secondary: "));
    EXPECT_THAT(debug_text(Theme::dark().palette),
                ::testing::HasSubstr(" }, normal: NormalColors { primary: "));
    Theme quoted = Theme::dark();
    // Quotes and the line end inside a name must come out as escapes, so the text stays on one
    // line.
    quoted.name = "say \"hi\"\n";
    EXPECT_THAT(debug_text(quoted), StartsWith(R"(Theme { name: "say \"hi\"\n", palette: )"));
}

} // namespace
} // namespace core::theme
