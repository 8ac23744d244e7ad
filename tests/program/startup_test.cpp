// The program's start: its values are built before main's own work, then the logger is installed.
// These tests run the real executable, and the start-up sequence itself in child processes, so that
// every run builds its values afresh.
#ifndef _WIN32
#include "core/config/config.hpp"
#include "core/kvl_lists/catalogue.hpp"
#include "core/utils/folders.hpp"
#include "core/utils/startup.hpp"
#include "log/logger.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// What one finished run left behind. The status is the raw value, so read it through exited_with
// or aborted rather than comparing it with an exit code.
struct ProgramRun {
    int status = 0; // as waitpid gives it
    std::string standard_output;
    std::string standard_error;
};

// Runs the program against private configuration and cache folders, so the user's own are never
// touched by these runs.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "kvl-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // These two are only paths here. Nothing creates them, so a test can watch the program
        // make them or put an obstacle there first.
        config_home_ = root_ / "config";
        cache_home_ = root_ / "cache";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs korvale with the folder variables pointing below root_. The back-end variable names
    // no back end, so the program stops right after its logger is installed, before any window.
    ProgramRun run_program() const {
        // A map keeps one value per name, so the three settings below replace inherited ones
        // instead of adding a second entry.
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            // An entry without an equals sign becomes a name with an empty value, since find
            // returned npos and substr then took the whole text.
            variables[text.substr(0, equals)] =
                equals == std::string::npos ? "" : text.substr(equals + 1);
        }
        variables["XDG_CONFIG_HOME"] = config_home_.string();
        variables["XDG_CACHE_HOME"] = cache_home_.string();
        variables["KVL_BACKEND"] = "none";
        std::vector<std::string> texts;
        for (const auto& [name, value] : variables) {
            texts.push_back(name + "=" + value);
        }
        // Pointers are taken only once texts is complete. Adding another string could move the
        // earlier ones and leave these pointers dangling.
        std::vector<char*> environment;
        for (std::string& text : texts) {
            environment.push_back(text.data());
        }
        // The environment array has no length, so a null pointer has to mark its end.
        environment.push_back(nullptr);

        const fs::path out = root_ / "stdout.txt";
        const fs::path err = root_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child, so the test's own output stays where it was.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The argument array needs writable characters, hence a string instead of the literal
        // itself.
        std::string program = KVL_PROGRAM;
        char* arguments[] = {program.data(), nullptr};
        pid_t child = 0;
        // posix_spawn returns the error number itself and takes the program as a path, without
        // searching PATH.
        const int started =
            posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        ProgramRun run;
        // The returned run keeps status 0, which means a normal exit with code 0, so tests that
        // expect 101 or an abort fail as well.
        if (started != 0) {
            ADD_FAILURE() << "korvale did not start: " << started;
            return run;
        }
        // Waiting comes before reading, because the two files are complete only when the child has
        // ended.
        waitpid(child, &run.status, 0);
        run.standard_output = read(out);
        run.standard_error = read(err);
        return run;
    }

    // A file that can't be opened reads as empty text, so tests that care about its existence
    // check that separately.
    static std::string read(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // The name is worked out again from the local date at each call.
    fs::path todays_log() const {
        return cache_home_ / "kvl" / logging::log_file_name(logging::local_now());
    }

    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first.
    static bool exited_with(const ProgramRun& run, int code) {
        return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
    }
    // An abort ends the process by signal and leaves no exit code, so it needs its own check.
    static bool aborted(const ProgramRun& run) {
        return WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGABRT;
    }

    fs::path root_;
    fs::path config_home_;
    fs::path cache_home_;
};

// Starts with neither folder present. The message about the back end shows that the run got past
// the logger, and the empty log shows that installing it writes no record.
TEST_F(ProgramTest, FirstRunCreatesBothFoldersAndTheLogFile) {
    const ProgramRun run = run_program();
    EXPECT_TRUE(exited_with(run, 101)) << run.status << ": " << run.standard_error;
    EXPECT_EQ(run.standard_error, "Unknown backend: none\n");
    EXPECT_TRUE(fs::is_directory(config_home_ / "kvl"));
    EXPECT_TRUE(fs::is_regular_file(todays_log()));
    EXPECT_EQ(read(todays_log()), "");
    EXPECT_EQ(run.standard_output, "");
}

// Puts a log for today and an unrelated file in place first. Equal contents afterwards show that
// the program neither truncates the log nor clears its folder.
TEST_F(ProgramTest, LaterRunKeepsTheLinesOfEarlierRuns) {
    fs::create_directories(cache_home_ / "kvl");
    write(cache_home_ / "kvl" / "other.txt", "untouched");
    write(todays_log(), "2024-03-05 07:08:09 WARN  [?:] earlier run\n");
    const ProgramRun run = run_program();
    EXPECT_TRUE(exited_with(run, 101)) << run.status << ": " << run.standard_error;
    EXPECT_EQ(run.standard_error, "Unknown backend: none\n");
    EXPECT_EQ(read(todays_log()), "2024-03-05 07:08:09 WARN  [?:] earlier run\n");
    EXPECT_EQ(read(cache_home_ / "kvl" / "other.txt"), "untouched");
}

