/*
 * Implements file access on POSIX descriptors, retrying interrupted reads and writes and turning
 * errno into text. To replace a file, check_writable first probes the target;
 * write_beside_and_rename then fills a temporary file in the same folder, gives it the target's
 * permissions, flushes it and renames it into place. The target keeps its old content until that
 * rename.
 */
#include "platform/files.hpp"

#include "platform/file_replacement.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::string system_error_text(int error) {
    return std::system_category().message(error);
}

tl::unexpected<std::string> last_error() {
    // Must run before any other call that could change errno.
    return tl::unexpected(system_error_text(errno));
}

// The permissions a file created in place would get: the old file's, or the default for a new
// file under the process's umask (read from /proc so that no thread's umask is ever changed).
mode_t mode_for(const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes
        // 0644.
        return status.st_mode & 07777;
    }
    std::ifstream process_status("/proc/self/status");
    for (std::string line; std::getline(process_status, line);) {
        if (line.starts_with("Umask:")) {
            // For "Umask:" followed by a tab and 0022, the label is cut off, the number is read as
            // octal, and 0666 without 0022 gives 0644.
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    // Without a umask to read, only the owner gets access.
    return 0600;
}

tl::expected<void, std::string> write_all(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return last_error();
        }
        if (written == 0) {
            // No progress and no errno: reported as an I/O error, since trying again could loop
            // forever.
            return tl::unexpected(system_error_text(EIO));
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

tl::expected<void, std::string> fill_and_close(int descriptor, std::string_view content,
                                               mode_t mode) {
    auto written = write_all(descriptor, content);
    // mkostemp creates the file as 0600, so the wanted mode is set here, before the flush.
    if (written && ::fchmod(descriptor, mode) != 0) {
        written = last_error();
    }
    if (written && ::fsync(descriptor) != 0) {
        written = last_error();
    }
    // The descriptor is closed on every path, but a close error counts only when no earlier step
    // failed, so the first error is the one returned.
    if (::close(descriptor) != 0 && written) {
        written = last_error();
    }
    return written;
}

} // namespace

tl::expected<File, std::string> File::open_for_reading(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return last_error();
    }
    return File(descriptor);
}

tl::expected<File, std::string> File::open_for_appending(const std::filesystem::path& path) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return last_error();
    }
    // In a process started without standard output the file would take its place, and whatever
    // the process writes there would land in the file.
    if (descriptor <= STDERR_FILENO) {
        // Picks the lowest free descriptor from 3 upwards.
        const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        // Saved at once, because the close below may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        if (moved < 0) {
            return tl::unexpected(system_error_text(error));
        }
        descriptor = moved;
    }
    return File(descriptor);
}

void File::close() {
    // A moved-from File holds -1 and has nothing to close. The handle is not reset here: move
    // assignment overwrites it next, and the destructor ends the object.
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

tl::expected<std::size_t, std::string> File::read_some(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(handle_), buffer, size);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            return last_error();
        }
    }
}

tl::expected<void, std::string> File::write_all(std::string_view bytes) {
    // Qualified, because the plain name would find this member instead of the free function.
    return platform::write_all(static_cast<int>(handle_), bytes);
}

std::string path_text(const std::filesystem::path& path) {
    return path.string();
}

namespace detail {

tl::expected<void, std::string> check_writable(const std::filesystem::path& target) {
    // Non-blocking, so that a named pipe in the way gives an error instead of a hang.
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing folder gives ENOENT as well; mkostemp then reports it.
        return errno == ENOENT ? tl::expected<void, std::string>() : last_error();
    }
    ::close(descriptor);
    // Opened without O_CREAT or O_TRUNC, so the probe neither creates the file nor changes its
    // content.
    return {};
}

tl::expected<void, std::string> write_beside_and_rename(const std::filesystem::path& target,
                                                        std::string_view content) {
    // The same folder means the same file system, which rename needs.
    const std::filesystem::path folder = target.parent_path();
    std::string hidden_name = ".";
    hidden_name += target.filename().string();
    hidden_name += ".XXXXXX";
    // For "a.txt" the template is "./.a.txt.XXXXXX". mkostemp writes the chosen name into this
    // string, which rename and unlink then use.
    std::string temporary =
        ((folder.empty() ? std::filesystem::path(".") : folder) / hidden_name).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return last_error();
    }
    auto result = fill_and_close(descriptor, content, mode_for(target));
    // Reached only when the content is complete and flushed; the rename swaps the files in one
    // step.
    if (result && ::rename(temporary.c_str(), target.c_str()) != 0) {
        result = last_error();
    }
    if (!result) {
        ::unlink(temporary.c_str());
    }
    return result;
}

} // namespace detail

} // namespace platform
