#pragma once

#include "core/theme/theme.hpp"
#include "gui/toolkit/element.hpp"

#include <filesystem>
#include <ostream>
#include <string>

namespace gui::views::about {

// An operating-system path handed unchanged to the opener: a web address or the log folder.
struct UrlPressed {
    std::filesystem::path path;
    friend bool operator==(const UrlPressed&, const UrlPressed&) = default;
};

using Message = UrlPressed;

std::string debug_text(const Message& message);
std::ostream& operator<<(std::ostream& out, const Message& message);

// The about page: a description of the program and the buttons to its pages and log files.
struct AboutView {
    toolkit::button::State github_button;
    toolkit::button::State issue_button;
    toolkit::button::State wiki_button;
    toolkit::button::State logfiles_button;

    toolkit::Element<Message> view(const core::theme::ColorPalette& palette);
};

} // namespace gui::views::about
