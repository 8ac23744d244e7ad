// Tells the end-to-end test where the real window draws a package row's action button: builds the
// same application state headlessly against the same fake phone and lays it out at the window's
// size with the window's own fonts. Prints the button's centre as "X Y" in window coordinates.
// Usage: kvl_xvfb_locate PACKAGE BUTTON_TEXT

#include "gui/app.hpp"
#include "gui/start_gui.hpp"
#include "gui/toolkit/fonts.hpp"
#include "gui/toolkit/headless.hpp"
#include "gui_app/settle.hpp"

#include <cstdio>
#include <fmt/format.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACKAGE BUTTON_TEXT\n", argv[0]);
        return 2;
    }
    const std::string package = argv[1];
    const std::string button_text = argv[2];

    auto [app, command] = gui::App::create();
    gui_app_test::settle(app, std::move(command));
    if (!app.list_view.packages_ready) {
        std::fprintf(stderr, "the packages did not load\n");
        return 1;
    }

    const toolkit::Settings settings = gui::gui_settings(gui::BackendSet::all());
    const toolkit::Fonts fonts(settings.default_text_size, settings.extra_fonts);
    toolkit::headless::Driver<gui::Message> driver(app.view(), settings.window_size,
                                                   {settings.default_text_size, fonts.measurer()});

    // The row's button is the one level with the row's name.
    const auto name = driver.visible_bounds(driver.find(toolkit::Kind::Text, package));
    for (const auto& button : driver.find_all(toolkit::Kind::Button, button_text)) {
        const auto bounds = driver.visible_bounds(button);
        const float middle = bounds.y + bounds.height / 2;
        if (middle > name.y && middle < name.y + name.height) {
            fmt::print("{} {}\n", static_cast<int>(bounds.x + bounds.width / 2),
                       static_cast<int>(middle));
            return 0;
        }
    }
    std::fprintf(stderr, "no \"%s\" button in the row of %s\n", button_text.c_str(),
                 package.c_str());
    return 1;
}
