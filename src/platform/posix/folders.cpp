/*
 * Finds the user's configuration and cache folders: the XDG variable first, then the home folder
 * from HOME or, failing that, the password database. Nothing is created or checked for existence.
 */
#include "platform/folders.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The XDG rules ignore an empty or relative value as if it were not set.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails here too, as its first character is the terminating zero.
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> home_folder() {
    if (auto home = absolute_variable("HOME")) {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error for getpwuid_r: it returns 0 and leaves the result null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    // The entry's text lives in the local buffer, so the path copies it.
    return std::filesystem::path(found->pw_dir);
}

} // namespace

std::optional<std::filesystem::path> known_folder(KnownFolder folder) {
    const bool roaming = folder == KnownFolder::RoamingAppData;
    if (auto own = absolute_variable(roaming ? "XDG_CONFIG_HOME" : "XDG_CACHE_HOME")) {
        return own;
    }
    auto home = home_folder();
    if (!home) {
        return std::nullopt;
    }
    return *home / (roaming ? ".config" : ".cache");
}

} // namespace platform
