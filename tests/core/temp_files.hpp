#pragma once

// Real files for the tests of the settings and selection files: a fresh folder per test, whole
// file reads and writes, a file-size limit that makes writes fail part-way as on a full disk, and
// a run without root's right to write read-only files.

#include "support/temp_folder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#ifndef _WIN32
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_files {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override { folder_ = test_support::make_temp_folder("kvl-test"); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    // The names in the folder, to see that no temporary file was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path folder_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Sets or clears the read-only attribute (on Windows) or every write permission (elsewhere).
inline void make_read_only(const std::filesystem::path& path, bool read_only) {
    using std::filesystem::perms;
    std::filesystem::permissions(
        path, perms::owner_write | perms::group_write | perms::others_write,
        read_only ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

#ifndef _WIN32

// Runs `action` while no file may grow beyond `bytes`: writes past it fail with EFBIG.
inline void with_file_size_limit(rlim_t bytes, const std::function<void()>& action) {
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    limit.rlim_cur = bytes;
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    action();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
}

// Runs `check` in a child process without root's right to write read-only files (as user
// "nobody" when the tests run as root) and gives whether it returned true.
inline bool as_ordinary_user(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            std::_Exit(2);
        }
        std::_Exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

} // namespace test_files
