/*
 * Builds the about page as a widget tree: a text panel above a centred row of buttons. Every
 * button carries a path and reports it as a UrlPressed message when pressed; opening the target is
 * left to whoever receives that message. The buttons borrow their states, so the states must
 * outlive the returned element.
 */
#include "gui/views/about/about.hpp"

#include "core/utils/folders.hpp"
#include "gui/links.hpp"
#include "gui/style/style.hpp"
#include "platform/files.hpp"

#include <fmt/format.h>

namespace gui::views::about {

namespace {

using toolkit::Element;
using toolkit::fill;
using toolkit::shrink;
using toolkit::units;
namespace widget = toolkit::widget;

} // namespace

std::string debug_text(const Message& message) {
    // The debug format quotes and escapes the text, so the text /tmp/kvl gives
    // UrlPressed("/tmp/kvl").
    return fmt::format("UrlPressed({:?})", platform::path_text(message.path));
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << debug_text(message);
}

Element<Message> AboutView::view(const core::theme::ColorPalette& palette) {
    // The palette is captured by reference, which holds because the lambda is called only within
    // view. Each button needs a state of its own, as the state's address identifies the widget.
    auto link_button = [&palette](toolkit::button::State& state, std::string label,
                                  std::filesystem::path path) {
        return widget::button<Message>(state, widget::text<Message>(std::move(label)))
            .on_press(UrlPressed{std::move(path)})
            .padding(5)
            .style(style::PrimaryButton(palette));
    };

    auto about = widget::container<Message>(
                     widget::text<Message>("Korvale (KVL) is a Free and Open-Source community "
                                           "project aiming at simplifying the removal of "
                                           "pre-installed apps on any Android device."))
                     .padding(25)
                     .width(fill())
                     .height(shrink())
                     .style(style::NavigationContainer(palette));

    // push_back moves each element in, where a braced list would copy them.
    std::vector<Element<Message>> buttons;
    buttons.push_back(link_button(github_button, "Github page", links::repository));
    buttons.push_back(link_button(wiki_button, "Wiki", links::wiki));
    buttons.push_back(link_button(issue_button, "Have an issue?", links::issues));
    // The log files are written into the cache folder.
    buttons.push_back(
        link_button(logfiles_button, "Locate the logfiles", core::utils::cache_dir()));
    // Shrunk to its content so that the column has free width to centre it in.
    auto button_row = widget::row<Message>(std::move(buttons))
                          .spacing(20)
                          .padding(0)
                          .width(shrink())
                          .height(shrink());

    std::vector<Element<Message>> children;
    // Has no height itself; as the first child it brings the column's spacing above the panel too.
    children.push_back(widget::space<Message>(fill(), units(0)));
    children.push_back(std::move(about));
    children.push_back(std::move(button_row));
    auto page = widget::column<Message>(std::move(children))
                    .spacing(20)
                    .padding(0)
                    .width(fill())
                    .height(shrink())
                    .align_items(toolkit::Alignment::Center);
    // Fills both directions so that the background covers the whole view, although the page is
    // only as high as its content.
    return widget::container<Message>(std::move(page))
        .padding(10)
        .width(fill())
        .height(fill())
        .style(style::BackgroundContainer(palette));
}

} // namespace gui::views::about
