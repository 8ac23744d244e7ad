/*
 * Describes the linked-in icon font bytes, with a range starting and ending at U+E900.
 */
#include "gui/icon_font.hpp"

#include <cstddef>

extern const unsigned char kvl_icon_font[];
extern const std::size_t kvl_icon_font_size;

namespace gui {

toolkit::FontSource icon_font() {
    return {"Icons", {kvl_icon_font, kvl_icon_font_size}, {{0xE900, 0xE900}}};
}

} // namespace gui
