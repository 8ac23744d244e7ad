/*
 * Checks how the scan turns adb's answers into phone records, and how the SDK query parses its
 * answer. Scenario text feeds a fake adb, and the tests then compare the returned records, the
 * commands adb received, the logged warnings and the value left in ANDROID_SERIAL. Failures are
 * covered at two levels: a failed device query gives an empty list, while a failed query on one
 * device still gives a record with fallback values.
 */
#include "core/sync/discovery.hpp"
#include "log/log.hpp"
#include "platform/process.hpp"
#include "support/fake_adb.hpp"

#include <gtest/gtest.h>

namespace {

using core::sync::get_device_list;
using core::sync::get_phone_sdk;
using core::sync::Phone;
using core::sync::User;
using logging::Level;
using test_support::AdbCall;
using test_support::FakeAdb;

// Narrows the capture to warnings of the sync target, so records of other levels or targets don't
// disturb the exact comparisons.
std::vector<std::string> warnings(const logging::Capture& capture) {
    return capture.messages(Level::Warn, logging::targets::sync);
}

TEST(DeviceList, ScansEveryReadyDeviceInOrder) {
    FakeAdb adb(R"(device R58M device
device 192.168.1.5:5555 device
device OFF1 offline
device NOAUTH unauthorized
prop R58M ro.product.brand  samsung
prop R58M ro.product.model SM-G991B
prop R58M ro.build.version.sdk 33
user R58M 0
user R58M 10
prop 192.168.1.5:5555 ro.product.brand google
prop 192.168.1.5:5555 ro.product.model Pixel 7
prop 192.168.1.5:5555 ro.build.version.sdk 30
user 192.168.1.5:5555 0
)");
    // The offline and unauthorized devices must be absent. The model joins brand and model with
    // one blank, and the extra blank before samsung in the scenario is gone.
    const std::vector<Phone> expected{
        {"samsung SM-G991B", 33, {User{0, 0}, User{10, 1}}, "R58M"},
        {"google Pixel 7", 30, {User{0, 0}}, "192.168.1.5:5555"},
    };
    EXPECT_EQ(get_device_list(), expected);
    // A scan has a side effect: the variable is left naming the last ready device.
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), "192.168.1.5:5555");

    std::vector<AdbCall> queries;
    for (const std::string serial : {"R58M", "192.168.1.5:5555"}) {
        for (const char* line : {"getprop ro.product.brand", "getprop ro.product.model",
                                 "getprop ro.build.version.sdk", "pm list users"}) {
            queries.push_back({serial, {"shell", line}});
        }
    }
    auto calls = adb.calls();
    ASSERT_FALSE(calls.empty());
    // The device query itself names no serial. It is taken off so that the rest can be compared as
    // four queries per device, one device after the other.
    EXPECT_EQ(calls.front(), (AdbCall{std::nullopt, {"devices"}}));
    calls.erase(calls.begin());
    EXPECT_EQ(calls, queries);
}

TEST(DeviceList, MissingAdbGivesNoDevice) {
    FakeAdb adb;
    adb.environment().set("PATH", (adb.bin() / "missing").string());
    logging::Capture capture;
    EXPECT_TRUE(get_device_list().empty());
    EXPECT_EQ(warnings(capture),
              std::vector<std::string>{"get_device_list() -> ADB was not found"});
}

TEST(DeviceList, FailedDeviceQueryIsWarnedAbout) {
    FakeAdb adb("answer * devices\nexit 1\nstderr * daemon not running\\n\n");
    logging::Capture capture;
    EXPECT_TRUE(get_device_list().empty());
    // The line break at the end of the error text is trimmed before it is logged.
    EXPECT_EQ(warnings(capture),
              std::vector<std::string>{"get_device_list() -> * daemon not running"});
}

TEST(DeviceList, NoReadyDeviceQueriesNothingAndKeepsTheSerial) {
    FakeAdb adb("device OFF1 offline\n");
    adb.environment().set("ANDROID_SERIAL", "inherited");
    EXPECT_TRUE(get_device_list().empty());
    // The single call is the device query; with no ready device nothing further is asked, and the
    // inherited serial stays.
    EXPECT_EQ(adb.calls().size(), 1U);
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), "inherited");
}

