/*
 * Drives the whole app against the fake adb: a test writes a scenario, starts the app, sends
 * messages and looks at the state, the handled messages and the recorded adb calls. settle() runs
 * the commands that an update returns and hands back the debug texts of the messages handled on
 * the way. Tests of the widgets build a headless Driver from app->view(), press or choose
 * something, and pass the emitted message to the app themselves. A Driver shows the view it was
 * built from, so a later state needs a new one.
 */
#include "core/utils/folders.hpp"
#include "gui/app.hpp"
#include "gui/style/style.hpp"
#include "gui/toolkit/headless.hpp"
#include "gui_app/settle.hpp"
#include "log/log.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "support/fake_adb.hpp"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace message = gui::message;
namespace settings = gui::views::settings;
using core::sync::Phone;
using gui::App;
using gui::Message;
using gui::View;
using logging::Level;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using toolkit::Kind;
using Driver = toolkit::headless::Driver<Message>;

constexpr toolkit::Size window{1050, 800};
// The app passes the shell command as one argument, so a recorded call has exactly these two.
const std::vector<std::string> sdk_query{"shell", "getprop ro.build.version.sdk"};

// One fake phone: serial "sN", model "Brand ModelN", the SDK level, users 0 and `extra_users`.
std::string phone_lines(int n, int sdk, std::vector<int> extra_users = {}) {
    // {0} is the phone's number and {1} its SDK level. The single package belongs to user 0.
    std::string lines = fmt::format("device s{0} device\n"
                                    "prop s{0} ro.product.brand Brand\n"
                                    "prop s{0} ro.product.model Model{0}\n"
                                    "prop s{0} ro.build.version.sdk {1}\n"
                                    "user s{0} 0\n"
                                    "package s{0} 0 com.android.example{0} enabled\n",
                                    n, sdk);
    for (int user : extra_users) {
        lines += fmt::format("user s{} {}\n", n, user);
    }
    return lines;
}

// Phones s1 .. sN, each at the level that `sdk_of` gives it.
std::string phones(int count, auto sdk_of) {
    std::string lines;
    for (int n = 1; n <= count; ++n) {
        lines += phone_lines(n, sdk_of(n));
    }
    return lines;
}

// Gives each test a fake adb, a log capture and an app that start() creates. A scenario has to be
// set before start(), which already scans for devices.
class AppTest : public testing::Test {
protected:
    std::vector<std::string> settle(toolkit::Command<Message> command) {
        return gui_app_test::settle(*app, std::move(command));
    }

    void start() {
        auto [created, command] = App::create();
        app = std::make_unique<App>(std::move(created));
        started = settle(std::move(command));
    }

    // Passes the message to the app and settles what it starts.
    std::vector<std::string> send(Message message) {
        return settle(app->update(std::move(message)));
    }

    // The SDK queries since the last clear, by the serial each addressed.
    std::vector<std::optional<std::string>> sdk_query_serials() const {
        // An empty entry is a call made without ANDROID_SERIAL.
        std::vector<std::optional<std::string>> serials;
        for (const auto& call : adb.calls()) {
            if (call.arguments == sdk_query) {
                serials.push_back(call.serial);
            }
        }
        return serials;
    }

    // Throws if no device is chosen, which fails the test at that point.
    const std::string& chosen_serial() const { return app->selected_device.value().adb_id; }

    // Declared ahead of the app so that it is destroyed after it.
    test_support::FakeAdb adb;
    logging::Capture capture;
    std::unique_ptr<App> app;
    std::vector<std::string> started;
};

TEST_F(AppTest, StartWithoutDevicesChoosesNothingAndLoadsNothing) {
    start();
    // The first scan asks for index 10, the eleventh device, whatever number is attached.
    EXPECT_THAT(started, ElementsAre("Init([])", "LoadDevices(10)"));
    EXPECT_FALSE(app->selected_device);
    EXPECT_FALSE(app->settings_view.phone.multi_user_mode);
    EXPECT_EQ(app->current_view, View::List);
    EXPECT_FALSE(app->list_view.packages_ready);

    Driver driver(app->view(), window);
    EXPECT_EQ(driver.find_all(Kind::Text, "no devices/emulators found").size(), 1U);
    EXPECT_TRUE(driver.find_all(Kind::PickList).empty());
    // With no device to load from, the list page goes on showing its waiting text.
    EXPECT_EQ(driver.find_all(Kind::Text, "Pulling packages from the phone. Please wait...").size(),
              1U);
}

