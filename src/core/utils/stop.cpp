/*
 * Flushes the message before aborting, because abort need not flush open streams.
 */
#include "core/utils/stop.hpp"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace core::utils {

void stop_before_main(std::string_view message) {
    fmt::print(stderr, "{}\n", message);
    std::fflush(stderr);
    std::abort();
}

} // namespace core::utils
