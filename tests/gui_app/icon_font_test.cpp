#include "gui/icon_font.hpp"
#include "gui/start_gui.hpp"
#include "gui/toolkit/fonts.hpp"

#include <gtest/gtest.h>

namespace {

TEST(IconFont, IsMergedIntoTheWindowsFontsWithTheRefreshGlyph) {
    const toolkit::Settings settings = gui::gui_settings(gui::BackendSet::all());
    ASSERT_EQ(settings.extra_fonts.size(), 1U);
    const toolkit::FontSource& icons = settings.extra_fonts.front();
    EXPECT_EQ(icons.family, "Icons");
    EXPECT_EQ(icons.ranges, (std::vector<std::pair<char32_t, char32_t>>{{0xE900, 0xE900}}));
    // A TrueType file: version 1.0 in its first four bytes.
    ASSERT_GT(icons.bytes.size(), 4U);
    EXPECT_EQ(std::vector<unsigned char>(icons.bytes.begin(), icons.bytes.begin() + 4),
              (std::vector<unsigned char>{0, 1, 0, 0}));

    const toolkit::Fonts fonts(17.0F, settings.extra_fonts);
    const ImFontGlyph* glyph = fonts.text_font()->FindGlyphNoFallback(0xE900);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->Visible);
    // The symbol fills most of the line, like a capital letter.
    EXPECT_GT(glyph->Y1 - glyph->Y0, 12.0F);
    EXPECT_GT(glyph->X1 - glyph->X0, 12.0F);
}

} // namespace
