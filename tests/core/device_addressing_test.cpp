/*
 * Twelve worker threads run device scans, package listings and model queries against a fake adb
 * with two devices, while another thread keeps flipping ANDROID_SERIAL between them. The devices
 * differ in model, SDK, users and packages, so a command that lands on the wrong one shows up as a
 * wrong value. Workers only collect mismatch texts under a mutex; the main thread compares the
 * collection with an empty one after it has joined the threads.
 */
#include "core/sync/adb.hpp"
#include "core/sync/discovery.hpp"
#include "core/utils/listing.hpp"
#include "platform/process.hpp"
#include "support/fake_adb.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using core::sync::adb_shell_command;
using test_support::FakeAdb;

// Scans, listings and actions run on several pool workers at once while the scan and the device
// switch rewrite the process-wide ANDROID_SERIAL; every command must still reach the device that
// its caller names.
TEST(DeviceAddressing, ConcurrentCommandsReachTheDeviceTheyName) {
    FakeAdb adb(R"(device A device
device B device
prop A ro.product.brand alpha
prop A ro.product.model One
prop A ro.build.version.sdk 30
user A 0
prop B ro.product.brand beta
prop B ro.product.model Two
prop B ro.build.version.sdk 19
user B 0
user B 10
package A 0 com.a enabled
package B 0 com.b disabled
)");
    // Each scan must equal these records exactly, in scenario order. The second number of a user
    // is its position in the device's list, so user 10 gets index 1.
    const std::vector<core::sync::Phone> phones{
        {"alpha One", 30, {{0, 0}}, "A"},
        {"beta Two", 19, {{0, 0}, {10, 1}}, "B"},
    };
    std::atomic<bool> running{true};
    std::mutex failures_lock;
    std::vector<std::string> failures;
    auto fail = [&](std::string text) {
        const std::lock_guard guard(failures_lock);
        failures.push_back(std::move(text));
    };

    // Stands for the device switch: keeps pointing the process-wide variable elsewhere.
    std::thread switcher([&] {
        for (int i = 0; running; ++i) {
            platform::set_environment_variable("ANDROID_SERIAL", i % 2 ? "A" : "B");
        }
    });
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 12; ++worker) {
        workers.emplace_back([&, worker] {
            for (int round = 0; round < 8; ++round) {
                // Each worker alternates between the devices: worker 3 takes A in round 0 (3, odd)
                // and B in round 1 (4, even).
                const std::string serial = (worker + round) % 2 ? "A" : "B";
                switch (worker % 3) {
                case 0:
                    if (const auto list = core::sync::get_device_list(); list != phones) {
                        fail("scan gave " + testing::PrintToString(list));
                    }
                    break;
                case 1: {
                    const auto rows =
                        core::utils::list_all_system_packages(core::sync::User{0, 0}, {}, serial);
                    // The size check guards rows[0]. Adding 32 turns an ASCII capital into its
                    // small letter, so A (65) expects com.a (97).
                    if (rows.size() != 1 ||
                        rows[0].name != "com." + std::string(1, serial[0] + 32)) {
                        fail("listing of " + serial + " gave " + testing::PrintToString(rows));
                    }
                    break;
                }
                default:
                    if (const auto model =
                            adb_shell_command(true, "getprop ro.product.model", serial);
                        model != (serial == "A" ? "One" : "Two")) {
                        fail("model of " + serial + " was " + model.value_or(model.error()));
                    }
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // Cleared only after the workers are joined, so the variable keeps changing while commands
    // run; without it the join below would never return.
    running = false;
    switcher.join();

    EXPECT_EQ(failures, std::vector<std::string>{});
}

} // namespace
