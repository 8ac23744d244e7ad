#include "core/utils/startup.hpp"

#include "core/config/config.hpp"
#include "core/kvl_lists/catalogue.hpp"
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
    // The settings loader needs CONFIG_FILE and builds it on the spot.
    core::config::init_settings();
    core::kvl_lists::init_package_catalogue();
    init_config_file();
    core::sync::init_device_line_regex();
    core::sync::init_user_id_regex();
    all_built.store(true, std::memory_order_release);
}

bool startup_values_built() {
    return all_built.load(std::memory_order_acquire);
}

} // namespace core::utils
