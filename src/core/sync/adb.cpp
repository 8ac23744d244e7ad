/*
 * Runs adb as a child process and reduces the outcome to one text, either its output or an error.
 * When adb can't be found or started, the detailed reason goes to the log and the caller gets a
 * fixed text; a nonzero exit returns what adb itself printed.
 */
#include "core/sync/adb.hpp"

#include "core/utils/unicode_text.hpp"
#include "log/log.hpp"
#include "platform/process.hpp"

namespace core::sync {

namespace {

std::string output_text(std::string_view bytes) {
    return std::string(utils::trim_end_white_space(utils::decode_utf8_lossy(bytes)));
}

AdbResult not_started(std::string_view reason) {
    KVL_ERROR(logging::targets::sync, "ADB: {}", reason);
    return tl::unexpected(std::string("ADB was not found"));
}

} // namespace

AdbResult adb_shell_command(bool shell, std::string_view command,
                            std::optional<std::string_view> serial) {
    const auto program = platform::find_program("adb");
    if (!program) {
        return not_started("program not found");
    }
    platform::ChildRequest request;
    request.program = *program;
    if (shell) {
        request.arguments.emplace_back("shell");
    }
    // The command line goes in as one argument, spaces included, so "pm list users" is not split
    // here.
    request.arguments.emplace_back(command);
    if (serial) {
        request.android_serial = std::string(*serial);
    }
    request.no_window = true;

    const auto child = platform::run_child(request);
    if (!child) {
        return not_started(child.error());
    }
    std::string output = output_text(child->standard_output);
    if (child->exit_code == 0) {
        return output;
    }
    // Standard error is used only when standard output is empty after trimming.
    if (!output.empty()) {
        return tl::unexpected(std::move(output));
    }
    return tl::unexpected(output_text(child->standard_error));
}

} // namespace core::sync
