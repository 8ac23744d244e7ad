#pragma once

#include <filesystem>
#include <optional>

namespace platform {

enum class KnownFolder {
    RoamingAppData, // $XDG_CONFIG_HOME, else ~/.config
    LocalAppData,   // $XDG_CACHE_HOME, else ~/.cache
};

// The user's folder of that kind, or nothing when it cannot be resolved.
std::optional<std::filesystem::path> known_folder(KnownFolder folder);

} // namespace platform
