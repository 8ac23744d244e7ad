/*
 * Turns on escape sequences for standard output, keeping its other mode bits; redirected output
 * has no console mode and is left alone.
 */
#include "platform/console.hpp"

#include <windows.h>

namespace platform {

void enable_virtual_terminal_processing() {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !::GetConsoleMode(output, &mode)) {
        return;
    }
    ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

} // namespace platform
