/*
 * Resolves the per-user configuration and cache folders and the path of the settings file, keeping
 * the results in function-local statics. The accessors run their builder on first use, so a folder
 * that can't be found or created ends the process at that first call. The settings file path is
 * built from the config folder accessor, so asking for it also creates that folder.
 */
#include "core/utils/folders.hpp"

#include "core/utils/stop.hpp"
#include "platform/folders.hpp"

#include <fmt/format.h>
#include <system_error>

namespace core::utils {

std::filesystem::path setup_kvl_dir(const std::optional<std::filesystem::path>& known_folder) {
    if (!known_folder) {
        stop_before_main("Can't find the user's application data folder");
    }
    std::filesystem::path folder = *known_folder / "kvl";
    std::error_code error;
    // A folder that already exists is no error here, so later starts pass straight through.
    std::filesystem::create_directories(folder, error);
    if (error) {
        stop_before_main(fmt::format("Can't create cache directory: {}", error.message()));
    }
    return folder;
}

std::filesystem::path build_config_dir() {
    return setup_kvl_dir(platform::known_folder(platform::KnownFolder::RoamingAppData));
}

std::filesystem::path build_cache_dir() {
    return setup_kvl_dir(platform::known_folder(platform::KnownFolder::LocalAppData));
}

std::filesystem::path build_config_file() {
    return config_dir() / "config.toml";
}

const std::filesystem::path& config_dir() {
    static const std::filesystem::path value = build_config_dir();
    return value;
}

const std::filesystem::path& cache_dir() {
    static const std::filesystem::path value = build_cache_dir();
    return value;
}

const std::filesystem::path& config_file() {
    static const std::filesystem::path value = build_config_file();
    return value;
}

void init_config_dir() {
    (void)config_dir();
}
void init_cache_dir() {
    (void)cache_dir();
}
void init_config_file() {
    (void)config_file();
}

} // namespace core::utils
