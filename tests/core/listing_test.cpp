/*
 * Follows package listing from raw text to sorted rows: cutting adb's answers into names, deriving
 * each state from three answers, joining the catalogue, and sorting. The first tests pass text
 * straight to the pure functions; the Listing fixture then runs the whole path through a fake adb
 * and also checks the commands sent. Failed queries count as empty answers, so their effect shows
 * in the states or in missing rows.
 */
#include "core/sync/adb.hpp"
#include "core/utils/listing.hpp"
#include "log/log.hpp"
#include "support/fake_adb.hpp"

#include <gtest/gtest.h>

namespace {

using core::kvl_lists::KvlList;
using core::kvl_lists::Package;
using core::kvl_lists::PackageCatalogue;
using core::kvl_lists::PackageState;
using core::kvl_lists::Removal;
using core::sync::User;
using core::utils::build_package_rows;
using core::utils::list_all_system_packages;
using core::utils::list_packages_by_state;
using core::utils::package_lines;
using core::utils::PackageAnswers;
using test_support::AdbCall;
using test_support::FakeAdb;

// Reduces a row to the two values that most listing tests compare; the stream operator makes a
// failed comparison readable.
struct Shown {
    std::string name;
    PackageState state;

    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& shown) {
        return out << shown.name << " " << shown.state;
    }
};

std::vector<Shown> shown(const std::vector<gui::PackageRow>& rows) {
    std::vector<Shown> result;
    for (const auto& row : rows) {
        result.push_back({row.name, row.state});
    }
    return result;
}

std::vector<std::string> names(const std::vector<gui::PackageRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.name);
    }
    return result;
}

TEST(PackageLines, CleansAndCutsTheAnswer) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(package_lines(""), Lines{});
    // A line break ends a line instead of separating two, so a lone one gives a single empty line
    // and the empty text gives none.
    EXPECT_EQ(package_lines("\n"), Lines{""});
    EXPECT_EQ(package_lines("package:a\r\npackage:b\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(package_lines("package:a\n\npackage:b"), (Lines{"a", "", "b"}));
    // Only one carriage return is dropped before the line break, and "package:" is removed
    // wherever it stands in the line.
    EXPECT_EQ(package_lines("package:a\r\r\nx package:b\n"), (Lines{"a\r", "x b"}));
    // The removal is case-sensitive and takes repeated prefixes too.
    EXPECT_EQ(package_lines("Package:a\npackage:package:b\n"), (Lines{"Package:a", "b"}));
}

TEST(PackageRows, StateRuleAndCatalogueJoin) {
    PackageCatalogue catalogue;
    catalogue["com.listed"] =
        Package{"com.listed", KvlList::Oem, "Bloat", {}, {}, {}, Removal::Recommended};
    catalogue["com.empty"] = Package{"com.empty", KvlList::Google, "", {}, {}, {}, Removal::Expert};
    catalogue["com.silent"] = Package{"com.silent", KvlList::Aosp, {}, {}, {}, {}, Removal::Unsafe};
    // The answers hold all packages, then the enabled ones, then the disabled ones. The first
    // decides which rows exist. com.empty is in both others and counts as enabled, while
    // com.unknown is in neither and counts as uninstalled.
    const PackageAnswers answers{"package:com.listed\npackage:com.empty\npackage:com.silent\n"
                                 "package:com.unknown\n",
                                 "package:com.listed\npackage:com.empty\n",
                                 "package:com.empty\npackage:com.silent\n"};
    const auto rows = build_package_rows(answers, catalogue);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(shown(rows), (std::vector<Shown>{{"com.empty", PackageState::Enabled},
                                               {"com.listed", PackageState::Enabled},
                                               {"com.silent", PackageState::Disabled},
                                               {"com.unknown", PackageState::Uninstalled}}));
    // An empty description in the catalogue is kept; the placeholder is only for a missing
    // description or an unlisted package.
    EXPECT_EQ(rows[0].description, "");
    EXPECT_EQ(rows[0].kvl_list, KvlList::Google);
    EXPECT_EQ(rows[1].description, "Bloat");
    EXPECT_EQ(rows[1].removal, Removal::Recommended);
    EXPECT_EQ(rows[2].description, "[No description]");
    EXPECT_EQ(rows[2].removal, Removal::Unsafe);
    EXPECT_EQ(rows[3].description, "[No description]");
    EXPECT_EQ(rows[3].kvl_list, KvlList::Unlisted);
    EXPECT_EQ(rows[3].removal, Removal::Unlisted);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.selected);
        EXPECT_FALSE(row.package_btn_state.is_pressed);
        EXPECT_FALSE(row.action_btn_state.is_pressed);
    }
}

