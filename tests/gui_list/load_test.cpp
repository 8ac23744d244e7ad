/*
 * Runs package loading against a fake adb, and the import and export of the selection file in the
 * page's own temporary folder. `LoadPackages` yields a `PackagesLoaded` message stamped with a
 * generation; when the page accepts it, the rows are stored and the selection file is read. Tests
 * that need no adb call `page.load` and hand over the rows directly. Because the import happens on
 * arrival of the rows, a selection file has to be written before the load. Log captures have to be
 * open before the step whose messages they check.
 */
#include "list_page.hpp"
#include "log/log.hpp"
#include "support/fake_adb.hpp"

#include <gmock/gmock.h>

namespace list_test {
namespace {

using logging::Level;
using logging::targets::list;
using test_support::FakeAdb;
using test_support::read_file;
using test_support::write_file;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Two phones attached, so that a call without the chosen phone's serial would fail.
constexpr const char* two_phones = R"(
device SER1 device
device SER2 device
user SER1 0
user SER1 10
user SER1 11
package SER1 0 com.zeta enabled
package SER1 0 com.alpha disabled
package SER1 10 com.alpha uninstalled
package SER1 11 com.beta enabled
package SER2 0 com.other enabled
)";

// Reduces rows to their names in list order, so that one matcher checks both content and sorting.
std::vector<std::string> names(const std::vector<gui::PackageRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.name);
    }
    return result;
}

TEST(LoadPackages, ListsEveryUserOfTheChosenPhoneByItsSerial) {
    FakeAdb adb(two_phones);
    Page page;
    // The user's position in this list, not the id, picks the entry in `rows_by_user`:
    // `page.rows(1)` holds the rows of user 10.
    page.device = phone("SER1", 30, {0, 10, 11});
    page.settle(LoadPackages{});

    ASSERT_EQ(page.view.rows_by_user.size(), 3U);
    // The fake phone lists com.zeta first, so this order shows that the rows are sorted by name.
    EXPECT_THAT(names(page.rows(0)), ElementsAre("com.alpha", "com.zeta"));
    EXPECT_EQ(page.rows(0)[0].state, PackageState::Disabled);
    EXPECT_EQ(page.rows(1)[0].state, PackageState::Uninstalled);
    EXPECT_THAT(names(page.rows(2)), ElementsAre("com.beta"));
    EXPECT_TRUE(page.view.packages_ready);
    const auto calls = adb.calls();
    // Nine calls for three users make three per user, taken user by user, so `calls[3]` is the
    // first one for user 10.
    ASSERT_EQ(calls.size(), 9U);
    for (const auto& call : calls) {
        EXPECT_EQ(call.serial, "SER1");
    }
    EXPECT_THAT(calls[3].arguments, ElementsAre("shell", HasSubstr("--user 10")));
}

TEST(LoadPackages, APhoneWithOneUserIsListedOnceWithoutAUser) {
    FakeAdb adb(two_phones);
    Page page;
    page.device = phone("SER2", 30, {0});
    page.settle(LoadPackages{});
    ASSERT_EQ(page.view.rows_by_user.size(), 1U);
    EXPECT_THAT(names(page.rows()), ElementsAre("com.other"));
    for (const auto& call : adb.calls()) {
        EXPECT_EQ(call.serial, "SER2");
        // The shell command is the last argument, and with a single user it must not name one.
        EXPECT_THAT(call.arguments.back(), Not(HasSubstr("--user")));
    }
}

TEST(LoadPackages, ResultsOfALoadThatThePageLeftAreDropped) {
    FakeAdb adb(two_phones);
    Page page;
    page.device = phone("SER1", 30, {0, 10, 11});
    // `send` has already run the adb calls but does not apply their result, which lets the test
    // deliver it later, as a slow phone would.
    auto stale = page.send(LoadPackages{});
    const Generation before = page.view.load_generation;

    page.view = ListView{}; // another device chosen
    // A new view must not start again from a fixed generation. If both views had the same number,
    // the old phone's rows would be taken for current ones.
    EXPECT_NE(page.view.load_generation, before);
    page.settle(std::move(stale.at(0)));
    EXPECT_THAT(page.view.rows_by_user, IsEmpty());
    EXPECT_FALSE(page.view.packages_ready);

    // A second load overtakes the first: the first one's rows never show.
    auto first = page.send(LoadPackages{});
    // The device changes between the two loads, so the names in the final list tell which load was
    // accepted.
    page.device = phone("SER2", 30, {0});
    auto second = page.send(LoadPackages{});
    page.settle(std::move(first.at(0)));
    // The overtaken result must not mark the page as ready either, or it would stop waiting before
    // its own rows arrive.
    EXPECT_FALSE(page.view.packages_ready);
    page.settle(std::move(second.at(0)));
    EXPECT_THAT(names(page.rows()), ElementsAre("com.other"));
}

// `name` becomes the suffix of the test's name, `file` is written out as it stands, and `ticked`
// lists the expected row indices in ascending order.
struct ImportCase {
    const char* name;
    const char* file;
    std::vector<RowIndex> ticked;
};

class SelectionImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(SelectionImport, TicksTheRowsThatTheFileNamesExactly) {
    Page page;
    write_file(page.selection_file(), GetParam().file);
    // Row 0 is selected before the load. The import replaces that selection instead of adding to
    // it, which the empty file shows by leaving nothing selected.
    page.view.selection = Selection{{0}, 0, 1, 0};
    logging::Capture capture;
    page.load({{make_row("com.a", PackageState::Enabled), make_row("com.b", PackageState::Disabled),
                make_row("com.c", PackageState::Uninstalled)}});

    // The indices follow the list, not the file: "com.c" before "com.a" still gives 0, 2.
    EXPECT_EQ(page.view.selection.selected_rows, GetParam().ticked);
    for (RowIndex i = 0; i < 3; ++i) {
        const bool ticked = std::find(GetParam().ticked.begin(), GetParam().ticked.end(), i) !=
                            GetParam().ticked.end();
        EXPECT_EQ(page.rows()[i].selected, ticked) << i;
    }
    // The success message is expected even when no name in the file matches a row or the file is
    // empty.
    EXPECT_THAT(capture.messages(Level::Info, list),
                ElementsAre("Custom selection has been successfully imported"));
    EXPECT_TRUE(page.view.packages_ready);
}

// A carriage return is dropped only in front of a line feed, so the last "com.b\r" matches no row.
// A byte order mark, a trailing blank or different case also prevents a match. The byte order mark
// stands in a literal of its own because the "c" of "com.a" is a hex digit and would be read as
// part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Files, SelectionImport,
    ::testing::Values(ImportCase{"Plain", "com.c\ncom.a\n", {0, 2}},
                      ImportCase{"CrLf", "com.a\r\ncom.b\r\n", {0, 1}},
                      ImportCase{"CrOnTheLastLineStays", "com.a\r\ncom.b\r", {0}},
                      ImportCase{"ByteOrderMarkStaysOnTheFirstName",
                                 "\xEF\xBB\xBF"
                                 "com.a\ncom.b",
                                 {1}},
                      ImportCase{"CaseAndBlanksCount", "COM.A\ncom.b \n\ncom.c", {2}},
                      ImportCase{"EmptyFileUnticksAll", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two of the four rows are enabled, so the enabled count must reach 2 while the others stay at 1.
TEST(SelectionImport, CountersFollowTheImportedRows) {
    Page page;
    write_file(page.selection_file(), "com.a\ncom.b\ncom.c\ncom.d");
    page.load(
        {{make_row("com.a", PackageState::Enabled), make_row("com.b", PackageState::Disabled),
          make_row("com.c", PackageState::Uninstalled), make_row("com.d", PackageState::Enabled)}});
    EXPECT_EQ(page.view.selection, (Selection{{0, 1, 2, 3}, 1, 2, 1}));
}

TEST(SelectionImport, AMissingFileWarnsAndLeavesTheSelection) {
    Page page;
    logging::Capture capture;
    page.load({{make_row("com.a", PackageState::Enabled)}});
    EXPECT_THAT(capture.messages(Level::Warn, list),
                ElementsAre(StartsWith("No custom selection imported: ")));
    // The prefix alone is not enough: the warning has to go on with a reason.
    EXPECT_THAT(capture.messages(Level::Warn, list).front().size(),
                ::testing::Gt(std::string("No custom selection imported: ").size()));
    EXPECT_FALSE(page.rows()[0].selected);
    EXPECT_EQ(page.view.selection, Selection{});
    EXPECT_TRUE(page.view.packages_ready);
}

TEST(SelectionExport, RoundTripsThroughTheFile) {
    Page page;
    const std::vector<gui::PackageRow> rows{make_row("com.a", PackageState::Enabled),
                                            make_row("com.b", PackageState::Enabled),
                                            make_row("com.c", PackageState::Enabled)};
    page.load({rows});
    // Row 2 is ticked before row 0, yet the file lists com.a first: names are written in list
    // order, separated by line feeds with none at the end.
    page.settle(List{2, gui::widgets::package_row::ToggleSelection{true}});
    page.settle(List{0, gui::widgets::package_row::ToggleSelection{true}});
    {
        logging::Capture capture;
        page.settle(ExportSelectionPressed{});
        EXPECT_THAT(capture.messages(Level::Info, list), ElementsAre("Selection exported"));
    }
    EXPECT_EQ(read_file(page.selection_file()), "com.a\ncom.c");

    // A new view forgets the ticks, while the page keeps its folder. The selection found after
    // this load can therefore only come from the file.
    page.view = ListView{};
    page.load({rows});
    EXPECT_EQ(page.view.selection, (Selection{{0, 2}, 0, 2, 0}));
}

TEST(SelectionExport, AFailureIsLoggedAndChangesNothing) {
    Page page;
    // A directory under the file's name makes opening it for writing fail, without relying on
    // permissions.
    std::filesystem::create_directory(page.selection_file());
    page.load({{make_row("com.a", PackageState::Enabled)}});
    page.settle(List{0, gui::widgets::package_row::ToggleSelection{true}});
    const Selection before = page.view.selection;
    logging::Capture capture;
    page.settle(ExportSelectionPressed{});
    // The second matcher rejects a message that ends right after the prefix, so the failure has to
    // be logged with its reason.
    EXPECT_THAT(
        capture.messages(Level::Error, list),
        ElementsAre(AllOf(StartsWith("Selection export: "), Not(::testing::EndsWith("export: ")))));
    EXPECT_EQ(page.view.selection, before);
}

} // namespace
} // namespace list_test
