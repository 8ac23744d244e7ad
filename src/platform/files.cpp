#include "platform/files.hpp"

#include "platform/file_replacement.hpp"

#include <utility>

namespace platform {

// Moving and ending are the same on every system; only closing the handle differs.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

File::~File() {
    close();
}

tl::expected<void, std::string> replace_file_contents(const std::filesystem::path& path,
                                                      std::string_view content) {
    // A missing file is no link; the status call's error says no more than that.
    std::error_code error;
    const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
    const std::filesystem::path target =
        link ? std::filesystem::weakly_canonical(path, error) : path;
    if (link && error) {
        return tl::unexpected(error.message());
    }
    if (auto writable = detail::check_writable(target); !writable) {
        return writable;
    }
    return detail::write_beside_and_rename(target, content);
}

} // namespace platform
