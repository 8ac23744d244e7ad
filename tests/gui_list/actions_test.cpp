/*
 * Runs the package list's row and bulk actions against a fake adb whose scenario text describes
 * phones, users and packages. An action becomes shell commands, their outcome comes back as a
 * message, and that message updates the row's state, the selection and the visible rows.
 * Page::settle carries a message through to its end, while Page::send hands back the resulting
 * messages undelivered, which lets tests deliver them late. Tests compare three views of one
 * action: the calls made, the scenario afterwards and the page's rows.
 */
#include "list_page.hpp"
#include "log/log.hpp"
#include "support/fake_adb.hpp"

#include <gmock/gmock.h>

namespace list_test {
namespace {

using gui::widgets::package_row::ActionPressed;
using gui::widgets::package_row::ToggleSelection;
using logging::Level;
using logging::targets::list;
using test_support::AdbCall;
using test_support::FakeAdb;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The whole shell line is one argument after "shell", so expected calls must not be split at
// spaces.
AdbCall shell(const char* serial, std::string line) {
    return AdbCall{serial, {"shell", std::move(line)}};
}

// A chosen phone SER1 beside a second one, and a page showing every row of its owner.
class Actions : public ::testing::Test {
protected:
    // The scenario is a parameter so that a derived fixture can describe other users and packages.
    // SER2 is there to show that commands name the chosen phone: expected calls all carry SER1.
    explicit Actions(const char* scenario = R"(
device SER1 device
device SER2 device
user SER1 0
package SER1 0 com.a enabled
package SER1 0 com.b uninstalled
package SER1 0 com.c enabled
package SER1 0 com.unsafe enabled
package SER1 0 com.d disabled
)")
        : adb(scenario) {}

    // Rows are loaded directly, so their order and states have to match the scenario above; tests
    // address them by the numbers at the right. Both filters are then opened to show every row,
    // and the calls made so far are dropped so that a test sees only its own.
    void SetUp() override {
        page.load({{make_row("com.a", PackageState::Enabled),                        // 0
                    make_row("com.b", PackageState::Uninstalled),                    // 1
                    make_row("com.c", PackageState::Enabled),                        // 2
                    make_row("com.unsafe", PackageState::Enabled, Removal::Unsafe),  // 3
                    make_row("com.d", PackageState::Disabled, Removal::Advanced)}}); // 4
        page.settle(RemovalSelected{Removal::All});
        page.settle(PackageStateSelected{PackageState::All});
        adb.clear_calls();
    }

    // The fake rewrites its scenario as commands run, so this asks what the device holds,
    // independently of what the page shows. The state belongs in the searched text, as the
    // package's line exists before and after.
    bool device_has(const std::string& line) const {
        return adb.scenario().find(line) != std::string::npos;
    }

