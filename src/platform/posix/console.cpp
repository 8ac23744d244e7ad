#include "platform/console.hpp"

namespace platform {

// Terminals here show colour codes as they are.
void enable_virtual_terminal_processing() {}

} // namespace platform
