/*
 * Computes text size by arithmetic alone: characters times the advance, lines times the text size.
 * Each paragraph between line feeds is wrapped separately, and empty text still counts as one
 * line.
 */
#include "gui/toolkit/measure.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

// Skips UTF-8 continuation bytes, those of the form 10xxxxxx, so a two-byte letter counts once.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

} // namespace

Size FixedWidthMeasurer::measure(std::string_view text, float size, float wrap_width) const {
    float widest = 0.0F;
    std::size_t lines = 0;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view paragraph = text.substr(0, end);
        // Greedy breaking at blanks, like the renderer's word wrap.
        float line = 0.0F;
        ++lines;
        std::size_t start = 0;
        while (start <= paragraph.size()) {
            std::size_t blank = paragraph.find(' ', start);
            if (blank == std::string_view::npos) {
                blank = paragraph.size();
            }
            const float word =
                static_cast<float>(code_points(paragraph.substr(start, blank - start))) * advance_;
            // With an advance of 8 and a wrap width of 60, "abc defg" would need 24 + 8 + 32 = 64,
            // so it breaks into two lines. A word too wide by itself stays whole.
            const float with_blank = line > 0.0F ? line + advance_ + word : word;
            if (line > 0.0F && with_blank > wrap_width) {
                widest = std::max(widest, line);
                ++lines;
                line = word;
            } else {
                line = with_blank;
            }
            start = blank + 1;
        }
        widest = std::max(widest, line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return {std::ceil(widest), size * static_cast<float>(lines)};
}

} // namespace toolkit
