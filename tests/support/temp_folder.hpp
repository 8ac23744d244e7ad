#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A new, empty folder of a unique name under the system's temporary folder.
std::filesystem::path make_temp_folder(std::string_view prefix);

// The file name of a program: "adb" here, "adb.exe" on Windows.
std::filesystem::path executable_name(std::string_view bare_name);

// Makes `target` run `program`: a symbolic link, or on Windows a copy.
void install_program(const std::filesystem::path& program, const std::filesystem::path& target);

void write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);
// Writes the text and makes the file executable; a script names its interpreter by absolute path.
void write_executable(const std::filesystem::path& path, std::string_view content);

} // namespace test_support
