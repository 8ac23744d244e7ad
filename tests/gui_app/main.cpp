// The settings file and the cache folder are built once per process, on first use: point them at
// a temporary folder before any test runs. On Windows they stay in the user's known folders, which
// tests/gui_app/CMakeLists.txt empties in a Wine prefix of this binary's own.
#include "core/config/config.hpp"
#include "platform/process.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const test_support::TempFolder home;
    platform::set_environment_variable("XDG_CONFIG_HOME", (home.path() / "config").string());
    platform::set_environment_variable("XDG_CACHE_HOME", (home.path() / "cache").string());
    // The settings are read once, as the program reads them at its start: before any test rewrites
    // the file, whichever order the tests run in (a Windows build runs them in another).
    core::config::init_settings();
    return RUN_ALL_TESTS();
}
