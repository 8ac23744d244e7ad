/*
 * Builds one ImGui atlas from the embedded text font with the extra fonts merged into it, and
 * measures text with the result. Measurers hold a raw pointer to the atlas's font, so the Fonts
 * object must outlive them.
 */
#include "gui/toolkit/fonts.hpp"

#include <cfloat>
#include <cmath>
#include <cstddef>

extern const unsigned char kvl_text_font[];
extern const std::size_t kvl_text_font_size;

namespace toolkit {
namespace {

class ImGuiMeasurer final : public TextMeasurer {
public:
    explicit ImGuiMeasurer(ImFont* font) : font_(font) {}

    Size measure(std::string_view text, float size, float wrap_width) const override {
        // ImGui takes a wrap width of 0 as no wrapping. Infinity therefore becomes 0, and finite
        // widths stay at 1 or more so that a width of 0 still wraps.
        const float wrap = std::isinf(wrap_width) ? 0.0F : std::max(wrap_width, 1.0F);
        const ImVec2 measured =
            font_->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
        return {std::ceil(measured.x), measured.y};
    }

private:
    ImFont* font_;
};

} // namespace

const ImWchar* text_glyph_ranges() {
    static const ImWchar ranges[] = {
        0x0020, 0x00FF, // Basic Latin and Latin-1
        0x0100, 0x017F, // Latin Extended-A
        0x0180, 0x024F, // Latin Extended-B
        0x2000, 0x206F, // General Punctuation: typographic quotes, dashes, ellipsis
        0xFFFD, 0xFFFD, // drawn for characters the font lacks
        0,
    };
    return ranges;
}

Fonts::Fonts(float size, const std::vector<FontSource>& extra_fonts) {
    ImFontConfig text;
    // The array is static, so the atlas must not free it.
    text.FontDataOwnedByAtlas = false;
    text_font_ = atlas_.AddFontFromMemoryTTF(const_cast<unsigned char*>(kvl_text_font),
                                             static_cast<int>(kvl_text_font_size), size, &text,
                                             text_glyph_ranges());
    for (const FontSource& source : extra_fonts) {
        // ImGui keeps the pointer to the ranges until the atlas is built, so they live in a
        // member. When the outer vector grows, the inner buffers stay where they are.
        auto& ranges = extra_ranges_.emplace_back();
        for (const auto& [first, last] : source.ranges) {
            ranges.push_back(static_cast<ImWchar>(first));
            ranges.push_back(static_cast<ImWchar>(last));
        }
        ranges.push_back(0);
        ImFontConfig merged;
        // Merging adds glyphs to the font loaded before, so the text font has to come first.
        merged.MergeMode = true;
        merged.FontDataOwnedByAtlas = false;
        atlas_.AddFontFromMemoryTTF(const_cast<unsigned char*>(source.bytes.data()),
                                    static_cast<int>(source.bytes.size()), size, &merged,
                                    ranges.data());
    }
    atlas_.Build();
}

std::shared_ptr<const TextMeasurer> Fonts::measurer() const {
    return std::make_shared<ImGuiMeasurer>(text_font_);
}

} // namespace toolkit
