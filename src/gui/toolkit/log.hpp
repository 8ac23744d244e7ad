#pragma once

// The toolkit's records, and those of the libraries under it, leave through one sink that the
// application installs; without one they are dropped.

#include <cstdint>
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace toolkit::log {

enum class Level : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

inline constexpr std::string_view toolkit_target = "toolkit";
inline constexpr std::string_view sdl_target = "sdl2";

using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;

// Installs the sink; meant to be called once, before any worker runs.
void set_sink(Sink sink);
void emit(Level level, std::string_view target, std::string_view message);

template <class... Args>
void write(Level level, fmt::format_string<Args...> format, Args&&... args) {
    emit(level, toolkit_target, fmt::format(format, std::forward<Args>(args)...));
}

} // namespace toolkit::log