TEST(DeviceList, RepeatedSerialGivesTwoRecords) {
    // The fixed answer lists one serial twice, while the device line still lets the property
    // queries succeed. The scan doesn't merge duplicates.
    FakeAdb adb(
        "answer * devices\nstdout List of devices attached\\nR58M\\tdevice\\nR58M\\tdevice\\n"
        "\ndevice R58M device\nprop R58M ro.product.brand b\nprop R58M ro.product.model m\n");
    const auto phones = get_device_list();
    ASSERT_EQ(phones.size(), 2U);
    EXPECT_EQ(phones[0], phones[1]);
    EXPECT_EQ(phones[0].model, "b m");
}

TEST(DeviceList, FailedQueriesFillInTheirFallbacks) {
    FakeAdb adb(R"(device GONE device
device ODD device
answer * shell getprop ro.product.brand
exit 1
stderr adb: device offline\n
answer GONE shell getprop ro.product.model
exit 1
stderr adb: no devices/emulators found\n
answer ODD shell getprop ro.product.model
exit 1
stdout Failure: strange\n
answer * shell getprop ro.build.version.sdk
exit 1
answer * shell pm list users
exit 1
)");
    testing::internal::CaptureStdout();
    const auto phones = get_device_list();
    const std::string standard_output = testing::internal::GetCapturedStdout();
    // A failed brand query leaves the brand empty, which explains the leading blank. A failed
    // model query puts its error text in the model, without "adb: " for GONE, and prints the full
    // text to standard output; the brand's error is not printed. SDK falls back to 0 and the users
    // to an empty list.
    const std::vector<Phone> expected{
        {" no devices/emulators found", 0, {}, "GONE"},
        {" Failure: strange", 0, {}, "ODD"},
    };
    EXPECT_EQ(phones, expected);
    EXPECT_EQ(standard_output, "ERROR: adb: no devices/emulators found\nERROR: Failure: strange\n");
}

TEST(DeviceList, UserListTakesEveryBraceWithDigits) {
    FakeAdb adb(R"(device R58M device
answer * shell pm list users
stdout Users:\n\tUserInfo{0:Owner:13} running\n{99999 too big}{10:Work:30}{x}{007}\n
)");
    const auto phones = get_device_list();
    ASSERT_EQ(phones.size(), 1U);
    // {0:Owner:13} gives user 0 and {10:Work:30} user 10. {99999 too big} and {x} give no user and
    // use up no index, so {007} becomes user 7 with index 2.
    EXPECT_EQ(phones[0].user_list, (std::vector<User>{{0, 0}, {10, 1}, {7, 2}}));

    adb.set_scenario("device R58M device\nanswer * shell pm list users\nstdout Users:\\n\n");
    EXPECT_TRUE(get_device_list().at(0).user_list.empty());
}

TEST(PhoneSdk, ReadsAnUnsignedByteElseZero) {
    struct Case {
        const char* answer;
        std::uint8_t sdk;
    };
    // The whole answer must be a number from 0 to 255; one plus sign and leading zeros are
    // accepted. Blanks, letters, a minus or a larger value give 0, so a caller can't tell a
    // failure from a real 0.
    const Case cases[] = {
        {"30", 30},
        {"+30", 30},
        {"030", 30},
        {"0", 0},
        {"255", 255},
        {"256", 0},
        {"", 0},
        {"-1", 0},
        {"3 0", 0},
        {"30a", 0},
        {"++30", 0},
        {" 30", 0},
        {"99999999999999999999", 0},
    };
    FakeAdb adb;
    for (const Case& c : cases) {
        adb.set_scenario(std::string("device A device\nprop A ro.build.version.sdk ") + c.answer +
                         "\n");
        EXPECT_EQ(get_phone_sdk("A"), c.sdk) << c.answer;
    }
}

TEST(PhoneSdk, WithoutSerialAddressesTheProcessWideDevice) {
    FakeAdb adb("device A device\ndevice B device\nprop A ro.build.version.sdk 30\n"
                "prop B ro.build.version.sdk 19\n");
    EXPECT_EQ(get_phone_sdk(), 0); // two devices and none named
    adb.environment().set("ANDROID_SERIAL", "B");
    EXPECT_EQ(get_phone_sdk(), 19);
    // A named serial wins over the variable, which still says B.
    EXPECT_EQ(get_phone_sdk("A"), 30);
}

} // namespace
