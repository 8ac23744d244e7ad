#pragma once

#include <string_view>

namespace gui::links {

// The project's own web pages, opened by the about and settings pages.
inline constexpr std::string_view repository = "https://github.com/korvale/korvale";
inline constexpr std::string_view issues = "https://github.com/korvale/korvale/issues";
inline constexpr std::string_view wiki = "https://github.com/korvale/korvale/wiki";
// Why disable mode is not offered on old Android versions.
inline constexpr std::string_view disable_mode_faq =
    "https://github.com/korvale/korvale/wiki/FAQ#disable-mode";

} // namespace gui::links
