/*
 * Starts the desktop's opener with the given address or path as its single argument, and logs a
 * failure to find it, to start it or a non-zero exit. open_url wraps the waiting version in a
 * detached thread, so its outcome reaches the log and not the caller.
 */
#include "core/utils/open_url.hpp"

#include "core/utils/unicode_text.hpp"
#include "log/log.hpp"
#include "platform/process.hpp"

#include <string>
#include <system_error>
#include <thread>

namespace core::utils {

namespace {

#ifdef _WIN32
constexpr std::string_view opener = "explorer";
#else
constexpr std::string_view opener = "xdg-open";
#endif

void log_start_failure(std::string_view reason) {
    KVL_ERROR(logging::targets::utils, "Failed to run command to open the file explorer: {}",
              reason);
}

} // namespace

void open_url_and_wait(std::string_view path) {
    const auto program = platform::find_program(opener);
    if (!program) {
        log_start_failure("program not found");
        return;
    }
    platform::ChildRequest request;
    request.program = *program;
    request.arguments.emplace_back(path);
    const auto child = platform::run_child(request);
    if (!child) {
        log_start_failure(child.error());
        return;
    }
    if (child->exit_code != 0) {
        KVL_ERROR(logging::targets::utils, "Can't open the following URL: {}",
                  trim_end_white_space(decode_utf8_lossy(child->standard_error)));
    }
}

void open_url(std::string_view path) {
    try {
        // The lambda owns a copy of the path, since the caller's text may be gone before the
        // detached thread reads it.
        std::thread([path = std::string(path)] { open_url_and_wait(path); }).detach();
    } catch (const std::system_error& error) {
        log_start_failure(error.what());
    }
}

} // namespace core::utils
