#include "log/logger.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fmt/format.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace logging {

namespace {

// The errno of the failed write, or 0 once every byte is written.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string system_error_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

class ConsoleOutput final : public LineOutput {
public:
    tl::expected<void, std::string> write_line(std::string_view line) override {
        // The stdio lock is the one that other writers to standard output take too; flushing first
        // keeps their text and the log lines in order.
        flockfile(stdout);
        std::fflush(stdout);
        const int error = write_all(STDOUT_FILENO, line);
        funlockfile(stdout);
        if (error != 0 && error != EBADF) {
            return tl::unexpected(system_error_text(error));
        }
        return {};
    }
};

class FileOutput final : public LineOutput {
public:
    explicit FileOutput(int fd) : fd_(fd) {}
    ~FileOutput() override { ::close(fd_); }
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    tl::expected<void, std::string> write_line(std::string_view line) override {
        const std::scoped_lock lock(mutex_);
        if (const int error = write_all(fd_, line); error != 0) {
            return tl::unexpected(system_error_text(error));
        }
        return {};
    }

private:
    int fd_;
    std::mutex mutex_;
};

} // namespace

std::unique_ptr<LineOutput> console_output() {
    return std::make_unique<ConsoleOutput>();
}

tl::expected<std::unique_ptr<LineOutput>, std::string>
open_log_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return tl::unexpected(fmt::format("{}: {}", path.string(), system_error_text(errno)));
    }
    // In a process started without standard output the file would take its place, and the console
    // lines would land in the file a second time.
    if (fd <= STDERR_FILENO) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int error = errno;
        ::close(fd);
        if (moved < 0) {
            return tl::unexpected(fmt::format("{}: {}", path.string(), system_error_text(error)));
        }
        fd = moved;
    }
    return std::make_unique<FileOutput>(fd);
}

void report_to_standard_error(std::string_view line, std::string_view error) {
    const std::string report = fmt::format("Error writing a log line ({}): {}\n", error, line);
    (void)write_all(STDERR_FILENO, report);
}

} // namespace logging
