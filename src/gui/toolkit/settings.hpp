#pragma once

#include "gui/toolkit/geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

// A font merged into the built-in text font: its glyphs in `ranges` (inclusive pairs of code
// points) draw from `bytes`, which must outlive the run (compiled-in data).
struct FontSource {
    std::string family;
    std::span<const unsigned char> bytes;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

struct Settings {
    Size window_size{1024, 768}; // logical units
    bool resizable = true;
    bool decorations = true;
    float default_text_size = 20.0F;
    bool antialiasing = false;
    // Whether the window's close request ends the run; without it the request is ignored.
    bool exit_on_close_request = true;
    std::vector<FontSource> extra_fonts;
    // The SDL render drivers that may draw: absent leaves the choice to SDL; a driver outside the
    // list (SDL falls back silently) or an empty list means there is no graphics adapter.
    std::optional<std::vector<std::string>> render_drivers;
};

struct StartupError {
    enum class Kind : std::uint8_t { Executor, Window, NoAdapter };
    Kind kind = Kind::NoAdapter;
    std::string detail;

    // The text for the log and the console.
    std::string message() const {
        switch (kind) {
        case Kind::Executor:
            return "could not start a worker thread: " + detail;
        case Kind::Window:
            return "could not create the window: " + detail;
        case Kind::NoAdapter:
            break;
        }
        return detail.empty() ? "no graphics adapter" : "no graphics adapter: " + detail;
    }
};

} // namespace toolkit
