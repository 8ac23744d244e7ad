/*
 * Exercises the selection file in both directions: the names of selected rows are exported one to
 * a line, and an import reads the lines back. The remaining tests make an export fail or run
 * beside another and check that the file still holds one whole selection, with no temporary file
 * next to it. The file name is relative, so everything depends on the fixture having entered its
 * own folder first.
 */
#include "core/utils/selection.hpp"
#include "temp_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <thread>

namespace core::utils {
namespace {

using test_files::read_file;
using test_files::write_file;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test runs in a fresh working directory, as the selection file lives there.
class SelectionFile : public test_files::TempFolder {
protected:
    // The base class must create folder_ before it can be entered, and the old working directory
    // is saved before the change.
    void SetUp() override {
        TempFolder::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    // Leaves the folder before the base class removes it. Windows does not delete a current
    // directory, and the base class ignores removal errors, so the folder would stay behind
    // unnoticed.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        TempFolder::TearDown();
    }

    // Builds rows from name and selected pairs; the other fields keep their defaults.
    static std::vector<gui::PackageRow>
    rows(std::initializer_list<std::pair<const char*, bool>> list) {
        std::vector<gui::PackageRow> result;
        for (const auto& [name, selected] : list) {
            gui::PackageRow row;
            row.name = name;
            row.selected = selected;
            result.push_back(row);
        }
        return result;
    }

    // An import error is recorded as a failure and gives an empty list, so a test can compare the
    // result directly.
    static std::vector<std::string> imported() {
        auto lines = import_selection();
        EXPECT_TRUE(lines.has_value()) << lines.error();
        return lines.value_or(std::vector<std::string>{});
    }

    const std::string file{selection_file_name};
    std::filesystem::path previous_;
};

TEST_F(SelectionFile, ExportWritesTheSelectedNamesInRowOrderAndImportReadsThemBack) {
    const auto ten = rows({{"a.one", false},
                           {"b.two", true},
                           {"c.three", false},
                           {"d.four", false},
                           {"e.five", true},
                           {"f.six", false},
                           {"g.seven", false},
                           {"h.eight", false},
                           {"i.nine", true},
                           {"j.ten", false}});
    EXPECT_EQ(export_selection(ten), true);
    // Line feeds stand between the names only; there is none after the last.
    EXPECT_EQ(read_file(file), "b.two\ne.five\ni.nine");
    EXPECT_THAT(imported(), ElementsAre("b.two", "e.five", "i.nine"));
    EXPECT_THAT(entries(), ElementsAre(file));
}

TEST_F(SelectionFile, ExportWithoutSelectionLeavesAnEmptyFile) {
    // Old content shows that an export replaces the file and does not append to it, even when
    // there is nothing to write.
    write_file(file, "old.name\n");
    EXPECT_EQ(export_selection(rows({{"a", false}})), true);
    EXPECT_EQ(read_file(file), "");
    EXPECT_THAT(imported(), IsEmpty());
    EXPECT_EQ(export_selection({}), true);
    EXPECT_EQ(read_file(file), "");
}

TEST_F(SelectionFile, ImportKeepsEverythingButLineEnds) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    // A line ends at LF, and one CR right before it goes too: "a\r\r\n" keeps one CR, and the
    // final "c\r" keeps its own because no LF follows. Blanks, empty lines and a byte-order mark
    // stay. A lone "\n" is one empty line, while an empty file has no lines at all.
    for (const Case& edited : {
             Case{"a\r\nb\r\nc\r", {"a", "b", "c\r"}},
             Case{"\xEF\xBB\xBF"
                  "a\nb\n",
                  {"\xEF\xBB\xBF"
                   "a",
                   "b"}},
             Case{"a \n\n b", {"a ", "", " b"}},
             Case{"\n", {""}},
             Case{"a\r\r\n", {"a\r"}},
             Case{"", {}},
         }) {
        write_file(file, edited.text);
        EXPECT_EQ(imported(), edited.lines) << edited.text;
    }
}

TEST_F(SelectionFile, ImportReadsLinesAcrossTheBufferBoundary) {
    // The CR of the first line end is the last byte of the first 8,192-byte read.
    const std::string first(8191, 'x');
    // With the CR at offset 8,191 and the LF at 8,192, this line covers offsets 8,193 to 28,192.
    // It starts in the second read and ends in the fourth, so it has to be put together from
    // several buffers.
    const std::string second(20000, 'y');
    write_file(file, first + "\r\n" + second + "\r\nlast");
    EXPECT_THAT(imported(), ElementsAre(first, second, "last"));
}

TEST_F(SelectionFile, ImportOfAMissingFileGivesTheOpenError) {
    const auto lines = import_selection();
    ASSERT_FALSE(lines.has_value());
#ifdef _WIN32
    EXPECT_FALSE(lines.error().empty());
#else
    // This is the system's own text for ENOENT; on Windows the test asks only for a text that is
    // not empty.
    EXPECT_EQ(lines.error(), "No such file or directory");
#endif
}

// Written in place, a failed write (a full disk) would leave the user's selection cut off.
TEST_F(SelectionFile, FailedExportLeavesTheOldFileWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "needs RLIMIT_FSIZE, which Windows does not have";
#else
    write_file(file, "kept.one\nkept.two");
    // The name has 21 bytes, so the write breaks off at the limit of 8.
    test_files::with_file_size_limit(8, [&] {
        const auto result = export_selection(rows({{"com.example.long.name", true}}));
        // A fatal failure leaves only this lambda, so the helper still lifts the limit and the
        // checks after it still run.
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "File too large");
    });
    EXPECT_EQ(read_file(file), "kept.one\nkept.two");
    EXPECT_THAT(entries(), ElementsAre(file));
#endif
}

