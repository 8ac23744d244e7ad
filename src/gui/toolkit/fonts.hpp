#pragma once

// The font atlas of the window: the embedded text font with the merged extra fonts. Internal to
// the toolkit (it exposes Dear ImGui types).

#include "gui/toolkit/measure.hpp"
#include "gui/toolkit/settings.hpp"

#include <imgui.h>
#include <memory>
#include <vector>

namespace toolkit {

// The glyphs of the text font: Latin-1, Latin Extended-A and -B and General Punctuation, and the
// replacement character that stands for any other.
const ImWchar* text_glyph_ranges();

class Fonts {
public:
    Fonts(float size, const std::vector<FontSource>& extra_fonts);
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    ImFontAtlas* atlas() { return &atlas_; }
    ImFont* text_font() const { return text_font_; }
    // Measures with the text font's metrics, widths rounded up to whole pixels as ImGui does.
    std::shared_ptr<const TextMeasurer> measurer() const;

private:
    ImFontAtlas atlas_;
    std::vector<std::vector<ImWchar>> extra_ranges_;
    ImFont* text_font_ = nullptr;
};

} // namespace toolkit
