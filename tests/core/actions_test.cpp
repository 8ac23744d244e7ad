/*
 * Checks the shell command lines that are built to change a package's state. The small builders
 * below make a package, a phone and settings, and the tests compare the resulting lines as whole
 * lists, so the order of commands counts as well as their text. The table test strips user and
 * package name to look at the commands alone; later tests check the users and the names that the
 * builder refuses.
 */
#include "core/sync/actions.hpp"
#include "log/log.hpp"

#include <gtest/gtest.h>

namespace {

using core::kvl_lists::PackageState;
using core::sync::build_action_commands;
using core::sync::build_command_lines;
using core::sync::Phone;
using core::sync::User;
using Lines = std::vector<std::string>;

constexpr auto Enabled = PackageState::Enabled;
constexpr auto Uninstalled = PackageState::Uninstalled;
constexpr auto Disabled = PackageState::Disabled;
constexpr auto All = PackageState::All;

// The default name has no blank in it, which the stripping in commands() depends on.
gui::PackageRow row(PackageState state, std::string name = "com.android.chrome") {
    gui::PackageRow package;
    package.name = std::move(name);
    package.state = state;
    return package;
}

// The default phone has two users, with ids 0 and 10; pass {} for a phone that reported none.
Phone phone(std::uint8_t sdk, std::vector<User> users = {{0, 0}, {10, 1}}) {
    return Phone{"google Pixel", sdk, std::move(users), "R58M"};
}

// Reduces each built line to its command: "pm hide --user 0 com.android.chrome" loses " --user 0",
// then everything from the last blank on, and leaves "pm hide".
Lines commands(PackageState state, std::uint8_t sdk, bool disable_mode) {
    // No user in the lines: the SDK levels below 21 name none, so only the commands show.
    Lines lines = build_action_commands(User{0, 0}, row(state), phone(sdk),
                                        gui::PhoneSettings{false, disable_mode, false});
    for (std::string& line : lines) {
        const std::string user = " --user 0";
        // Lines for low SDK levels may have no user part, so a miss is normal and leaves the line
        // as it is.
        if (const auto at = line.find(user); at != std::string::npos) {
            line.erase(at, user.size());
        }
        line.erase(line.rfind(' '));
    }
    return lines;
}

TEST(ActionCommands, EveryCellOfTheTable) {
    // Each Lines member is the expected answer for one range of SDK levels; the loops below try
    // the edges of every range.
    struct Case {
        PackageState state;
        bool disable_mode;
        Lines from_23;
        Lines at_21_22;
        Lines at_19_20;
        Lines to_18;
    };
    // disable_mode makes a difference in one cell, Enabled from SDK 23 on. The other pairs of rows
    // are equal on purpose of the check: the flag must not leak into them. An empty list means
    // that no command is built.
    const Case cases[] = {
        {Enabled,
         true,
         {"pm disable-user", "am force-stop", "pm clear"},
         {"pm hide", "pm clear"},
         {"pm block", "pm clear"},
         {"pm uninstall"}},
        {Enabled,
         false,
         {"pm uninstall"},
         {"pm hide", "pm clear"},
         {"pm block", "pm clear"},
         {"pm uninstall"}},
        {Uninstalled,
         false,
         {"cmd package install-existing"},
         {"pm unhide"},
         {"pm unblock", "pm clear"},
         {}},
        {Uninstalled,
         true,
         {"cmd package install-existing"},
         {"pm unhide"},
         {"pm unblock", "pm clear"},
         {}},
        {Disabled, false, {"pm enable"}, {"pm enable"}, {"pm enable"}, {"pm enable"}},
        {Disabled, true, {"pm enable"}, {"pm enable"}, {"pm enable"}, {"pm enable"}},
        {All, false, {}, {}, {}, {}},
        {All, true, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " disable_mode " << c.disable_mode);
        // 255 is the largest value the SDK type can hold. The level is printed through int because
        // a std::uint8_t would be streamed as a character.
        for (std::uint8_t sdk : {23, 30, 255}) {
            EXPECT_EQ(commands(c.state, sdk, c.disable_mode), c.from_23) << int(sdk);
        }
        for (std::uint8_t sdk : {21, 22}) {
            EXPECT_EQ(commands(c.state, sdk, c.disable_mode), c.at_21_22) << int(sdk);
        }
        for (std::uint8_t sdk : {19, 20}) {
            EXPECT_EQ(commands(c.state, sdk, c.disable_mode), c.at_19_20) << int(sdk);
        }
        for (std::uint8_t sdk : {0, 1, 18}) {
            EXPECT_EQ(commands(c.state, sdk, c.disable_mode), c.to_18) << int(sdk);
        }
    }
}

// The phone has users 0 and 10, and 10 is the chosen one. With single the commands go to the
// chosen user; with multi they go to each user of the phone, and one user's commands are finished
// before the next user's begin.
TEST(ActionCommands, TargetUsers) {
    const User chosen{10, 1};
    const gui::PhoneSettings single{false, false, false};
    const gui::PhoneSettings multi{false, true, true};
    EXPECT_EQ(
        build_action_commands(chosen, row(Enabled), phone(21), single),
        (Lines{"pm hide --user 10 com.android.chrome", "pm clear --user 10 com.android.chrome"}));
    // SDK 20 leaves out --user although user 10 was chosen, while SDK 21 just above names it.
    EXPECT_EQ(build_action_commands(chosen, row(Disabled), phone(20), single),
              (Lines{"pm enable com.android.chrome"}));
    EXPECT_EQ(
        build_action_commands(chosen, row(Enabled), phone(30), multi),
        (Lines{"pm disable-user --user 0 com.android.chrome",
               "am force-stop --user 0 com.android.chrome", "pm clear --user 0 com.android.chrome",
               "pm disable-user --user 10 com.android.chrome",
               "am force-stop --user 10 com.android.chrome",
               "pm clear --user 10 com.android.chrome"}));
    // With multi on, the users are named even at SDK 18, unlike the single line for SDK 20.
    EXPECT_EQ(build_action_commands(chosen, row(Enabled), phone(18), multi),
              (Lines{"pm uninstall --user 0 com.android.chrome",
                     "pm uninstall --user 10 com.android.chrome"}));
    // A phone without users still gets its commands, once and without --user, instead of an empty
    // list.
    EXPECT_EQ(build_action_commands(chosen, row(Enabled), phone(30, {}), multi),
              (Lines{"pm disable-user com.android.chrome", "am force-stop com.android.chrome",
                     "pm clear com.android.chrome"}));
}

// The first number of a User becomes the --user value and the second does not appear in the line.
// Two commands for two users give four lines, both commands for 7 and then both for 65535.
TEST(CommandLines, UsersOuterCommandsInner) {
    EXPECT_EQ(build_command_lines({"a b", "c"}, "p.q", {{7, 0}, {65535, 1}}),
              (Lines{"a b --user 7 p.q", "c --user 7 p.q", "a b --user 65535 p.q",
                     "c --user 65535 p.q"}));
    // No users means one plain line per command, whereas no commands means no lines at all.
    EXPECT_EQ(build_command_lines({"a", "c"}, "p", {}), (Lines{"a p", "c p"}));
    EXPECT_TRUE(build_command_lines({}, "p", {{0, 0}}).empty());
}

// A name that is not a package name would reach the device's shell as words of its own.
TEST(ActionCommands, BuildsNothingForANameThatIsNotAPackageName) {
    // The names cover empty parts around dots, parts that start with a digit or an underscore,
    // leading hyphens that would read as options, shell characters and blanks, a line break at the
    // end, a letter outside ASCII, and a slash.
    const char* invalid[] = {"",
                             ".",
                             "com.",
                             ".com",
                             "com..app",
                             "1com.app",
                             "com.1app",
                             "com._app",
                             "-k",
                             "--user",
                             "com.app;reboot",
                             "com.app reboot",
                             "com.app\n",
                             "com.app$(id)",
                             "com.app`id`",
                             "com.app&&x",
                             "caf\xC3\xA9.app",
                             "com/app"};
    for (const char* name : invalid) {
        // A new capture for each name makes the expected count of one error apply to that name
        // alone.
        logging::Capture capture;
        EXPECT_TRUE(build_action_commands(User{0, 0}, row(Enabled, name), phone(30), {}).empty())
            << testing::PrintToString(name);
        EXPECT_EQ(capture.messages(logging::Level::Error, logging::targets::sync).size(), 1U);
    }
    // These are accepted: a single part without a dot, capitals, one-letter parts, and digits or
    // underscores after a part's first letter.
    const char* valid[] = {"android", "com.android.systemui", "com.google.android.gms",
                           "com.Samsung.Android_9", "a.b1_.c__"};
    for (const char* name : valid) {
        logging::Capture capture;
        // Disabled gives a single command at SDK 30, so the whole result can be compared with one
        // line.
        EXPECT_EQ(build_action_commands(User{0, 0}, row(Disabled, name), phone(30), {}),
                  Lines{std::string("pm enable --user 0 ") + name});
        EXPECT_TRUE(capture.records().empty());
    }
}

} // namespace
