// The runner on Windows, with the fake adb as the child: it logs its arguments as the C runtime
// split them from the command line, and its scenario sets the outputs and the exit code.
#ifdef _WIN32
#include "platform/process.hpp"
#include "support/fake_adb.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using test_support::AdbCall;
using test_support::executable_name;
using test_support::FakeAdb;
using test_support::TempFolder;

// Runs the program with these arguments and hands back its outputs. A runner error becomes a
// recorded failure and an empty ChildOutput, so the calling test goes on to its own checks.
platform::ChildOutput run(const std::filesystem::path& program, std::vector<std::string> arguments,
                          std::optional<std::string> serial = std::nullopt) {
    platform::ChildRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.android_serial = std::move(serial);
    request.no_window = true;
    auto output = platform::run_child(request);
    EXPECT_TRUE(output.has_value()) << output.error();
    return output.value_or(platform::ChildOutput{});
}

// The full path of the fake adb, so these tests do not depend on a search for the program.
std::filesystem::path fake(const FakeAdb& adb) {
    return adb.bin() / executable_name("adb");
}

TEST(RunChildOnWindows, ArgumentsArriveExactlyAsGiven) {
    FakeAdb adb;
    // Windows passes one command line, so the runner has to quote what the child's C runtime
    // splits again. An empty argument needs a pair of quotes to exist at all. In the one ending in
    // a blank and a backslash, that backslash must be doubled or it would escape the closing
    // quote. The two backslashes before a quote become four, plus one for the quote itself, five
    // in all.
    const std::vector<std::string> arguments{
        "plain",      "with blank",   "tab\there", "",      "quote\"inside", "back\\slash",
        "trailing\\", "blank and \\", "\\\\\"end", "shell", "pm list users"};
    run(fake(adb), arguments);
    // One call is expected, with no serial and the same strings in the same order; a badly quoted
    // argument would show up as split, joined or lost.
    const std::vector<AdbCall> expected{{std::nullopt, arguments}};
    EXPECT_EQ(adb.calls(), expected);
}

TEST(RunChildOnWindows, ProgramPathMayHoldBlanksAndAnyCharacter) {
    FakeAdb adb("answer * devices\nstdout found\n");
    // The folder name mixes blanks with Latin, Cyrillic and Chinese characters. A path narrowed to
    // a code page that lacks one of them would no longer name this folder.
    const auto folder = adb.bin() / std::filesystem::path(u8"K\u00f6rvale \u0416 \u4e2d");
    std::filesystem::create_directory(folder);
    test_support::install_program(test_support::fake_adb_program(), folder / "adb.exe");
    EXPECT_EQ(run(folder / "adb.exe", {"devices"}).standard_output, "found");
}

TEST(RunChildOnWindows, CollectsBothOutputsAndTheExitCode) {
    // The first argument of a run picks the answer block. The block for zero gives no exit line
    // and so ends with 0, while the other two set their codes themselves.
    FakeAdb adb("answer * zero\nstdout out\n"
                "answer * seven\nexit 7\nstdout out\nstderr err\n"
                "answer * high\nexit 255\nstderr \\xFF\n");
    const auto zero = run(fake(adb), {"zero"});
    EXPECT_EQ(zero.exit_code, 0);
    EXPECT_EQ(zero.standard_output, "out");
    const auto seven = run(fake(adb), {"seven"});
    EXPECT_EQ(seven.exit_code, 7);
    EXPECT_EQ(seven.standard_output, "out");
    EXPECT_EQ(seven.standard_error, "err");
    const auto high = run(fake(adb), {"high"});
    // The code must arrive as 255, not as a negative number from a signed byte.
    EXPECT_EQ(high.exit_code, 255);
    // A lone FF byte is not valid UTF-8, so this shows that the runner hands the output on as raw
    // bytes.
    EXPECT_EQ(high.standard_error, "\xFF");
}

TEST(RunChildOnWindows, FullPipesOnBothOutputsNeverBlock) {
    // Standard error is filled first and with far more than a pipe holds, so a runner that waited
    // for the end of standard output before reading it would hang.
    FakeAdb adb("answer * fill\nrepeat-stderr 3000000 e\nrepeat-stdout 6000000 o\n");
    const auto output = run(fake(adb), {"fill"});
    EXPECT_EQ(output.standard_output.size(), 6000000U);
    EXPECT_EQ(output.standard_error.size(), 3000000U);
}

TEST(RunChildOnWindows, SerialReplacesTheInheritedOneInTheChildOnly) {
    FakeAdb adb("answer * x\n");
    adb.environment().set("ANDROID_SERIAL", "process-wide");
    run(fake(adb), {"x"}, "R58M");
    run(fake(adb), {"x"});
    // The runs follow one another, so the log order is fixed: the first call sees the serial from
    // its request, the second the value inherited from this process.
    const std::vector<AdbCall> expected{{"R58M", {"x"}}, {"process-wide", {"x"}}};
    EXPECT_EQ(adb.calls(), expected);
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), "process-wide");
}

TEST(RunChildOnWindows, MissingProgramIsAnError) {
    platform::ChildRequest request;
    request.program = "C:\\nonexistent\\adb.exe";
    const auto output = platform::run_child(request);
    ASSERT_FALSE(output.has_value());
    EXPECT_FALSE(output.error().empty());
}