// Which device the start-up scan chooses, and the SDK query that presets multi-user mode.
struct StartCase {
    const char* name;
    int devices;
    std::vector<std::pair<int, int>> levels; // phone number, SDK level; the others are at 30
    std::string chosen;
    bool multi_user;

    // Lets googletest print the case's name in place of its raw bytes.
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

class StartWithDevices : public AppTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartWithDevices, ChoosesTheEleventhOrTheLastAndAsksThatDevice) {
    const StartCase& c = GetParam();
    // Looks the phone up among the exceptions; the others get level 30.
    adb.set_scenario(phones(c.devices, [&](int n) {
        for (const auto& [phone, level] : c.levels) {
            if (phone == n) {
                return level;
            }
        }
        return 30;
    }));
    start();
    EXPECT_EQ(chosen_serial(), c.chosen);
    // The fields are expert, disable and multi-user mode, in this order; only the last depends on
    // the level.
    EXPECT_EQ(app->settings_view.phone, (gui::PhoneSettings{false, false, c.multi_user}));
    // The start's query addresses adb's default device; the choice's query names the device.
    EXPECT_EQ(sdk_query_serials().back(), c.chosen);
    // The app sets the variable in its own process, and the adb calls it starts afterwards inherit
    // it.
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), c.chosen);
    EXPECT_TRUE(app->list_view.packages_ready);
    EXPECT_THAT(started, Contains("AppsAction(LoadPackages)"));
    const auto& device = *app->selected_device;
    // The whole list is compared, so the separator and the device line must each be logged exactly
    // once.
    EXPECT_EQ(capture.messages(Level::Info, logging::targets::gui),
              (std::vector<std::string>{
                  std::string(65, '-'),
                  fmt::format("ANDROID_SDK: {} | PHONE: {}", device.android_sdk, device.model)}));
}

