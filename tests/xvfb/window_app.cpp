// A small application for the window test: a few widgets, and a button whose message writes the
// file named by KVL_TEST_PRESSED_FILE and asks the window to close.

#include "gui/start_gui.hpp"
#include "gui/toolkit/element.hpp"

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace toolkit::widget;
using toolkit::Alignment;
using toolkit::Command;
using toolkit::Element;
using toolkit::fill;
using toolkit::units;

// Runs a window whose content follows one loop: view() builds the widgets from the fields, a
// widget or finished command yields a message, and update() turns it into new field values. The
// first message, Ready, comes from the command that create() returns rather than from a widget.
// Pressed ends the run by way of SDL's event queue.
enum class Message { Pressed, Toggled, Ready };

struct WindowApp {
    using Message = ::Message;

    // The widgets work on these objects, so they are fields and not locals of view(): they must
    // outlive the elements built from them.
    toolkit::button::State press_button;
    toolkit::button::State disabled_button;
    toolkit::pick_list::State picker;
    toolkit::text_input::State input;
    bool ticked = false;
    std::string status = "waiting";

    static std::pair<WindowApp, Command<Message>> create() {
        return {WindowApp{}, Command<Message>::perform([] { return Message::Ready; })};
    }
    std::string title() const { return "Korvale"; }

    Command<Message> update(Message message) {
        if (message == Message::Ready) {
            status = "first command done";
        } else if (message == Message::Toggled) {
            // Toggled carries no value, so it flips the flag. The pick list and text input send it
            // too; two such messages leave the tick as it was.
            ticked = !ticked;
        } else if (message == Message::Pressed) {
            // The stream is a temporary, so the file is closed before the quit event is pushed.
            // With the variable unset nothing is written, but the quit still follows.
            if (const char* path = std::getenv("KVL_TEST_PRESSED_FILE")) {
                std::ofstream(path) << "pressed\n";
            }
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return Command<Message>::none();
    }

    Element<Message> view() {
        auto big = button<Message>(press_button, text<Message>("Press me")
                                                     .size(30)
                                                     .width(fill())
                                                     .height(fill())
                                                     .horizontal_alignment(Alignment::Center)
                                                     .vertical_alignment(Alignment::Center))
                       .width(units(300))
                       .height(units(100))
                       .on_press(Message::Pressed);
        // The selection "All" and the empty input text are constants, so picks and typing are not
        // stored. The last button has no on_press and sends nothing.
        return container<Message>(
                   column<Message>(
                       {std::move(big), text<Message>("Status: " + status + " — “quotes”, Ä ő ſ …"),
                        checkbox<Message>(ticked, "A check box",
                                          [](bool) { return Message::Toggled; }),
                        pick_list<Message>(picker, std::vector<std::string>{"All", "Enabled"},
                                           std::optional<std::string>("All"),
                                           [](const std::string&) { return Message::Toggled; })
                            .padding(5),
                        text_input<Message>(input, "Search packages...", "",
                                            [](const std::string&) { return Message::Toggled; })
                            .padding(5)
                            .width(units(300)),
                        button<Message>(disabled_button, text<Message>("Disabled")).padding(5)})
                       .spacing(10))
            .padding(20);
    }
};

} // namespace

int main() {
    return gui::start_gui<WindowApp>();
}
