#pragma once

#include <optional>
#include <string>

namespace platform::win32 {

// The process environment as a block for CreateProcessW ("NAME=value" entries, each ended by a
// zero, and one zero more), copied under the lock that every change of the environment takes.
// With a serial, ANDROID_SERIAL holds it in the copy, replacing any inherited value.
std::wstring environment_block(const std::optional<std::string>& android_serial);

} // namespace platform::win32
