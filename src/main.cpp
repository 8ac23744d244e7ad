#include "core/utils/startup.hpp"
#include "log/logger.hpp"
#include "platform/console.hpp"

#include <cstdio>
#include <fmt/format.h>

namespace {

// The process-wide values exist before main does any work of its own; a fault in them stops the
// process here, before logging or a window exist.
__attribute__((constructor)) void build_startup_values() {
    core::utils::run_startup_sequence();
}

} // namespace

int main() {
    platform::enable_virtual_terminal_processing();
    if (auto logger = logging::setup_logger(); !logger) {
        fmt::print(stderr, "setup logging: {}\n", logger.error());
        return 101;
    }
    // The GUI start goes here: gui::start_gui();
    return 0;
}
