#include "core/utils/startup.hpp"

#include "core/sync/regexes.hpp"
#include "core/utils/folders.hpp"

#include <atomic>

namespace core::utils {

namespace {

std::atomic<bool> all_built{false};

} // namespace

void run_startup_sequence() {
    init_config_dir();
    init_cache_dir();
    // SETTINGS is built here (init_settings); its loader builds CONFIG_FILE on the spot.
    // PACKAGE_CATALOGUE is built here (core::kvl_lists::init_package_catalogue).
    init_config_file();
    core::sync::init_device_line_regex();
    core::sync::init_user_id_regex();
    all_built.store(true, std::memory_order_release);
}

bool startup_values_built() {
    return all_built.load(std::memory_order_acquire);
}

} // namespace core::utils
