#pragma once

#include "gui/toolkit/settings.hpp"

namespace gui {

// The compiled-in font "Icons": its one glyph, at U+E900, is the refresh symbol.
toolkit::FontSource icon_font();

} // namespace gui