// Multi-user mode is on from level 22. The cases give the chosen phone and its neighbours
// different levels, so asking the wrong one would show: with twelve phones and only s12 at 21, the
// choice of s11 still turns the mode on. Index 10 with three phones falls back to the last, s3.
INSTANTIATE_TEST_SUITE_P(
    Scans, StartWithDevices,
    testing::Values(StartCase{"OneAt21", 1, {{1, 21}}, "s1", false},
                    StartCase{"OneAt22", 1, {{1, 22}}, "s1", true},
                    StartCase{"ThreeTheLast", 3, {{1, 21}, {2, 21}}, "s3", true},
                    StartCase{"TwelveTheEleventhAt21", 12, {{11, 21}}, "s11", false},
                    StartCase{"TwelveTheEleventhAt30", 12, {{12, 21}}, "s11", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, StartWithoutDevicesAsksAdbsDefaultDeviceAndFallsBackToLevelZero) {
    start();
    // Both queries go out without a serial, since the choice finds no device to name.
    EXPECT_EQ(sdk_query_serials(),
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
}

TEST_F(AppTest, RefreshWithTheSameDevicesChoosesTheSameOneAndResetsTheModes) {
    // s2 alone is at 23, high enough for disable mode, which level 22 refuses. The start picks s3,
    // so s2 has to be chosen by hand.
    adb.set_scenario(phones(3, [](int n) { return n == 2 ? 23 : 21; }));
    start();
    send(message::DeviceSelected{app->devices[1]});
    send(message::SettingsAction{settings::ExpertMode{true}});
    send(message::SettingsAction{settings::DisableMode{true}});
    send(message::SettingsAction{settings::MultiUserMode{false}});
    // Makes sure that all three modes differ from what the refresh should restore; otherwise the
    // check below would prove nothing.
    ASSERT_EQ(app->settings_view.phone, (gui::PhoneSettings{true, true, false}));

    const auto handled = send(message::RefreshButtonPressed{});
    EXPECT_EQ(handled.at(0), "AppsAction(Nothing)");
    // The refresh looks up the device chosen before and asks for its zero-based index, 1 for s2.
    EXPECT_THAT(handled, Contains("LoadDevices(1)"));
    EXPECT_EQ(chosen_serial(), "s2");
    // Expert and disable mode go off. Multi-user mode comes back on from the level of s2; s1 or
    // s3, at 21, would have left it off.
    EXPECT_EQ(app->settings_view.phone, (gui::PhoneSettings{false, false, true}));
    EXPECT_TRUE(app->list_view.packages_ready);
}

TEST_F(AppTest, RefreshAfterAUserWasAddedChoosesTheFirstDevice) {
    adb.set_scenario(phones(3, [](int) { return 30; }));
    start();
    send(message::DeviceSelected{app->devices[1]});
    // User 10 makes s2 differ from the phone that was chosen, so the refresh does not find it
    // again and takes index 0.
    adb.set_scenario(phone_lines(1, 30) + phone_lines(2, 30, {10}) + phone_lines(3, 30));
    EXPECT_THAT(send(message::RefreshButtonPressed{}), Contains("LoadDevices(0)"));
    EXPECT_EQ(chosen_serial(), "s1");
    EXPECT_EQ(app->devices[1].user_list.size(), 2U);
}

TEST_F(AppTest, RefreshThatFindsNoDeviceLeavesNoneChosenAndTheListWaiting) {
    adb.set_scenario(phones(1, [](int) { return 30; }));
    start();
    const auto rows = app->list_view.rows_by_user;
    // An empty scenario has no devices, as if the phone had been unplugged.
    adb.set_scenario("");
    send(message::RefreshButtonPressed{});
    EXPECT_FALSE(app->selected_device);
    EXPECT_FALSE(app->list_view.packages_ready);
    // The old rows are still held; packages_ready is what tells the view not to show them as
    // current.
    EXPECT_EQ(app->list_view.rows_by_user, rows);
}

TEST_F(AppTest, ChoosingADeviceInThePickListLoadsItAndKeepsTheModes) {
    adb.set_scenario(phones(3, [](int) { return 30; }));
    start();
    send(message::SettingsAction{settings::ExpertMode{true}});
    Driver driver(app->view(), window);
    // The list is found by the label it shows, the phone that the start chose, which is the last
    // of three.
    const auto picker = driver.find(Kind::PickList, "Brand Model3");
    driver.choose(picker, "Brand Model1");
    ASSERT_EQ(driver.messages().size(), 1U);
    EXPECT_EQ(gui::debug_text(driver.messages().front()),
              "DeviceSelected(" + core::sync::debug_text(app->devices[0]) + ")");

    // Starts from another page, so that the return to the list can be seen.
    app->current_view = View::Settings;
    // Drops the queries made by the start, so that the check for none covers the choice alone.
    adb.clear_calls();
    const auto handled = send(driver.messages().front());
    EXPECT_EQ(chosen_serial(), "s1");
    EXPECT_EQ(app->current_view, View::List);
    EXPECT_TRUE(app->settings_view.phone.expert_mode);
    // A choice by hand asks for no SDK level, in contrast to a scan, and leaves the modes as the
    // user set them.
    EXPECT_TRUE(sdk_query_serials().empty());
    EXPECT_EQ(handled.at(0), "AppsAction(LoadPackages)");
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), "s1");
}

TEST_F(AppTest, PageButtonsSwitchThePageAndRefreshAsksForAScan) {
    start();
    // Builds a driver from the current view, presses, feeds the message back and returns a driver
    // for the page that results.
    const auto press = [&](const char* label) {
        Driver driver(app->view(), window);
        driver.press(driver.find(Kind::Button, label));
        EXPECT_EQ(driver.messages().size(), 1U) << label;
        for (auto& emitted : driver.take_messages()) {
            // Changing the page starts no background work.
            EXPECT_TRUE(app->update(std::move(emitted)).is_none()) << label;
        }
        return Driver(app->view(), window);
    };
    EXPECT_EQ(press("About").find_all(Kind::Button, "Github page").size(), 1U);
    EXPECT_EQ(app->current_view, View::About);
    EXPECT_EQ(press("Settings").find_all(Kind::Text, "General").size(), 1U);
    EXPECT_EQ(app->current_view, View::Settings);
    press("Apps");
    EXPECT_EQ(app->current_view, View::List);

    Driver driver(app->view(), window);
    driver.press(driver.find(Kind::Button, "\xEE\xA4\x80"));
    ASSERT_EQ(driver.messages().size(), 1U);
    EXPECT_EQ(gui::debug_text(driver.messages().front()), "RefreshButtonPressed");
    // The refresh yields two commands. They are not run here, so only the direct effect of the
    // message is checked.
    EXPECT_EQ(app->update(driver.messages().front()).size(), 2U);
    EXPECT_EQ(app->current_view, View::List);
}

TEST_F(AppTest, NavigationBarOrdersItsWidgetsAndShowsThePlaceholderWhileAChoiceIsPending) {
    adb.set_scenario(phones(1, [](int) { return 30; }));
    // Created by hand, because start() would settle every command and the pending state would be
    // over.
    auto [created, command] = App::create();
    app = std::make_unique<App>(std::move(created));
    // The scan has finished; the choice has not arrived yet.
    auto futures = std::move(command).into_futures();
    ASSERT_EQ(futures.size(), 1U);
    // Runs the scan and hands its message to the app. The command that update returns is dropped,
    // and so the choice never arrives.
    app->update(futures.front()());
    Driver driver(app->view(), window);
    const auto picker = driver.find(Kind::PickList, "fetching devices...");
    const auto refresh = driver.find(Kind::Button, "\xEE\xA4\x80");
    const auto version = driver.find(Kind::Text, "0.4.1");
    const auto settings_button = driver.find(Kind::Button, "Settings");
    // Positions are compared pairwise from left to right: refresh, device list, version.
    EXPECT_LT(driver.bounds(refresh).x, driver.bounds(picker).x);
    EXPECT_LT(driver.bounds(picker).x, driver.bounds(version).x);
    EXPECT_LT(driver.bounds(driver.find(Kind::Button, "Apps")).x,
              driver.bounds(driver.find(Kind::Button, "About")).x);
    // The spacer pushes the version and the page buttons to the right end.
    const auto right = driver.bounds(settings_button);
    // The last button ends 10 short of the window's width, at 1040 of 1050.
    EXPECT_EQ(right.x + right.width, window.width - 10);
}

struct SettingsCase {
    int sdk;
    bool changes;
};

class SettingsThroughTheApp : public AppTest, public testing::WithParamInterface<SettingsCase> {};

// The checkbox sends its message at either level; it is the update that decides. Below the limit
// it leaves the mode off and logs nothing.
TEST_P(SettingsThroughTheApp, DisableModeToggleDependsOnTheChosenDevicesLevel) {
    adb.set_scenario(phone_lines(1, GetParam().sdk));
    start();
    send(message::SettingsPressed{});
    Driver driver(app->view(), window);
    driver.toggle(
        driver.find(Kind::Checkbox, "Clear and disable packages instead of uninstalling them"));
    ASSERT_EQ(driver.messages().size(), 1U);
    EXPECT_EQ(gui::debug_text(driver.messages().front()), "SettingsAction(DisableMode(true))");
    // Opened after the start, right before the update, so the expected list holds nothing from
    // earlier.
    const logging::Capture settings_log;
    EXPECT_TRUE(app->update(driver.messages().front()).is_none());
    EXPECT_EQ(app->settings_view.phone.disable_mode, GetParam().changes);
    EXPECT_EQ(settings_log.messages(Level::Info, logging::targets::settings),
              GetParam().changes ? std::vector<std::string>{"Disable mode enabled"}
                                 : std::vector<std::string>{});
}

// The two levels on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Levels, SettingsThroughTheApp,
                         testing::Values(SettingsCase{22, false}, SettingsCase{23, true}));