    // Declared before the page, so the fake exists before the page is built and is destroyed after
    // it.
    FakeAdb adb;
    Page page;
};

TEST_F(Actions, ARowActionRunsOnTheChosenPhoneAndSetsTheNewState) {
    // Row 2 is ticked first so that the test can show the action unticks it. With the Enabled
    // filter, rows 0, 2 and 3 are visible; once com.c is uninstalled, only 0 and 3 remain.
    page.settle(List{2, ToggleSelection{true}});
    page.settle(PackageStateSelected{PackageState::Enabled});
    logging::Capture capture;
    page.settle(List{2, ActionPressed{}});

    EXPECT_THAT(adb.calls(), ElementsAre(shell("SER1", "pm uninstall --user 0 com.c")));
    EXPECT_TRUE(device_has("package SER1 0 com.c uninstalled"));
    EXPECT_EQ(page.rows()[2].state, PackageState::Uninstalled);
    EXPECT_FALSE(page.rows()[2].selected);
    EXPECT_EQ(page.view.selection, Selection{});
    EXPECT_THAT(page.view.visible_rows, ElementsAre(0, 3));
    EXPECT_THAT(capture.messages(Level::Info, list),
                ElementsAre("[Recommended] pm uninstall --user 0 com.c -> Success"));
}

// Disable mode changes only how an enabled package is taken away; an uninstalled one is
// reinstalled even with the mode on. Every case uses a different row, so no case starts from a
// state left by another.
TEST_F(Actions, EachStateGetsItsOwnCommandsAndResult) {
    struct Case {
        RowIndex row;
        bool disable_mode;
        std::vector<std::string> lines;
        PackageState after;
    };
    const Case cases[] = {
        {0,
         true,
         {"pm disable-user --user 0 com.a", "am force-stop --user 0 com.a",
          "pm clear --user 0 com.a"},
         PackageState::Disabled},
        {1, true, {"cmd package install-existing --user 0 com.b"}, PackageState::Enabled},
        {4, false, {"pm enable --user 0 com.d"}, PackageState::Enabled},
    };
    for (const Case& c : cases) {
        adb.clear_calls();
        page.settings.disable_mode = c.disable_mode;
        page.settle(List{c.row, ActionPressed{}});
        std::vector<AdbCall> expected;
        for (const auto& line : c.lines) {
            expected.push_back(shell("SER1", line));
        }
        EXPECT_EQ(adb.calls(), expected) << c.row;
        EXPECT_EQ(page.rows()[c.row].state, c.after) << c.row;
    }
}

// A zero exit code is not enough for success: output starting with Failure or Error counts as a
// failure too. A package reported as not installed for the user is the quiet case, with no error
// logged. In all four cases the row stays enabled and ticked.
TEST_F(Actions, FailuresAreLoggedAndKeepTheRow) {
    struct Case {
        const char* answer;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"exit 0\nstdout Failure [DELETE_FAILED_INTERNAL_ERROR]",
         {"[Recommended] pm uninstall --user 0 com.a -> Failure [DELETE_FAILED_INTERNAL_ERROR]"}},
        {"exit 0\nstdout Error: java.lang.SecurityException",
         {"[Recommended] pm uninstall --user 0 com.a -> Error: java.lang.SecurityException"}},
        {"exit 1\nstderr adb: device offline",
         {"[Recommended] pm uninstall --user 0 com.a -> adb: device offline"}},
        {"exit 1\nstdout Failure [not installed for 0]", {}},
    };
    for (const Case& c : cases) {
        // The new scenario replaces the old one whole, so the answer scripted for the previous
        // case is gone.
        adb.set_scenario(std::string("device SER1 device\nanswer SER1 shell pm uninstall --user 0 "
                                     "com.a\n") +
                         c.answer + "\n");
        page.settle(List{0, ToggleSelection{true}});
        logging::Capture capture;
        page.settle(List{0, ActionPressed{}});
        EXPECT_EQ(capture.messages(Level::Error, list), c.errors) << c.answer;
        EXPECT_THAT(capture.messages(Level::Info, list), IsEmpty());
        EXPECT_EQ(page.rows()[0].state, PackageState::Enabled);
        EXPECT_TRUE(page.rows()[0].selected);
        // A selection holds the ticked indexes followed by counts per state; the first count is
        // for uninstalled rows and the second for enabled ones. Here that is row 0, counted once
        // as enabled.
        EXPECT_EQ(page.view.selection, (Selection{{0}, 0, 1, 0}));
        // The page lives through all the cases, so the row is unticked for the next one to tick
        // again.
        page.settle(List{0, ToggleSelection{false}});
    }
}

TEST_F(Actions, OnlyTheFirstLineDecidesTheRow) {
    // Only disable-user has a scripted failure. The two commands after it still run and succeed,
    // yet the row stays enabled because its state follows the first command.
    adb.set_scenario("device SER1 device\npackage SER1 0 com.a enabled\n"
                     "answer SER1 shell pm disable-user --user 0 com.a\n exit 1\n stderr denied\n");
    page.settings.disable_mode = true;
    logging::Capture capture;
    page.settle(List{0, ActionPressed{}});
    EXPECT_EQ(page.rows()[0].state, PackageState::Enabled);
    EXPECT_THAT(capture.messages(Level::Error, list),
                ElementsAre("[Recommended] pm disable-user --user 0 com.a -> denied"));
    // The force-stop command prints nothing, so its line ends right after the arrow.
    EXPECT_THAT(capture.messages(Level::Info, list),
                ElementsAre("[Recommended] am force-stop --user 0 com.a -> ",
                            "[Recommended] pm clear --user 0 com.a -> Success"));
}

// Commands follow the order of ticking, not of the list: row 2 comes before row 0. Row 1 is
// already uninstalled, so removal passes over it and it remains the only ticked row, giving the
// counts 1, 0, 0.
TEST_F(Actions, BulkRemovalActsOnTheTickedEnabledRowsInOrder) {
    page.settle(List{2, ToggleSelection{true}});
    page.settle(List{1, ToggleSelection{true}});
    page.settle(List{0, ToggleSelection{true}});
    page.settle(ApplyActionOnSelection{Action::Remove});

    EXPECT_THAT(adb.calls(), ElementsAre(shell("SER1", "pm uninstall --user 0 com.c"),
                                         shell("SER1", "pm uninstall --user 0 com.a")));
    EXPECT_TRUE(device_has("package SER1 0 com.a uninstalled"));
    EXPECT_TRUE(device_has("package SER1 0 com.c uninstalled"));
    EXPECT_EQ(page.rows()[0].state, PackageState::Uninstalled);
    EXPECT_EQ(page.view.selection, (Selection{{1}, 1, 0, 0}));
    EXPECT_TRUE(page.rows()[1].selected);

    // A restore of only enabled rows does nothing at all.
    page.settle(List{1, ToggleSelection{false}});
    page.settle(List{3, ToggleSelection{true}});
    adb.clear_calls();
    // Row 3 is enabled and leaves nothing to restore, so no command starts and no message comes
    // back.
    EXPECT_TRUE(page.send(ApplyActionOnSelection{Action::Restore}).empty());
}

// With all five rows ticked, only rows 1 and 4 are not enabled, and each gets the command fitting
// its state. They lose their ticks; rows 0, 2 and 3 keep theirs and count as three enabled.
TEST_F(Actions, BulkRestoreActsOnEveryOtherState) {
    page.settle(SelectAllPressed{});
    page.settle(ApplyActionOnSelection{Action::Restore});
    EXPECT_THAT(adb.calls(),
                ElementsAre(shell("SER1", "cmd package install-existing --user 0 com.b"),
                            shell("SER1", "pm enable --user 0 com.d")));
    EXPECT_EQ(page.rows()[1].state, PackageState::Enabled);
    EXPECT_EQ(page.rows()[4].state, PackageState::Enabled);
    EXPECT_EQ(page.view.selection, (Selection{{0, 2, 3}, 0, 3, 0}));
}

// Mend: an unsafe package is removed in bulk only in expert mode, as its own button allows.
TEST_F(Actions, BulkRemovalSkipsLockedRows) {
    // Ticking everything includes com.unsafe, which is then passed over with a warning and stays
    // ticked, while rows 0 and 2 are removed.
    page.settle(SelectAllPressed{});
    logging::Capture capture;
    page.settle(ApplyActionOnSelection{Action::Remove});
    EXPECT_THAT(adb.calls(), ElementsAre(shell("SER1", "pm uninstall --user 0 com.a"),
                                         shell("SER1", "pm uninstall --user 0 com.c")));
    EXPECT_TRUE(device_has("package SER1 0 com.unsafe enabled"));
    EXPECT_TRUE(page.rows()[3].selected);
    EXPECT_THAT(capture.messages(Level::Warn, list), ElementsAre(HasSubstr("com.unsafe")));

    adb.clear_calls();
    // The selection left by the first pass is used again: rows 1, 3 and 4. Only row 3 is enabled,
    // so expert mode leads to exactly one more command.
    page.settings.expert_mode = true;
    page.settle(ApplyActionOnSelection{Action::Remove});
    EXPECT_THAT(adb.calls(), ElementsAre(shell("SER1", "pm uninstall --user 0 com.unsafe")));
    EXPECT_EQ(page.rows()[3].state, PackageState::Uninstalled);
}

// Mend: the outcome carries the state the action gives, so a second result changes nothing more.
TEST_F(Actions, PressingTwiceBeforeTheResultKeepsTheStateThatTheDeviceHas) {
    page.settings.disable_mode = true;
    // Both presses happen while the row still shows Enabled, so both ask for the package to be
    // disabled. If a result merely flipped the row, the second would turn Disabled back into
    // Enabled.
    auto first = page.send(List{0, ActionPressed{}});
    auto second = page.send(List{0, ActionPressed{}});
    for (auto& message : first) {
        page.settle(std::move(message));
    }
    for (auto& message : second) {
        page.settle(std::move(message));
    }
    EXPECT_TRUE(device_has("package SER1 0 com.a disabled"));
    EXPECT_EQ(page.rows()[0].state, PackageState::Disabled);
}

// At level 22 the package is hidden and cleared instead of disabled, with no force-stop, and the
// row shows Uninstalled rather than Disabled.
TEST_F(Actions, BelowLevel23DisableModeHidesAndTheRowIsUninstalled) {
    page.device.android_sdk = 22;
    page.settings.disable_mode = true;
    page.settle(List{0, ActionPressed{}});
    EXPECT_THAT(adb.calls(), ElementsAre(shell("SER1", "pm hide --user 0 com.a"),
                                         shell("SER1", "pm clear --user 0 com.a")));
    EXPECT_EQ(page.rows()[0].state, PackageState::Uninstalled);
}

// Mend: results of commands started before a reset or a reload name rows that are gone.
TEST_F(Actions, ResultsFromBeforeAResetAreDropped) {
    auto late = page.send(List{0, ActionPressed{}});
    ASSERT_EQ(late.size(), 1U);
    // The new list has another package at the same index 0. The late result belongs to the former
    // load generation, so it must not touch com.other, which a match by index alone would change.
    page.view = ListView{};
    page.load({{make_row("com.other", PackageState::Enabled)}});
    page.settle(std::move(late[0]));
    EXPECT_EQ(page.rows()[0].state, PackageState::Enabled);
    EXPECT_EQ(page.rows()[0].name, "com.other");

    // A malformed result of this generation with an index past the end is skipped.
    page.settle(ChangePackageState{page.view.load_generation,
                                   StateChange{0, 7, "com.other", PackageState::Uninstalled}});
    EXPECT_EQ(page.rows()[0].state, PackageState::Uninstalled); // found by its name
    // Neither index 7 nor the name com.none leads to a row, so the result is ignored even though
    // its generation is current.
    page.settle(ChangePackageState{page.view.load_generation,
                                   StateChange{3, 7, "com.none", PackageState::Enabled}});
    EXPECT_EQ(page.rows()[0].state, PackageState::Uninstalled);
}

// Two users share the phone: com.a is enabled for user 0 only, com.b for both. This gives one
// package whose state differs between users and one whose state is the same.
class MultiUserActions : public Actions {
protected:
    MultiUserActions()
        : Actions(R"(
device SER1 device
device SER2 device
user SER1 0
user SER1 10
package SER1 0 com.a enabled
package SER1 0 com.b enabled
package SER1 10 com.a uninstalled
package SER1 10 com.b enabled
)") {}

