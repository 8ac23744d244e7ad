/*
 * Gives tests real files to work on: a randomly named folder that lives as long as its TempFolder,
 * and helpers that fill it with data, scripts and links to programs.
 */
#include "support/temp_folder.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace test_support {

std::filesystem::path make_temp_folder(std::string_view prefix) {
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 35);
    // Eight places of 36 characters make a clash rare; the limit stops the loop when no attempt
    // succeeds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        name += '-';
        for (int i = 0; i < 8; ++i) {
            const int value = digit(source);
            // Values below 10 give a digit, the rest a letter: 7 becomes '7', 10 becomes 'a' and
            // 35 becomes 'z'.
            name += static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
        }
        std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        // Only a folder that this call made is ours; one of the same name is tried again.
        if (std::filesystem::create_directory(folder)) {
            return folder;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::filesystem::path executable_name(std::string_view bare_name) {
#ifdef _WIN32
    return std::string(bare_name) + ".exe";
#else
    return std::string(bare_name);
#endif
}

void install_program(const std::filesystem::path& program, const std::filesystem::path& target) {
#ifdef _WIN32
    // Windows gives symbolic links to administrators only.
    std::filesystem::copy_file(program, target, std::filesystem::copy_options::overwrite_existing);
#else
    // Unlike the copy above, this throws when the target already exists.
    std::filesystem::create_symlink(program, target);
#endif
}

TempFolder::TempFolder() : path_(make_temp_folder("kvl-test")) {}

TempFolder::~TempFolder() {
    // A destructor must not throw, so an error while removing the folder is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open leaves the stream in error too, so it also ends here.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void write_executable(const std::filesystem::path& path, std::string_view content) {
    write_file(path, content);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

} // namespace test_support
