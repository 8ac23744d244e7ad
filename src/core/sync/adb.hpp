#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace core::sync {

// Either adb's standard output with trailing white space removed, or an error text.
using AdbResult = tl::expected<std::string, std::string>;

// Runs adb with one command: "shell" and the command line when `shell` is true, the command alone
// otherwise. With a serial, the child addresses that device through its own environment copy;
// without one, it addresses whatever the process-wide ANDROID_SERIAL names when it starts.
AdbResult adb_shell_command(bool shell, std::string_view command,
                            std::optional<std::string_view> serial = std::nullopt);

} // namespace core::sync
