/*
 * Keeps the one sink in a function-local static, so a call during another file's static
 * initialisation finds it constructed.
 */
#include "gui/toolkit/log.hpp"

namespace toolkit::log {
namespace {
Sink& installed() {
    static Sink sink;
    return sink;
}
} // namespace

void set_sink(Sink sink) {
    installed() = std::move(sink);
}

void emit(Level level, std::string_view target, std::string_view message) {
    if (const Sink& sink = installed()) {
        sink(level, target, message);
    }
}

} // namespace toolkit::log
