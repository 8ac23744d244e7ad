#pragma once

#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logging {

enum class Level : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

struct Record {
    Level level = Level::Info;
    std::string_view target;
    std::optional<std::string_view> file;
    std::optional<std::uint32_t> line;
    std::string_view message;
};

// The program's own log targets.
namespace targets {
inline constexpr std::string_view sync = "kvl_gui::core::sync";
inline constexpr std::string_view utils = "kvl_gui::core::utils";
inline constexpr std::string_view gui = "kvl_gui::gui";
inline constexpr std::string_view list = "kvl_gui::gui::views::list";
inline constexpr std::string_view settings = "kvl_gui::gui::views::settings";
inline constexpr std::string_view package_row = "kvl_gui::gui::widgets::package_row";
} // namespace targets

// Whether a record of this level gets past the global maximum level (and so is worth formatting).
bool enabled(Level level);

// Hands one record to the installed logger and to every live Capture. Without an installed logger
// the record reaches only the captures.
void dispatch(const Record& record);

// A copy of a record, as a test sees it.
struct CapturedRecord {
    Level level;
    std::string target;
    std::optional<std::string> file;
    std::optional<std::uint32_t> line;
    std::string message;
};

// While it lives, every record that passes the global maximum level is also kept here, whether
// or not a logger is installed. For tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<CapturedRecord> records() const;
    // The messages of the records with this level and target, in order.
    std::vector<std::string> messages(Level level, std::string_view target) const;
};

template <class... Args>
void write(Level level, std::string_view target, const char* file, std::uint32_t line,
           fmt::format_string<Args...> format, Args&&... args) {
    if (!enabled(level)) {
        return;
    }
    const std::string message = fmt::format(format, std::forward<Args>(args)...);
    dispatch(Record{level, target, std::string_view(file), line, message});
}

} // namespace logging

#define KVL_LOG(level, target, ...) ::logging::write(level, target, __FILE__, __LINE__, __VA_ARGS__)
#define KVL_ERROR(target, ...) KVL_LOG(::logging::Level::Error, target, __VA_ARGS__)
#define KVL_WARN(target, ...) KVL_LOG(::logging::Level::Warn, target, __VA_ARGS__)
#define KVL_INFO(target, ...) KVL_LOG(::logging::Level::Info, target, __VA_ARGS__)
#define KVL_DEBUG(target, ...) KVL_LOG(::logging::Level::Debug, target, __VA_ARGS__)
