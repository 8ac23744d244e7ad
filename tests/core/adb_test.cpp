/*
 * Runs adb_shell_command against a stand-alone fake adb whose devices and answers are given as
 * lines of text. The tests cover which program is picked, which arguments and serial reach it, and
 * how its exit code and two outputs become a value or an error. FakeAdb records the calls and
 * logging::Capture the log, so a test can also show that nothing was run or logged. Some tests
 * change the working directory, the environment or the executable's folder, which later tests in
 * the process share.
 */
#include "core/sync/adb.hpp"
#include "log/log.hpp"
#include "platform/process.hpp"
#include "support/fake_adb.hpp"
#include "support/printers.hpp"

#include <gtest/gtest.h>

namespace {

using core::sync::adb_shell_command;
using logging::Level;
using test_support::AdbCall;
using test_support::FakeAdb;

const std::vector<std::string> not_found_log{"ADB: program not found"};

// Joins folders as a PATH value and keeps empty entries: {"", ".", "/x"} becomes ":.:/x" outside
// Windows.
std::string path_list(const std::vector<std::string>& folders) {
#ifdef _WIN32
    constexpr char separator = ';';
#else
    constexpr char separator = ':';
#endif
    std::string list;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        list += i == 0 ? "" : std::string(1, separator);
        list += folders[i];
    }
    return list;
}

TEST(AdbRunner, ProgramOnlyInTheWorkingDirectoryIsNotFound) {
    FakeAdb adb;
    test_support::TempFolder working;
    test_support::install_program(test_support::fake_adb_program(),
                                  working.path() / test_support::executable_name("adb"));
    // An empty entry and "." both stand for the working directory in a POSIX PATH, so a plain
    // search would find the copy installed there.
    adb.environment().set("PATH", path_list({"", ".", (adb.bin() / "missing").string()}));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(working.path());
    logging::Capture capture;

    const auto result = adb_shell_command(false, "devices");

    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder is removed.
    std::filesystem::current_path(previous);
    EXPECT_EQ(result, tl::unexpected(std::string("ADB was not found")));
    EXPECT_EQ(capture.messages(Level::Error, logging::targets::sync), not_found_log);
    EXPECT_TRUE(adb.calls().empty());
}

TEST(AdbRunner, CopyBesideTheExecutableWinsOverPath) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the copy beside is a shell script; FindProgramOnWindows checks the order there";
#endif
    // The fake on PATH would answer "from PATH", so the text "beside" shows which of the two
    // programs ran.
    FakeAdb adb("device R58M device\nprop R58M ro.product.model from PATH\n");
    // Removed even when the test fails, or every later test would run this copy.
    struct BesideCopy {
        std::filesystem::path path = platform::own_executable_folder().value() / "adb";
        BesideCopy() { test_support::write_executable(path, "#!/bin/sh\necho beside\n"); }
        ~BesideCopy() { std::filesystem::remove(path); }
    } beside;
    EXPECT_EQ(adb_shell_command(true, "getprop ro.product.model"), "beside");
}

// With true, "shell" goes in front and the command stays one argument, blanks included; with
// false, the text is passed without "shell".
TEST(AdbRunner, ShellCommandArrivesAsOneArgumentAfterShell) {
    FakeAdb adb("device R58M device\nprop R58M ro.product.model Pixel 7\n");
    EXPECT_EQ(adb_shell_command(true, "getprop ro.product.model"), "Pixel 7");
    EXPECT_EQ(adb_shell_command(false, "devices"), "List of devices attached\nR58M\tdevice");
    const std::vector<AdbCall> expected{
        {std::nullopt, {"shell", "getprop ro.product.model"}},
        {std::nullopt, {"devices"}},
    };
    EXPECT_EQ(adb.calls(), expected);
}

TEST(AdbRunner, SerialAddressesTheChildOnly) {
    FakeAdb adb("device A device\ndevice B device\nprop A ro.product.model Alpha\n"
                "prop B ro.product.model Beta\n");
    // Without a serial the child inherits A and answers Alpha. A serial of B overrides that for
    // the one child, and the last check shows that this process still has A.
    adb.environment().set("ANDROID_SERIAL", "A");
    EXPECT_EQ(adb_shell_command(true, "getprop ro.product.model", "B"), "Beta");
    EXPECT_EQ(adb_shell_command(true, "getprop ro.product.model"), "Alpha");
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), "A");
}

// name becomes part of the test's name, so it may hold only letters and digits.
struct OutcomeCase {
    const char* name;
    std::string answer; // the fake's answer lines for "shell run"
    core::sync::AdbResult result;
};

class AdbOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(AdbOutcome, TurnsExitCodeAndOutputsIntoTheResult) {
    FakeAdb adb("device R58M device\nanswer * shell run\n" + GetParam().answer);
    logging::Capture capture;
    EXPECT_EQ(adb_shell_command(true, "run"), GetParam().result);
    // A non-zero exit is handed back as an error value without a log record, unlike a program that
    // is not found.
    EXPECT_TRUE(capture.records().empty());
}

// 1 << 20 is 1048576, the same count that the repeat-stderr line asks for. That is more than a
// pipe usually holds, so a runner that waited for the exit without reading standard error would
// hang.
const std::string big(1 << 20, 'x');

// White space is trimmed at the end only, and the no-break space C2 A0 counts as such. On failure,
// standard output that is blank after trimming gives way to standard error. In the UTF-8 case FF
// and the cut-off C3 become one U+FFFD each, and the "(" after C3 is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdbOutcome,
    testing::Values(
        OutcomeCase{"SuccessTrimsTheEndOnly", "stdout  \\t lead\\nsecond \\r\\n\\n\nstderr noise\n",
                    " \t lead\nsecond"},
        OutcomeCase{"SuccessOfWhiteSpaceAloneIsEmpty", "stdout  \\n\\t\\xC2\\xA0\n", ""},
        OutcomeCase{"FailurePrefersStandardOutput", "exit 1\nstdout out\\n\nstderr err\\n\n",
                    tl::unexpected(std::string("out"))},
        OutcomeCase{"FailureFallsBackToStandardError",
                    "exit 255\nstdout \\n \\n\nstderr error: closed\\r\\n\n",
                    tl::unexpected(std::string("error: closed"))},
        OutcomeCase{"FailureWithoutOutputIsEmpty", "exit 2\n", tl::unexpected(std::string())},
        OutcomeCase{"InvalidUtf8IsReplaced", "stdout ok\\xFF\\xC3(\\n\n",
                    "ok\xEF\xBF\xBD\xEF\xBF\xBD("},
        OutcomeCase{"MebibyteOnStandardErrorDoesNotBlock", "exit 1\nrepeat-stderr 1048576 x\n",
                    tl::unexpected(big)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
