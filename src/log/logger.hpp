#pragma once

#include "log/log.hpp"

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace logging {

// A level filter for every target: the entry of the target itself, else of its nearest enclosing
// module ("a::b" encloses "a::b::c", never "a::bc"), else the default.
class TargetFilters {
public:
    TargetFilters(Level default_filter, std::vector<std::pair<std::string, Level>> per_target);

    Level filter_for(std::string_view target) const;
    bool passes(const Record& record) const;
    // The least severe level that any target can get through.
    Level most_permissive() const;

private:
    Level default_filter_;
    std::vector<std::pair<std::string, Level>> per_target_;
};

// One log line without its line feed: local time, padded level name (coloured on request),
// "[file:line]" and the message.
std::string format_log_line(bool colour, const Record& record, const std::tm& local_time);

// "KVL_%Y%m%d.log" for the date of local_time.
std::string log_file_name(const std::tm& local_time);

// Where a sink's lines go. Each call gets one whole line with its line feed and writes it at once;
// the error is the system's description of a failed write.
class LineOutput {
public:
    virtual ~LineOutput() = default;
    virtual tl::expected<void, std::string> write_line(std::string_view line) = 0;
};

// Standard output, under the standard-output lock. A process without standard output loses the
// lines silently.
std::unique_ptr<LineOutput> console_output();

// The file, opened for appending and created when missing; every line reaches the file before
// write_line returns.
tl::expected<std::unique_ptr<LineOutput>, std::string>
open_log_file(const std::filesystem::path& path);

struct Sink {
    bool colour = false;
    TargetFilters filters;
    std::unique_ptr<LineOutput> output;
};

using LocalClock = std::function<std::tm()>;
std::tm local_now();

// Receives the text of a line that could not be written, and why.
using WriteFailureReport = std::function<void(std::string_view line, std::string_view error)>;
void report_to_standard_error(std::string_view line, std::string_view error);

// Hands each record to every sink, in order; each sink filters and formats it by itself, reading
// the clock for its own line.
class Dispatcher {
public:
    explicit Dispatcher(std::vector<Sink> sinks, LocalClock clock = local_now,
                        WriteFailureReport report = report_to_standard_error);

    void log(const Record& record) const;
    // The least severe level that some sink can accept.
    Level max_level() const;

private:
    std::vector<Sink> sinks_;
    LocalClock clock_;
    WriteFailureReport report_;
};

// The program's two sinks: the console (coloured, WARN and above from every target), then the file
// (WARN and above, DEBUG and above from the program's own targets).
Dispatcher program_dispatcher(std::unique_ptr<LineOutput> console, std::unique_ptr<LineOutput> file,
                              LocalClock clock = local_now,
                              WriteFailureReport report = report_to_standard_error);

// Makes the dispatcher the process's one logger for good and sets the global maximum level to what
// it can accept. Fails when a logger is already installed.
tl::expected<void, std::string> install(std::unique_ptr<Dispatcher> dispatcher);

// Opens today's log file in CACHE_DIR and installs the program's dispatcher. The error names a log
// file that cannot be opened, or a logger already installed.
tl::expected<void, std::string> setup_logger();

} // namespace logging
