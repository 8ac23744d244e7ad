// The runner against POSIX shell scripts; process_windows_test.cpp holds the Windows forms.
#ifndef _WIN32
#include "platform/process.hpp"
#include "support/scoped_environment.hpp"
#include "support/temp_folder.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <thread>
#include <vector>

namespace {

using test_support::ScopedEnvironment;
using test_support::TempFolder;
using test_support::write_executable;
using test_support::write_file;

// Runs the script through sh -c and hands back what the child left. A runner error is recorded as
// a non-fatal failure and turned into an empty ChildOutput, so the caller's own comparisons still
// run. The error text is streamed only when the check fails, so error() is not read from a
// successful result.
platform::ChildOutput run_shell(const std::string& script,
                                std::optional<std::string> serial = std::nullopt) {
    platform::ChildRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", script};
    request.android_serial = std::move(serial);
    auto output = platform::run_child(request);
    EXPECT_TRUE(output.has_value()) << output.error();
    return output.value_or(platform::ChildOutput{});
}

TEST(RunChild, CollectsBothOutputsAndTheExitCode) {
    const auto output = run_shell("printf out; printf err >&2; exit 7");
    EXPECT_EQ(output.exit_code, 7);
    EXPECT_EQ(output.standard_output, "out");
    EXPECT_EQ(output.standard_error, "err");
}

TEST(RunChild, ReadsStandardInputFromDevNull) {
    // The shell passes its descriptor 0 on to readlink, so the link shows what the runner
    // attached; the line end is readlink's own.
    EXPECT_EQ(run_shell("readlink /proc/self/fd/0").standard_output, "/dev/null\n");
}

TEST(RunChild, ChildKilledBySignalFails) {
    // The shell kills itself through its own process id, so no exit status of its own exists and
    // the runner has to supply a non-zero one.
    EXPECT_NE(run_shell("kill -KILL $$").exit_code, 0);
}

TEST(RunChild, FullPipesOnBothOutputsNeverBlock) {
    // Each part is far larger than a pipe holds. A runner that read standard output to its end
    // before touching standard error would hang here: the child would be stuck in the middle part
    // and not reach the third. Standard output gets the first and third parts, 6,000,000 bytes
    // together.
    const auto output = run_shell("head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; "
                                  "head -c 3000000 /dev/zero");
    EXPECT_EQ(output.standard_output.size(), 6000000U);
    EXPECT_EQ(output.standard_error.size(), 3000000U);
}

// The GUI library blocks and ignores signals in its threads; a child must not inherit that.
TEST(RunChild, ChildStartsWithCleanSignalState) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t previous_mask;
    // The mask belongs to the calling thread, the one that starts the child, while the ignored
    // action set below holds for the whole process. A child would inherit both across fork and
    // exec.
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous_action {};
    sigaction(SIGTERM, &ignore, &previous_action);

    // With SIGTERM still blocked or ignored, the kill would do nothing and the script would go on
    // to exit 0. A clean child dies instead and is reported as 128 + 15 = 143.
    const auto output = run_shell("kill -TERM $$; exit 0");

    // Both settings are put back before the check, so a failure cannot leave them to later tests.
    sigaction(SIGTERM, &previous_action, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    EXPECT_EQ(output.exit_code, 128 + SIGTERM);
}

TEST(RunChild, SerialReplacesTheInheritedOneInTheChildOnly) {
    ScopedEnvironment environment;
    environment.set("ANDROID_SERIAL", "process-wide");
    // The comparison covers the whole output, so a second ANDROID_SERIAL line beside the new one
    // would fail it as well.
    EXPECT_EQ(run_shell("env | grep ^ANDROID_SERIAL=", "R58M").standard_output,
              "ANDROID_SERIAL=R58M\n");
    EXPECT_EQ(run_shell("env | grep ^ANDROID_SERIAL=").standard_output,
              "ANDROID_SERIAL=process-wide\n");
    EXPECT_EQ(platform::environment_variable("ANDROID_SERIAL"), "process-wide");
}

TEST(RunChild, MissingProgramIsAnError) {
    platform::ChildRequest request;
    request.program = "/nonexistent/adb";
    // A program that cannot be started must come back as an error with a text, not as an exit code
    // such as the 127 a shell gives.
    const auto output = platform::run_child(request);
    ASSERT_FALSE(output.has_value());
    EXPECT_FALSE(output.error().empty());
}

// Children started at the same time must not hold each other's pipes open: a quick child's output
// would otherwise only end when a slow one started beside it ends.
TEST(RunChild, ConcurrentChildrenDoNotInheritEachOthersPipes) {
    using clock = std::chrono::steady_clock;
    std::vector<std::thread> threads;
    // One slot for each quick thread, so the threads write without a lock; the slots are read only
    // after every join.
    std::vector<clock::duration> quick_times(8);
    for (int i = 0; i < 8; ++i) {
        // Slow and quick threads are started in turn, so that their children are created close
        // together, when a pipe end could leak from one into another.
        threads.emplace_back([] { run_shell("sleep 3"); });
        threads.emplace_back([&quick_times, i] {
            const auto start = clock::now();
            for (int round = 0; round < 5; ++round) {
                run_shell("exit 0");
            }
            quick_times[static_cast<std::size_t>(i)] = clock::now() - start;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto time : quick_times) {
        // The limit covers all five rounds of a thread and lies below the 3 seconds of sleep, so a
        // single round held up by a slow child's copy of the pipe would break it.
        EXPECT_LT(time, std::chrono::milliseconds(2500));
    }
}

class FindProgram : public testing::Test {
protected:
    TempFolder folder;
    ScopedEnvironment environment;
};

TEST_F(FindProgram, TakesTheFirstPathFolderWithARegularExecutableFile) {
    const auto first = folder.path() / "first";
    const auto second = folder.path() / "second";
    const auto third = folder.path() / "third";
    for (const auto& path : {first, second, third}) {
        std::filesystem::create_directory(path);
    }
    std::filesystem::create_directory(first / "tool");
    write_file(second / "tool", "not executable");
    write_executable(third / "tool", "#!/bin/sh\n");
    // PATH becomes first::second:third. The first folder holds a directory named tool, the empty
    // entry stands for the working directory by POSIX custom, and the second holds a file without
    // the executable bit, so the search has to go on to the third.
    environment.set("PATH", first.string() + "::" + second.string() + ":" + third.string());
    EXPECT_EQ(platform::find_program("tool"), third / "tool");
}

TEST_F(FindProgram, NeverSearchesTheWorkingDirectory) {
    write_executable(folder.path() / "tool", "#!/bin/sh\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    environment.set("PATH", ":.:relative");
    const auto found = platform::find_program("tool");
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked.
    std::filesystem::current_path(previous);
    EXPECT_EQ(found, std::nullopt);
}

} // namespace
#endif