TEST(PackageRows, SortByLowerCaseNameKeepingTheDevicesOrderOfEqualKeys) {
    // The literal is split because a hex escape would otherwise take the following a as another
    // digit.
    const PackageAnswers answers{"b\nA.z\na_\na1\na.\nB\na\nab\n\xC3\x89t\n\xC3\xA9"
                                 "a\n",
                                 "", ""};
    // The key is the lower-case name, compared by character code: a. and a.z come before a1, then
    // a_, then ab. With capitals as the key, a_ would follow ab. b and B share a key and keep
    // their input order. The accented capital is lowered as well, so the name ending in a precedes
    // the one ending in t.
    EXPECT_EQ(names(build_package_rows(answers, {})),
              (std::vector<std::string>{"a", "a.", "A.z", "a1", "a_", "ab", "b", "B",
                                        "\xC3\xA9"
                                        "a",
                                        "\xC3\x89t"}));
}

class Listing : public testing::Test {
protected:
    // com.zeta and com.Alpha have opposite availability for users 0 and 10, and A holds another
    // package, so a query for the wrong user or device changes the rows.
    FakeAdb adb{R"(device A device
device B device
user B 0
user B 10
package B 0 com.zeta enabled
package B 0 com.Alpha disabled
package B 0 com.gone uninstalled
package B 10 com.zeta uninstalled
package B 10 com.Alpha enabled
package A 0 com.other enabled
crlf B
)"};
    PackageCatalogue catalogue;
};

TEST_F(Listing, WithAUserAsksForThatUserOnTheNamedDevice) {
    // The variable names the other device on purpose; the serial passed in must win.
    adb.environment().set("ANDROID_SERIAL", "A");
    const auto rows = list_all_system_packages(User{10, 1}, catalogue, "B");
    EXPECT_EQ(shown(rows), (std::vector<Shown>{{"com.Alpha", PackageState::Enabled},
                                               {"com.zeta", PackageState::Uninstalled}}));
    // The order is fixed: all, enabled, disabled. The last command says "package" where the others
    // say "packages", and the comparison is exact.
    EXPECT_EQ(adb.calls(), (std::vector<AdbCall>{
                               {"B", {"shell", "pm list packages -s -u --user 10"}},
                               {"B", {"shell", "pm list packages -s -e --user 10"}},
                               {"B", {"shell", "pm list package -s -d --user 10"}},
                           }));
}

TEST_F(Listing, WithoutAUserOrSerialUsesAdbsDefaults) {
    adb.environment().set("ANDROID_SERIAL", "B");
    const auto rows = list_all_system_packages(std::nullopt, catalogue, std::nullopt);
    // Without a --user option the expected states are those of user 0.
    EXPECT_EQ(shown(rows), (std::vector<Shown>{{"com.Alpha", PackageState::Disabled},
                                               {"com.gone", PackageState::Uninstalled},
                                               {"com.zeta", PackageState::Enabled}}));
    EXPECT_EQ(adb.calls(), (std::vector<AdbCall>{
                               {"B", {"shell", "pm list packages -s -u"}},
                               {"B", {"shell", "pm list packages -s -e"}},
                               {"B", {"shell", "pm list package -s -d"}},
                           }));
}

TEST_F(Listing, FailingQueriesCountAsEmptyAnswers) {
    adb.set_scenario(adb.scenario() + "answer B shell pm list packages -s -e\nexit 1\n"
                                      "stdout Error: boom\n");
    // com.zeta was enabled, but with that answer lost it appears in neither state list and so
    // counts as uninstalled. The error text on standard output must not become a row.
    EXPECT_EQ(shown(list_all_system_packages(std::nullopt, catalogue, "B")),
              (std::vector<Shown>{{"com.Alpha", PackageState::Disabled},
                                  {"com.gone", PackageState::Uninstalled},
                                  {"com.zeta", PackageState::Uninstalled}}));
    adb.set_scenario(adb.scenario() + "answer B shell pm list packages -s -u\nexit 1\n");
    // Without the full list there are no rows at all, although the disabled query still names
    // com.Alpha.
    EXPECT_TRUE(list_all_system_packages(std::nullopt, catalogue, "B").empty());
}

TEST_F(Listing, MissingAdbGivesNoRowAfterThreeFailedRuns) {
    adb.environment().set("PATH", (adb.bin() / "missing").string());
    logging::Capture capture;
    EXPECT_TRUE(list_all_system_packages(User{0, 0}, catalogue, "B").empty());
    // One error for each query: a failed start doesn't stop the remaining ones.
    EXPECT_EQ(capture.messages(logging::Level::Error, logging::targets::sync).size(), 3U);
}

TEST_F(Listing, SeesTheStateThatAnActionLeft) {
    ASSERT_TRUE(core::sync::adb_shell_command(true, "pm disable-user --user 0 com.zeta", "B"));
    // com.Alpha was disabled from the start; com.zeta joins it through the command above, so the
    // listing asks the device again.
    EXPECT_EQ(list_packages_by_state(PackageState::Disabled, User{0, 0}, "B"),
              (std::unordered_set<std::string>{"com.zeta", "com.Alpha"}));
    // Asking for uninstalled packages gives an empty set even though com.gone is uninstalled for
    // user 0, so this function can't be used to find them.
    EXPECT_TRUE(list_packages_by_state(PackageState::Uninstalled, User{0, 0}, "B").empty());
}

} // namespace
