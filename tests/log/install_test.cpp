// The global logger can be installed only once per process, so every installation here happens in
// a child process; the parent only prepares the folders and reads what the children wrote.
// The cache folder is moved through XDG_CACHE_HOME and standard output through descriptors, both
// POSIX-only; on Windows the program tests see the installed logger write its file.
#ifndef _WIN32
#include "log/logger.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::MatchesRegex;

// Ends a child with status 1 and the reason on standard error when a check fails.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        // _Exit skips exit handlers and static destructors, so a failed check ends the child at
        // once with status 1, which no ExitedWithCode(0) accepts.
        std::_Exit(1);
    }
}

// Opens the file and puts it in place of descriptor 1, so even writes that bypass stdio land
// there. The tests call it inside child processes only, which leaves the parent's own output
// alone.
void redirect_standard_output(const fs::path& path) {
    // O_TRUNC empties the file, so a second child that uses the same path starts with an empty
    // console text.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(fd >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO, "standard output redirected");
    ::close(fd);
}

// Gives each test a fresh folder as XDG_CACHE_HOME. The variable is set in the parent, and the
// children inherit it.
class InstalledLoggerTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer rather
        // than a literal.
        std::string pattern = (fs::path(testing::TempDir()) / "kvl-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        const char* old = std::getenv("XDG_CACHE_HOME");
        // The old value is copied because the pointer from getenv may go stale once setenv changes
        // the same variable.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CACHE_HOME", root_.c_str(), 1);
    }

    void TearDown() override {
        // A variable that was unset is removed again rather than set to empty text, since the two
        // are different states.
        saved_ ? setenv("XDG_CACHE_HOME", saved_->c_str(), 1) : unsetenv("XDG_CACHE_HOME");
        fs::remove_all(root_);
    }

    // The whole text of every log file in the cache folder (one, unless a run passed midnight).
    std::string log_text() const {
        std::string text;
        for (const auto& entry : fs::directory_iterator(root_ / "kvl")) {
            if (entry.path().filename().string().starts_with("KVL_")) {
                std::ostringstream part;
                // Inserting an empty file sets failbit on the stream, so each entry gets its own
                // part; its text is then simply empty.
                part << std::ifstream(entry.path(), std::ios::binary).rdbuf();
                text += part.str();
            }
        }
        return text;
    }

    std::string read(const fs::path& path) const {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    fs::path root_;

private:
    std::optional<std::string> saved_;
};

// Info goes to the file alone, Warn to both sinks, and neither the Trace record nor the Info
// record from wgpu_core to either.
TEST_F(InstalledLoggerTest, RecordsOfTheFacadeReachBothSinksAndTheCaptures) {
    const fs::path console = root_ / "console.txt";
    EXPECT_EXIT(
        {
            redirect_standard_output(console);
            const logging::Capture capture;
            require(bool(logging::setup_logger()), "first set-up succeeds");
            KVL_INFO(logging::targets::gui, "shown in the file {}", 1);
            KVL_WARN(logging::targets::sync, "shown on both");
            logging::write(logging::Level::Trace, logging::targets::gui, "x.cpp", 1, "dropped");
            logging::dispatch(
                {logging::Level::Info, "wgpu_core", std::nullopt, std::nullopt, "platform info"});
            const auto again = logging::setup_logger();
            require(!again && again.error() == "a logger is already installed",
                    "second set-up is refused");
            require(capture.messages(logging::Level::Info, logging::targets::gui) ==
                        std::vector<std::string>{"shown in the file 1"},
                    "captures still see records");
            std::exit(0);
        },
        ExitedWithCode(0), "");
    const std::string place = "\\[tests/log/install_test.cpp:[0-9]+\\]";
    // MatchesRegex must match the whole text, so these two lines also prove that the dropped
    // records are absent. The line number is left open, so edits to this file don't break the
    // test.
    EXPECT_THAT(log_text(), MatchesRegex("[-0-9]{10} [:0-9]{8} INFO  " + place +
                                         " shown in the file 1\n"
                                         "[-0-9]{10} [:0-9]{8} WARN  " +
                                         place + " shown on both\n"));
    EXPECT_THAT(read(console), MatchesRegex("[-0-9]{10} [:0-9]{8} \x1b\\[33mWARN \x1b\\[0m " +
                                            place + " shown on both\n"));
}

TEST_F(InstalledLoggerTest, LaterRunsAppendToTheSameFile) {
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EXIT(
            {
                redirect_standard_output(root_ / "console.txt");
                require(bool(logging::setup_logger()), "set-up succeeds");
                KVL_INFO(logging::targets::utils, "run {}", run);
                std::exit(0);
            },
            ExitedWithCode(0), "");
    }
    // Both lines in this order show that the second child kept what the first one wrote.
    EXPECT_THAT(log_text(), MatchesRegex(".* run 1\n.* run 2\n"));
}

TEST_F(InstalledLoggerTest, ConsoleWithoutReaderCostsAReportedLineOnly) {
    // A write to a pipe without a reader raises SIGPIPE, which by default kills the process. Exit
    // status 0 therefore also checks that the signal doesn't end the child.
    EXPECT_EXIT(
        {
            int ends[2];
            require(::pipe(ends) == 0, "pipe made");
            ::close(ends[0]);
            require(::dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO, "pipe on standard output");
            require(bool(logging::setup_logger()), "set-up succeeds");
            KVL_ERROR(logging::targets::gui, "still in the file");
            std::exit(0);
        },
        ExitedWithCode(0), HasSubstr("Error writing a log line (Broken pipe): "));
    EXPECT_THAT(log_text(), HasSubstr("] still in the file\n"));
}

TEST_F(InstalledLoggerTest, ProcessWithoutStandardOutputDropsConsoleLinesSilently) {
    EXPECT_EXIT(
        {
            ::close(STDOUT_FILENO);
            require(bool(logging::setup_logger()), "set-up succeeds");
            KVL_WARN(logging::targets::gui, "once");
            std::exit(0);
        },
        ExitedWithCode(0), testing::Not(HasSubstr("Error writing")));
    // The class without newlines limits the match to exactly one line.
    EXPECT_THAT(log_text(), MatchesRegex("[^\n]* once\n"));
}

} // namespace
#endif
