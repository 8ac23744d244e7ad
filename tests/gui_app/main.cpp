// The settings file and the cache folder are built once per process, on first use: point them at
// a temporary folder before any test runs.
#include "platform/process.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const test_support::TempFolder home;
    platform::set_environment_variable("XDG_CONFIG_HOME", (home.path() / "config").string());
    platform::set_environment_variable("XDG_CACHE_HOME", (home.path() / "cache").string());
    return RUN_ALL_TESTS();
}