TEST_F(ProgramTest, LogFileThatCannotBeOpenedStopsWithStatus101) {
    // Makes a folder under the log file's own name. Its parent is then a proper cache folder, so
    // only opening the log can fail.
    fs::create_directories(todays_log());
    const ProgramRun run = run_program();
    EXPECT_TRUE(exited_with(run, 101)) << run.status;
    EXPECT_THAT(run.standard_error, StartsWith("setup logging: "));
    EXPECT_THAT(run.standard_error, HasSubstr("Is a directory"));
}

// A plain file sits where the configuration folder should go. The missing cache folder proves that
// the configuration folder is handled first.
TEST_F(ProgramTest, ConfigFolderInTheWayStopsBeforeTheCacheFolderIsTried) {
    fs::create_directories(config_home_);
    write(config_home_ / "kvl", "");
    const ProgramRun run = run_program();
    EXPECT_TRUE(aborted(run)) << run.status;
    // Both folders fail with the same message, so what exists on disk afterwards tells the two
    // cases apart.
    EXPECT_THAT(run.standard_error, StartsWith("Can't create cache directory: "));
    EXPECT_FALSE(fs::exists(cache_home_));
}

TEST_F(ProgramTest, CacheFolderInTheWayStopsAfterTheConfigFolderIsMade) {
    fs::create_directories(cache_home_);
    write(cache_home_ / "kvl", "");
    const ProgramRun run = run_program();
    EXPECT_TRUE(aborted(run)) << run.status;
    EXPECT_THAT(run.standard_error, StartsWith("Can't create cache directory: "));
    EXPECT_TRUE(fs::is_directory(config_home_ / "kvl"));
    // The settings file is still missing although its folder exists, so it is written only after
    // both folders are ready.
    EXPECT_FALSE(fs::exists(config_home_ / "kvl" / "config.toml"));
}

// Ends a child with status 1 and the reason on standard error when a check fails.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        // _Exit runs no exit handlers or static destructors, so the child stops right at the
        // failed check.
        std::_Exit(1);
    }
}

// The child compares addresses as well as contents: a second thread must get the very same object,
// and a changed XDG_CACHE_HOME must not affect it.
TEST_F(ProgramTest, SequenceBuildsEveryValueOnceAndThenMarksThemBuilt) {
    // The variables are set before the child starts, because the values are built from the
    // environment it inherits.
    setenv("XDG_CONFIG_HOME", config_home_.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache_home_.c_str(), 1);
    EXPECT_EXIT(
        {
            require(!core::utils::startup_values_built(), "nothing is marked built before");
            core::utils::run_startup_sequence();
            require(core::utils::startup_values_built(), "all values are marked built");
            require(core::utils::config_dir() == config_home_ / "kvl", "CONFIG_DIR");
            require(core::utils::cache_dir() == cache_home_ / "kvl", "CACHE_DIR");
            require(core::utils::config_file() == config_home_ / "kvl" / "config.toml",
                    "CONFIG_FILE");
            // A first start writes the default settings text and reads the compiled-in catalogue.
            std::ifstream settings_text(core::utils::config_file(), std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(settings_text)), {});
            require(written == "theme = \"Lupin\"\n", "the default settings file is written");
            require(core::config::settings().theme == "Lupin", "SETTINGS");
            require(!core::kvl_lists::package_catalogue().empty(), "PACKAGE_CATALOGUE");
            // Later changes to the environment do not move the values.
            setenv("XDG_CACHE_HOME", "/elsewhere", 1);
            const fs::path* seen = nullptr;
            std::thread([&] { seen = &core::utils::cache_dir(); }).join();
            require(seen == &core::utils::cache_dir() && *seen == cache_home_ / "kvl",
                    "every thread reads the same value");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The child's own changes ended with it, so only the parent's two variables have to be
    // removed.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
}

} // namespace
#else
// On Windows the known folders cannot be moved for a child, so the program runs with the user's
// own: it creates or keeps them and appends to today's log file there. The back-end variable names
// no back end, so the program stops right after its logger is installed, before any window.
#include "log/logger.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"

#include <gtest/gtest.h>

namespace {

// The folders may hold files from earlier use, so the test checks that the files exist and not
// what they contain.
TEST(ProgramOnWindows, StartMakesTheFoldersAndTheLogFileInTheKnownFolders) {
    platform::set_environment_variable("KVL_BACKEND", "none");
    platform::ChildRequest request;
    request.program = KVL_PROGRAM;
    const auto run = platform::run_child(request);
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, 101) << run->standard_error;
    // The line ends in a carriage return and a newline here, unlike on POSIX.
    EXPECT_EQ(run->standard_error, "Unknown backend: none\r\n");
    const auto roaming = platform::known_folder(platform::KnownFolder::RoamingAppData);
    const auto local = platform::known_folder(platform::KnownFolder::LocalAppData);
    // Both lookups can fail, so they are checked before the paths are dereferenced.
    ASSERT_TRUE(roaming && local);
    EXPECT_TRUE(std::filesystem::is_regular_file(*roaming / "kvl" / "config.toml"));
    EXPECT_TRUE(std::filesystem::is_regular_file(*local / "kvl" /
                                                 logging::log_file_name(logging::local_now())));
}

} // namespace
#endif
