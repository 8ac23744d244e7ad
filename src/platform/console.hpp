#pragma once

namespace platform {

// Lets the standard-output console show colour codes. Every failure is ignored.
void enable_virtual_terminal_processing();

} // namespace platform
