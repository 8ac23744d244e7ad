/*
 * Reads, changes and copies the process environment under one mutex, and hands out copies so that
 * nothing points into the environment once the lock is released.
 */
#include "platform/posix/environment_lock.hpp"
#include "platform/process.hpp"

#include <cstdlib>
#include <string_view>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace platform {

namespace posix {

std::mutex& environment_lock() {
    // Built on first use, so even a static initialiser in another file can take the lock.
    static std::mutex lock;
    return lock;
}

std::vector<std::string> environment_snapshot(const std::optional<std::string>& android_serial) {
    constexpr std::string_view serial_prefix = "ANDROID_SERIAL=";
    std::vector<std::string> entries;
    {
        const std::lock_guard guard(environment_lock());
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            // The inherited serial is left out only when a new one replaces it; otherwise it is
            // copied like the rest.
            if (!android_serial || !text.starts_with(serial_prefix)) {
                entries.emplace_back(text);
            }
        }
    }
    if (android_serial) {
        // Touches only the copy, so the lock is no longer needed.
        entries.push_back(std::string(serial_prefix) + *android_serial);
    }
    return entries;
}

} // namespace posix

void set_environment_variable(const std::string& name, const std::string& value) {
    const std::lock_guard guard(posix::environment_lock());
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unset_environment_variable(const std::string& name) {
    const std::lock_guard guard(posix::environment_lock());
    ::unsetenv(name.c_str());
}

std::optional<std::string> environment_variable(const std::string& name) {
    const std::lock_guard guard(posix::environment_lock());
    const char* value = ::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    // Copied while the lock is held, because a later change to the variable may invalidate the
    // pointer.
    return std::string(value);
}

} // namespace platform
