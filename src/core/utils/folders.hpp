#pragma once

#include <filesystem>
#include <optional>

namespace core::utils {

// The folder "kvl" inside a resolved known folder, created with any missing parents. Stops the
// program when the known folder could not be resolved or the folder cannot be created
// ("Can't create cache directory: <system error>" on standard error, then abort).
std::filesystem::path setup_kvl_dir(const std::optional<std::filesystem::path>& known_folder);

// The builders: each call does the work again. The accessors below call them once.
std::filesystem::path build_config_dir();
std::filesystem::path build_cache_dir();
std::filesystem::path build_config_file(); // nothing is created on disk

// CONFIG_DIR, CACHE_DIR, CONFIG_FILE: built on first use, once, safely against other threads.
const std::filesystem::path& config_dir();
const std::filesystem::path& cache_dir();
const std::filesystem::path& config_file();

void init_config_dir();
void init_cache_dir();
void init_config_file();

} // namespace core::utils
