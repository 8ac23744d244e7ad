#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace core::config {

// The settings saved between runs: the name of the chosen colour theme.
struct Config {
    std::string theme = "Lupin";

    // Reads the settings file, or writes the default there and gives the default when the file
    // cannot be read or is not UTF-8. Stops the program (standard error, then abort) when the
    // file is readable but not a valid settings text, and when the default cannot be written.
    static Config load_configuration_file(const std::filesystem::path& config_file);

    // Writes the settings file with this theme. A failed write leaves the old file whole and does
    // not stop the program; the error is logged.
    static void save(std::string_view theme, const std::filesystem::path& config_file);
    // The same, for the program's own settings file.
    static void save(std::string_view theme);

    friend bool operator==(const Config&, const Config&) = default;
};

// The written form: the one line `theme = "<name>"` and a line feed.
std::string settings_to_toml(const Config& config);

// Makes `text` the whole content of the settings file; the old file stays whole on failure.
tl::expected<void, std::string> write_config_file(std::string text,
                                                  const std::filesystem::path& config_file);

// Reads a settings text that has no byte-order mark left at its start.
tl::expected<Config, std::string> read_config_toml(std::string_view text);

std::string missing_theme_error();   // "missing field `theme`"
std::string duplicate_theme_error(); // "duplicate field `theme`"

// The value of SETTINGS, read from this settings file.
Config build_settings(const std::filesystem::path& config_file);

// SETTINGS: read once, on first use, safely against other threads; never changed afterwards.
const Config& settings();
void init_settings();

} // namespace core::config