TEST_F(SelectionFile, ReadOnlyFileGivesTheErrorAndStaysAsItWas) {
    write_file(file, "kept");
#ifdef _WIN32
    // The read-only attribute binds every user on Windows.
    test_files::make_read_only(file, true);
    const auto result = export_selection(rows({{"new", true}}));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(read_file(file), "kept");
    EXPECT_EQ(entries().size(), 1U);
    // Write permission is given back so that it cannot hinder the removal of the folder.
    test_files::make_read_only(file, false);
#else
    ::chmod(file.c_str(), 0444);
    ::chmod(folder_.c_str(), 0777); // a rename in the folder would be allowed
    // The check runs in a forked child, where a failed expectation would not reach this process.
    // Everything is therefore folded into one bool, which becomes the child's exit status.
    EXPECT_TRUE(test_files::as_ordinary_user([&] {
        const auto result = export_selection(rows({{"new", true}}));
        // A rename needs rights on the folder only, so an export that relied on it would replace
        // the read-only file; it has to be refused, with no second file left.
        return !result && result.error() == "Permission denied" && read_file(file) == "kept" &&
               entries().size() == 1;
    }));
#endif
}

TEST_F(SelectionFile, ExportsAtTheSameTimeEachLeaveAWholeFile) {
    const auto left = rows({{"left.a", true}, {"left.b", true}});
    const auto right = rows({{"right.a", true}});
    // Each thread gets its own copy of its rows, so the file is all that the two share.
    auto export_often = [](const std::vector<gui::PackageRow>& selection) {
        for (int round = 0; round < 50; ++round) {
            EXPECT_EQ(export_selection(selection), true);
        }
    };
    std::thread first(export_often, left);
    std::thread second(export_often, right);
    first.join();
    second.join();
    const std::string text = read_file(file);
    // Either export may finish last, but the text must be entirely one of the two. A mixture would
    // mean that both wrote to the same file at once.
    EXPECT_TRUE(text == "left.a\nleft.b" || text == "right.a") << text;
    EXPECT_THAT(entries(), ElementsAre(file));
}

} // namespace
} // namespace core::utils
