/*
 * Filters log records per sink and turns them into text lines. Dispatcher::log takes a record
 * through the sinks in order: the sink's filters decide, the clock is read, the line is formatted
 * and handed to the output, and a failed write goes to the report callback without stopping the
 * later sinks. Levels are compared as ordered values, with Off lowest and less severe levels
 * higher, so a filter is the highest level it lets through.
 */
#include "log/logger.hpp"

#include <algorithm>
#include <fmt/chrono.h>
#include <iterator>

namespace logging {

namespace {

// The root of the program's own targets.
constexpr std::string_view program_target = "kvl_gui";

struct LevelLook {
    std::string_view name;
    int colour; // basic terminal colour code
};

LevelLook look_of(Level level) {
    switch (level) {
    case Level::Error:
        return {"ERROR", 31};
    case Level::Warn:
        return {"WARN", 33};
    case Level::Info:
        return {"INFO", 32};
    case Level::Debug:
        return {"DEBUG", 37};
    case Level::Trace:
        return {"TRACE", 37};
    case Level::Off:
        break;
    }
    return {"OFF", 37};
}

} // namespace

TargetFilters::TargetFilters(Level default_filter,
                             std::vector<std::pair<std::string, Level>> per_target)
    : default_filter_(default_filter), per_target_(std::move(per_target)) {}

Level TargetFilters::filter_for(std::string_view target) const {
    std::string_view candidate = target;
    while (true) {
        // The first match wins, so of two entries for one target the earlier counts.
        const auto entry = std::find_if(per_target_.begin(), per_target_.end(),
                                        [&](const auto& item) { return item.first == candidate; });
        if (entry != per_target_.end()) {
            return entry->second;
        }
        // With an entry for "a" alone, "a::b::c" is looked up as "a::b::c", then "a::b", then "a".
        const std::size_t separator = candidate.rfind("::");
        if (separator == std::string_view::npos) {
            return default_filter_;
        }
        candidate = candidate.substr(0, separator);
    }
}

bool TargetFilters::passes(const Record& record) const {
    // Off compares below the other levels, so without its own test a record of level Off would
    // pass every filter.
    return record.level != Level::Off && record.level <= filter_for(record.target);
}

Level TargetFilters::most_permissive() const {
    // Targets without an entry get the default, so it takes part in the maximum too.
    Level most = default_filter_;
    for (const auto& entry : per_target_) {
        most = std::max(most, entry.second);
    }
    return most;
}

std::string format_log_line(bool colour, const Record& record, const std::tm& local_time) {
    std::string line = fmt::format("{:%Y-%m-%d %H:%M:%S} ", local_time);
    auto out = std::back_inserter(line);
    const LevelLook look = look_of(record.level);
    if (colour) {
        // Only the name is padded, so the escape codes do not upset the column: WARN gets one
        // blank, ERROR none.
        fmt::format_to(out, "\x1b[{}m{:<5}\x1b[0m", look.colour, look.name);
    } else {
        fmt::format_to(out, "{:<5}", look.name);
    }
    fmt::format_to(out, " [{}:", record.file.value_or("?"));
    // A record without a line number keeps the colon, as in "[?:]" when the file is missing too.
    if (record.line) {
        fmt::format_to(out, "{}", *record.line);
    }
    line += "] ";
    // Appended rather than formatted, so braces in a message stay as they are.
    line += record.message;
    return line;
}

std::string log_file_name(const std::tm& local_time) {
    return fmt::format("KVL_{:%Y%m%d}.log", local_time);
}

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order; both fill the caller's struct
    // instead of a shared static one.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

Dispatcher::Dispatcher(std::vector<Sink> sinks, LocalClock clock, WriteFailureReport report)
    : sinks_(std::move(sinks)), clock_(std::move(clock)), report_(std::move(report)) {}

void Dispatcher::log(const Record& record) const {
    for (const Sink& sink : sinks_) {
        if (!sink.filters.passes(record)) {
            continue;
        }
        std::string line = format_log_line(sink.colour, record, clock_());
        line.push_back('\n');
        if (auto written = sink.output->write_line(line); !written) {
            // The view leaves out the line feed added above and points into a local string, so it
            // is valid only during the call.
            report_(std::string_view(line).substr(0, line.size() - 1), written.error());
        }
    }
}

Level Dispatcher::max_level() const {
    // Without sinks the result stays Off.
    Level most = Level::Off;
    for (const Sink& sink : sinks_) {
        most = std::max(most, sink.filters.most_permissive());
    }
    return most;
}

Dispatcher program_dispatcher(std::unique_ptr<LineOutput> console, std::unique_ptr<LineOutput> file,
                              LocalClock clock, WriteFailureReport report) {
    // A Sink owns its output and can only be moved, which rules out an initialiser list, as that
    // would copy.
    std::vector<Sink> sinks;
    sinks.push_back(Sink{true,
                         TargetFilters(Level::Warn, {{std::string(program_target), Level::Warn}}),
                         std::move(console)});
    sinks.push_back(Sink{false,
                         TargetFilters(Level::Warn, {{std::string(program_target), Level::Debug}}),
                         std::move(file)});
    return Dispatcher(std::move(sinks), std::move(clock), std::move(report));
}

} // namespace logging
