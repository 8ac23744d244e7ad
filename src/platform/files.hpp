#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace platform {

// An open file, closed when the object ends. Every error is the system's description of the
// failure.
class File {
public:
    // For reading; others may go on reading, writing and deleting the file meanwhile.
    static tl::expected<File, std::string> open_for_reading(const std::filesystem::path& path);
    // For appending, created when missing; every write lands at the end of the file, and the
    // handle never takes the place of a standard stream of the process.
    static tl::expected<File, std::string> open_for_appending(const std::filesystem::path& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Up to `size` bytes; 0 at the end of the file. An interrupted read is retried.
    tl::expected<std::size_t, std::string> read_some(char* buffer, std::size_t size);
    // Every byte, or the error of the write that failed.
    tl::expected<void, std::string> write_all(std::string_view bytes);

private:
    explicit File(std::intptr_t handle) : handle_(handle) {}
    void close();

    std::intptr_t handle_; // a descriptor, or a Windows handle
};

// Makes `content` the whole content of the file at `path` without ever leaving it empty or cut
// off: the text goes to a new file of a unique name in the same folder, is flushed to disk and
// then renamed over the old one. Any failure removes the new file and leaves the old one whole.
// A file that cannot be opened for writing is left untouched, as a write in place would leave it
// (a rename alone would replace even a read-only file). A symbolic link is followed, so the file
// it names is replaced and the link stays.
tl::expected<void, std::string> replace_file_contents(const std::filesystem::path& path,
                                                      std::string_view content);

// The path as UTF-8 text, for messages; on Windows a path is UTF-16 and its narrow form would
// follow the ANSI code page.
std::string path_text(const std::filesystem::path& path);

} // namespace platform
