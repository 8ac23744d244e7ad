#pragma once

#include <string_view>

namespace core::utils {

// Ends the process while the start-up values are built: the message and a line feed go to
// standard error, then the process aborts. Nothing is logged, as no logger exists yet.
[[noreturn]] void stop_before_main(std::string_view message);

} // namespace core::utils
