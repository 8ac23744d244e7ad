#include "core/utils/open_url.hpp"
#include "log/log.hpp"
#include "platform/process.hpp"
#include "support/fake_adb.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using core::utils::open_url;
using core::utils::open_url_and_wait;
using logging::Level;
using test_support::read_file;
using test_support::write_executable;

#ifdef _WIN32
// The search tries the program's own folder before the Windows folder, so an "explorer.exe"
// beside the test binary stands in for Explorer: the fake adb under that name, answering from
// the scenario.
class OpenUrl : public testing::Test {
protected:
    OpenUrl() { test_support::install_program(test_support::fake_adb_program(), opener_); }
    ~OpenUrl() override { std::filesystem::remove(opener_); }

    std::vector<std::string> errors() const {
        return capture.messages(Level::Error, logging::targets::utils);
    }

    std::filesystem::path opener_ = platform::own_executable_folder().value() / "explorer.exe";
    test_support::FakeAdb adb;
    logging::Capture capture;
};

TEST_F(OpenUrl, PathWithBlanksArrivesAsOneArgument) {
    const std::string folder = "C:\\Users\\me\\AppData\\Local\\kvl app";
    adb.set_scenario("answer * " + folder + "\n");
    open_url_and_wait(folder);
    // A path split at its blank would show up as two arguments instead of this single one.
    const std::vector<test_support::AdbCall> expected{{std::nullopt, {folder}}};
    EXPECT_EQ(adb.calls(), expected);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(OpenUrl, NonZeroExitLogsTheTrimmedStandardError) {
    // This run writes no error text, so the message ends after the colon and blank. The next run
    // adds text with a byte that isn't valid UTF-8; it is logged as the replacement character, and
    // the line end is trimmed.
    adb.set_scenario("answer * https://example.org\nexit 4\n");
    open_url_and_wait("https://example.org");
    adb.set_scenario("answer * https://example.org\nexit 4\nstderr no handler \\xFF\\r\\n\n");
    open_url_and_wait("https://example.org");
    EXPECT_EQ(errors(), (std::vector<std::string>{"Can't open the following URL: ",
                                                  "Can't open the following URL: no handler "
                                                  "\xEF\xBF\xBD"}));
}

TEST_F(OpenUrl, ReturnsBeforeTheOpenerEndsAndLogsItsOutcomeLater) {
    adb.set_scenario("answer * https://example.org\nsleep 1000\nexit 3\nstderr late\n");
    open_url("https://example.org");
    // This wait must stay well below the opener's sleep, or the check that nothing is logged yet
    // could fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(errors().empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (errors().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(errors(), std::vector<std::string>{"Can't open the following URL: late"});
}
#else
// A fake opener on PATH: records its arguments, then exits as the scenario's folder says.
class OpenUrl : public testing::Test {
protected:
    void SetUp() override {
        // PATH holds only the fake's folder, so the script names its tools by absolute path.
        const std::string dir = adb.bin().string();
        // The script writes each argument followed by a bar, then waits while the file hold
        // exists. Text in the file stderr is used as a printf format, so octal escapes in it
        // become raw bytes. The exit code comes from the file exit, or is 0 without one.
        write_executable(adb.bin() / "xdg-open", "#!/bin/sh\n"
                                                 "printf '%s|' \"$@\" > '" +
                                                     dir +
                                                     "/arguments'\n"
                                                     "while [ -e '" +
                                                     dir +
                                                     "/hold' ]; do /bin/sleep 0.02; done\n"
                                                     "[ -e '" +
                                                     dir + "/stderr' ] && printf \"$(/bin/cat '" +
                                                     dir +
                                                     "/stderr')\" >&2\n"
                                                     "exit $(/bin/cat '" +
                                                     dir + "/exit' 2>/dev/null || echo 0)\n");
    }

    std::vector<std::string> errors() const {
        return capture.messages(Level::Error, logging::targets::utils);
    }

    test_support::FakeAdb adb;
    logging::Capture capture;
};

TEST_F(OpenUrl, PathWithBlanksArrivesAsOneArgument) {
    open_url_and_wait("/home/me/.cache/Korvale app");
    // One bar means one argument; split at the blank, the record would read
    // "/home/me/.cache/Korvale|app|".
    EXPECT_EQ(read_file(adb.bin() / "arguments"), "/home/me/.cache/Korvale app|");
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(OpenUrl, NonZeroExitLogsTheTrimmedStandardError) {
    test_support::write_file(adb.bin() / "exit", "4");
    open_url_and_wait("https://example.org");
    // The file holds the escapes as text, and the script's printf turns them into byte 0xFF and a
    // line break. The exit file from before still applies, so both runs end with 4.
    test_support::write_file(adb.bin() / "stderr", "no handler \\377\\n");
    open_url_and_wait("https://example.org");
    EXPECT_EQ(errors(), (std::vector<std::string>{"Can't open the following URL: ",
                                                  "Can't open the following URL: no handler "
                                                  "\xEF\xBF\xBD"}));
}

TEST_F(OpenUrl, MissingOpenerIsLogged) {
    // With the script gone the opener can't be started at all, which is logged with a different
    // message from a non-zero exit.
    std::filesystem::remove(adb.bin() / "xdg-open");
    open_url_and_wait("https://example.org");
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "Failed to run command to open the file explorer: program not found"});
}

TEST_F(OpenUrl, ReturnsBeforeTheOpenerEndsAndLogsItsOutcomeLater) {
    // The hold file must exist before the opener starts, otherwise the script could end before the
    // check for an empty log.
    test_support::write_file(adb.bin() / "hold", "");
    test_support::write_file(adb.bin() / "exit", "3");
    test_support::write_file(adb.bin() / "stderr", "late");
    open_url("https://example.org");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(errors().empty());
    // Releases the script, which then writes its error text and exits with 3.
    std::filesystem::remove(adb.bin() / "hold");
    // Nothing signals that the record has been written, so the loop polls; the deadline keeps a
    // missing record from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (errors().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(errors(), std::vector<std::string>{"Can't open the following URL: late"});
}
#endif

} // namespace