TEST_F(AppTest, ThemeChoiceRewritesTheSettingsFileAndRecoloursTheWindow) {
    start();
    send(message::SettingsPressed{});
    Driver driver(app->view(), window);
    driver.choose(driver.find(Kind::PickList, "Lupin"), "Light");
    ASSERT_EQ(driver.messages().size(), 1U);
    EXPECT_TRUE(app->update(driver.messages().front()).is_none());
    // The file is compared whole: the theme is its only line.
    EXPECT_EQ(test_support::read_file(core::utils::config_file()), "theme = \"Light\"\n");

    // The first driver still holds the view in the old colours.
    Driver rebuilt(app->view(), window);
    // The navigation bar is the first container in the tree.
    const auto bar = rebuilt.find_all(Kind::Container).at(0);
    EXPECT_EQ(rebuilt.node(bar).as<toolkit::ContainerData>().sheet->style(),
              gui::style::NavigationContainer(core::theme::Theme::light().palette).style());
    // The choice has gone into the settings file, so Lupin is applied again before the test ends.
    app->update(message::SettingsAction{settings::ApplyTheme{core::theme::Theme::lupin()}});
}

TEST_F(AppTest, LocateTheLogfilesOpensTheCacheFolder) {
    // The ASSERT inside leaves only this lambda, not the test, so the waiting below runs even
    // then, up to the deadline.
    const auto press_locate = [&] {
        start();
        send(message::AboutPressed{});
        Driver driver(app->view(), window);
        driver.press(driver.find(Kind::Button, "Locate the logfiles"));
        ASSERT_EQ(driver.messages().size(), 1U);
        EXPECT_TRUE(app->update(driver.messages().front()).is_none());
    };
    // The opener is a separate process that the update does not wait for, so the test polls for
    // its trace. On Windows one deadline covers both loops.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
#ifdef _WIN32
    // The opener is looked for in the program's own folder first: there the fake adb stands in
    // for Explorer and records its call among the others.
    const auto opener = platform::own_executable_folder().value() / "explorer.exe";
    std::filesystem::remove(opener); // left by an interrupted run
    test_support::install_program(test_support::fake_adb_program(), opener);
    const std::vector<std::string> folder{platform::path_text(core::utils::cache_dir())};
    // Matches the call whose only argument is the folder, as adb calls land in the same log.
    const auto opened = [&] {
        const auto calls = adb.calls();
        return std::any_of(calls.begin(), calls.end(), [&](const test_support::AdbCall& call) {
            return call.arguments == folder;
        });
    };
    press_locate();
    while (!opened() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(opened()) << folder.front();
    // Windows keeps a running program's file; the opener ends soon after its call.
    std::error_code error;
    // remove returns false without an error once the file is gone, which ends the loop; only a
    // real error, such as a program still running, is tried again.
    while (!std::filesystem::remove(opener, error) && error &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    const auto arguments = adb.bin() / "opened";
    // The script writes to a temporary name and then moves the file, so once `opened` exists its
    // content is complete. mv is called by its full path, so it does not depend on PATH.
    test_support::write_executable(adb.bin() / "xdg-open",
                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.string() +
                                       ".tmp'\n/bin/mv '" + arguments.string() + ".tmp' '" +
                                       arguments.string() + "'\n");
    press_locate();
    while (!std::filesystem::exists(arguments) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // printf puts each argument on a line of its own, so a second argument would show as an extra
    // line.
    EXPECT_EQ(test_support::read_file(arguments), core::utils::cache_dir().string() + "\n");
#endif
}

TEST(AppState, TitleThemeNamesAndDebugTexts) {
    EXPECT_EQ(App{}.title(), "Korvale");
    // Names match exactly, case and blanks included; anything else, even an empty name, gives
    // Lupin.
    for (const auto& [name, theme] :
         std::vector<std::pair<std::string, std::string>>{{"Dark", "Dark"},
                                                          {"Light", "Light"},
                                                          {"Lupin", "Lupin"},
                                                          {"dark", "Lupin"},
                                                          {"Dark ", "Lupin"},
                                                          {"", "Lupin"}}) {
        EXPECT_EQ(gui::theme_named(name).name, theme) << name;
    }
    EXPECT_EQ(gui::debug_text(Message(message::LoadDevices{3})), "LoadDevices(3)");
    // Debug texts quote strings and nest the fields of each phone and user. The settle() results
    // are compared with texts of this form, so a change here reaches the other tests.
    EXPECT_EQ(gui::debug_text(Message(message::Init{{Phone{"A B", 30, {{0, 0}}, "s1"}}})),
              "Init([Phone { model: \"A B\", android_sdk: 30, user_list: [User { id: 0, index: 0 "
              "}], adb_id: \"s1\" }])");
    EXPECT_EQ(gui::debug_text(Message(message::LoadDeviceList{})), "LoadDeviceList([])");
    EXPECT_EQ(gui::debug_text(Message(message::SettingsAction{settings::ExpertMode{false}})),
              "SettingsAction(ExpertMode(false))");
    EXPECT_EQ(gui::debug_text(Message(message::AboutAction{{"/tmp/kvl"}})),
              "AboutAction(UrlPressed(\"/tmp/kvl\"))");
}

} // namespace
