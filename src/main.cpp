#include "core/utils/startup.hpp"
#include "gui/app.hpp"
#include "gui/start_gui.hpp"
#include "log/logger.hpp"
#include "platform/console.hpp"

#include <cstdio>
#include <fmt/format.h>

int main() {
    // The process-wide values come first, before any work of main's own; a fault in them stops the
    // process before logging or a window exist. Called here rather than from a constructor
    // function: such a function would run before the static initialisers of the library it uses.
    core::utils::run_startup_sequence();

    platform::enable_virtual_terminal_processing();
    if (auto logger = logging::setup_logger(); !logger) {
        fmt::print(stderr, "setup logging: {}\n", logger.error());
        return 101;
    }
    return gui::start_gui<gui::App>();
}