// Children started at the same time must not hold each other's pipes open: a quick child's output
// would otherwise only end when a slow one started beside it ends, four seconds later.
TEST(RunChildOnWindows, ConcurrentChildrenDoNotInheritEachOthersPipes) {
    FakeAdb adb("answer * slow\nsleep 4000\nanswer * quick\n");
    using clock = std::chrono::steady_clock;
    std::vector<std::thread> threads;
    // The slots start at zero, and each quick thread writes only its own. The vector keeps its
    // size while the threads run, so the references into it stay valid.
    std::vector<clock::duration> longest_quick_runs(6);
    for (std::size_t i = 0; i < longest_quick_runs.size(); ++i) {
        // The threads hold adb by reference, which is sound because all of them are joined before
        // it goes out of scope.
        threads.emplace_back([&adb] { run(fake(adb), {"slow"}); });
        threads.emplace_back([&adb, &longest_quick_runs, i] {
            for (int round = 0; round < 4; ++round) {
                const auto start = clock::now();
                run(fake(adb), {"quick"});
                // Each run is timed alone and the longest is kept, so the ordinary cost of
                // starting four processes does not add up towards the limit.
                longest_quick_runs[i] = std::max(longest_quick_runs[i], clock::now() - start);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto time : longest_quick_runs) {
        // A quick run held up by a slow child would last close to that child's 4,000 milliseconds,
        // well over this limit.
        EXPECT_LT(time, std::chrono::milliseconds(3000));
    }
}

// The order of the search: the test's own folder, the system folder, the Windows folder, PATH.
class FindProgramOnWindows : public testing::Test {
protected:
    // Creates the folder inside the test's temporary folder and returns its full path; calling it
    // again with the same name does no harm.
    std::filesystem::path path_folder(const std::string& name) {
        const auto folder = folder_.path() / name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Joins the folders with semicolons, so a and b give "a;b", and makes the result the whole
    // PATH.
    void set_path(const std::vector<std::filesystem::path>& folders) {
        std::string list;
        for (const auto& folder : folders) {
            if (!list.empty()) {
                list += ';';
            }
            list += folder.string();
        }
        environment_.set("PATH", list);
    }

    TempFolder folder_;
    test_support::ScopedEnvironment environment_;
};

TEST_F(FindProgramOnWindows, OwnFolderComesFirst) {
    const auto on_path = path_folder("bin");
    test_support::write_file(on_path / "kvl-probe.exe", "");
    // Both copies exist during the search, so the one on PATH would be found if the executable's
    // own folder were searched later.
    set_path({on_path});
    // Removed even when the test fails, or later runs would find it.
    struct BesideCopy {
        // The path is set before the constructor body writes to it, and value() throws if the
        // folder is unknown, so no file is then written elsewhere.
        std::filesystem::path path = platform::own_executable_folder().value() / "kvl-probe.exe";
        BesideCopy() { test_support::write_file(path, ""); }
        ~BesideCopy() { std::filesystem::remove(path); }
    } beside;
    // The name is given without its extension, and the result must carry the .exe that the search
    // added.
    EXPECT_EQ(platform::find_program("kvl-probe"), beside.path);
}

TEST_F(FindProgramOnWindows, SystemAndWindowsFoldersComeBeforePath) {
    const auto on_path = path_folder("bin");
    // Windows keeps cmd.exe in the system folder and explorer.exe in the Windows folder, so the
    // two names cover both places. The empty copies on PATH act as decoys.
    for (const char* name : {"cmd.exe", "explorer.exe"}) {
        test_support::write_file(on_path / name, "");
    }
    set_path({on_path});
    for (const char* name : {"cmd", "explorer"}) {
        const auto found = platform::find_program(name);
        // The checks below dereference the result, so a missing one has to end the test here.
        ASSERT_TRUE(found) << name;
        EXPECT_NE(found->parent_path(), on_path) << name;
        EXPECT_TRUE(found->is_absolute());
    }
}

TEST_F(FindProgramOnWindows, TakesTheFirstPathFolderWithAFileSkippingFoldersAndRelativeEntries) {
    const auto first = path_folder("first");
    const auto second = path_folder("second");
    std::filesystem::create_directory(first / "kvl-tool.exe");
    test_support::write_file(second / "kvl-tool.exe", "");
    // The entries are an empty one, a relative one, first, another empty one and second. In first
    // the name belongs to a directory, so only second can give the answer. An empty file will do
    // there, as Windows has no executable bit.
    environment_.set("PATH", ";relative;" + first.string() + ";;" + second.string());
    EXPECT_EQ(platform::find_program("kvl-tool"), second / "kvl-tool.exe");
}

TEST_F(FindProgramOnWindows, NeverSearchesTheWorkingDirectory) {
    test_support::write_file(folder_.path() / "kvl-tool.exe", "");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    environment_.set("PATH", ";.;relative");
    const auto found = platform::find_program("kvl-tool");
    // Put back before the check, so a failure does not leave later tests in the temporary folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(found, std::nullopt);
}

} // namespace
#endif
