#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// glibc's environment may not be changed while another thread reads it, so every write and every
// copy made for a child goes through this one lock.
std::mutex& environment_lock();

// A copy of the whole process environment as "NAME=value" entries, taken under the lock. With a
// serial, ANDROID_SERIAL holds it in the copy, replacing any inherited value.
std::vector<std::string> environment_snapshot(const std::optional<std::string>& android_serial);

} // namespace platform::posix
