/*
 * Supplies the places log lines go to: standard output, an appended file and, for lines that could
 * not be written, standard error. Console and error text go straight to the descriptor through
 * write_all, past the stdio buffer, while file lines go through platform::File. Each of the two
 * outputs holds a lock for the whole line, so lines from several threads do not mix.
 */
#include "log/logger.hpp"
#include "platform/files.hpp"

#include <cerrno>
#include <cstdio>
#include <fmt/format.h>
#include <mutex>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace logging {

namespace {

#ifdef _WIN32
constexpr int standard_output = 1;
constexpr int standard_error = 2;
void lock_standard_output() {
    _lock_file(stdout);
}
void unlock_standard_output() {
    _unlock_file(stdout);
}
int write_some(int fd, std::string_view bytes) {
    // The count parameter is unsigned and the result an int, so one call is capped at 1073741824
    // bytes; the loop in write_all sends the rest.
    return ::_write(fd, bytes.data(),
                    static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1U << 30)));
}
#else
constexpr int standard_output = STDOUT_FILENO;
constexpr int standard_error = STDERR_FILENO;
void lock_standard_output() {
    flockfile(stdout);
}
void unlock_standard_output() {
    funlockfile(stdout);
}
ssize_t write_some(int fd, std::string_view bytes) {
    return ::write(fd, bytes.data(), bytes.size());
}
#endif

// The errno of the failed write, or 0 once every byte is written.
int write_all(int fd, std::string_view bytes) {
    // A write may take only part of the bytes; the next pass goes on after them.
    while (!bytes.empty()) {
        const auto written = write_some(fd, bytes);
        if (written < 0) {
            // An interrupted write has taken nothing, so the same bytes are tried again.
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
    // errno values are POSIX codes on Windows too, where the system category would read them as
    // Windows error codes.
    return std::error_code(error, std::generic_category()).message();
}

class ConsoleOutput final : public LineOutput {
public:
    tl::expected<void, std::string> write_line(std::string_view line) override {
        // The stdio lock is the one that other writers to standard output take too; flushing first
        // keeps their text and the log lines in order.
        lock_standard_output();
        std::fflush(stdout);
        const int error = write_all(standard_output, line);
        unlock_standard_output();
        // EBADF is what a closed standard output gives; counting it as success avoids a report for
        // every line.
        if (error != 0 && error != EBADF) {
            return tl::unexpected(system_error_text(error));
        }
        return {};
    }
};

class FileOutput final : public LineOutput {
public:
    explicit FileOutput(platform::File file) : file_(std::move(file)) {}

    tl::expected<void, std::string> write_line(std::string_view line) override {
        // One line may need several writes, so the lock spans them all.
        const std::scoped_lock lock(mutex_);
        return file_.write_all(line);
    }

private:
    platform::File file_;
    std::mutex mutex_;
};

} // namespace

std::unique_ptr<LineOutput> console_output() {
    return std::make_unique<ConsoleOutput>();
}

tl::expected<std::unique_ptr<LineOutput>, std::string>
open_log_file(const std::filesystem::path& path) {
    auto file = platform::File::open_for_appending(path);
    if (!file) {
        return tl::unexpected(fmt::format("{}: {}", platform::path_text(path), file.error()));
    }
    return std::make_unique<FileOutput>(std::move(*file));
}

void report_to_standard_error(std::string_view line, std::string_view error) {
    // The line comes without its line feed, so the report adds one; if this write fails as well,
    // there is nowhere left to tell.
    const std::string report = fmt::format("Error writing a log line ({}): {}\n", error, line);
    (void)write_all(standard_error, report);
}

} // namespace logging
