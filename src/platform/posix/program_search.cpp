/*
 * Resolves a bare program name to a full path by trying it in the folder of the running executable
 * and then in each absolute PATH entry, where the first regular, executable file wins.
 */
#include "platform/process.hpp"

#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// stat follows symbolic links, so a link to a program counts. The regular-file test is needed
// because directories usually carry the execute bit too.
bool is_executable_file(const std::filesystem::path& candidate) {
    struct stat status {};
    return ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(candidate.c_str(), X_OK) == 0;
}

// The absolute PATH entries in order; empty and relative ones would search the working directory.
std::vector<std::filesystem::path> path_folders() {
    std::vector<std::filesystem::path> folders;
    const std::string path = environment_variable("PATH").value_or("");
    std::size_t start = 0;
    // For "/usr/bin::/bin" the pieces are 0 to 8, 9 to 9 (empty, skipped) and 10 to 14. start then
    // becomes 15, past the size of 14, which ends the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::filesystem::path folder(path.substr(start, end - start));
        if (folder.is_absolute()) {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

} // namespace

std::optional<std::filesystem::path> own_executable_folder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable /proc entry, find_program goes on with PATH alone.
    if (error) {
        return std::nullopt;
    }
    return executable.parent_path();
}

std::optional<std::filesystem::path> find_program(std::string_view bare_name) {
    std::vector<std::filesystem::path> folders;
    if (auto own = own_executable_folder()) {
        folders.push_back(*own);
    }
    for (auto& folder : path_folders()) {
        folders.push_back(std::move(folder));
    }
    for (const auto& folder : folders) {
        std::filesystem::path candidate = folder / bare_name;
        if (is_executable_file(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace platform