    // Replaces the base setup instead of extending it: the rows come from a real load out of the
    // fake adb. The phone must list both users before that load, which gives one row list per
    // user: list 0 for user 0 and list 1 for user 10.
    void SetUp() override {
        page.device = phone("SER1", 30, {0, 10});
        page.settings.multi_user_mode = true;
        page.settle(LoadPackages{});
        adb.clear_calls();
    }
};

// Mend: every user's row is found by name, and gets the state the action gives.
TEST_F(MultiUserActions, ARemovalChangesEachUsersRowOfThatPackage) {
    // Without user 10's com.a row, com.b moves from index 1 to 0 there. Using user 0's index for
    // both lists would make removing com.a mark user 10's com.b; later, removing com.b at index 1
    // has to reach index 0 in the other list.
    page.rows(1).erase(page.rows(1).begin()); // user 10's list now differs at each index
    page.settle(List{0, ActionPressed{}});
    EXPECT_THAT(adb.calls(), ElementsAre(shell("SER1", "pm uninstall --user 0 com.a"),
                                         shell("SER1", "pm uninstall --user 10 com.a")));
    EXPECT_EQ(page.rows(0)[0].state, PackageState::Uninstalled);
    EXPECT_EQ(page.rows(1)[0].name, "com.b");
    EXPECT_EQ(page.rows(1)[0].state, PackageState::Enabled);

    page.settle(List{1, ActionPressed{}});
    EXPECT_EQ(page.rows(0)[1].state, PackageState::Uninstalled);
    EXPECT_EQ(page.rows(1)[0].state, PackageState::Uninstalled);
}

// User 10 starts without com.a. The removal sets that row to Uninstalled, which it already was,
// where flipping it would wrongly show it as enabled.
TEST_F(MultiUserActions, AnUninstalledRowOfAnotherUserIsNotShownEnabled) {
    page.settle(List{0, ActionPressed{}});
    EXPECT_EQ(page.rows(0)[0].state, PackageState::Uninstalled);
    EXPECT_EQ(page.rows(1)[0].state, PackageState::Uninstalled);
}

// Mend: without multi-user mode, the result lands on the user the action was for.
TEST_F(MultiUserActions, AUserSwitchBeforeTheResultLeavesTheOtherUserAlone) {
    // With the mode off, the action concerns user 0 alone, although the phone still has two users.
    page.settings.multi_user_mode = false;
    auto late = page.send(List{1, ActionPressed{}});
    // The view moves to user 10, whose list has index 1, while the result for user 0 is still
    // waiting. Both lists hold com.b at row 1, so only the user recorded in the result tells the
    // two rows apart.
    page.settle(UserSelected{User{10, 1}});
    for (auto& message : late) {
        page.settle(std::move(message));
    }
    EXPECT_TRUE(device_has("package SER1 10 com.b enabled"));
    EXPECT_EQ(page.rows(1)[1].state, PackageState::Enabled);
    EXPECT_EQ(page.rows(0)[1].state, PackageState::Uninstalled);
}

} // namespace
} // namespace list_test
