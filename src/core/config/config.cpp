/*
 * Keeps the program's settings in a TOML file and shares them through settings(). On first use the
 * file is read whole, checked for UTF-8, freed of a byte-order mark and parsed by
 * read_config_toml; an unreadable file is replaced by the defaults, while a text that does not
 * parse stops the program. Saving takes the other way, through settings_to_toml and
 * write_config_file, and leaves the value behind settings() as it was read. Parse errors carry a
 * line and column where there is a position to name.
 */
#include "core/config/config.hpp"

#include "core/utils/folders.hpp"
#include "core/utils/stop.hpp"
#include "core/utils/unicode_text.hpp"
#include "log/log.hpp"
#include "platform/files.hpp"

#include <fmt/format.h>
#include <optional>
#include <toml++/toml.h>

namespace core::config {

namespace {

constexpr std::string_view log_target = "kvl_gui::core::config";
constexpr std::string_view theme_key = "theme";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

const std::filesystem::path& settings_file() {
    return utils::config_file();
}

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    auto file = platform::File::open_for_reading(path);
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const auto count = file->read_some(buffer, sizeof buffer);
        // A count of zero is the end of the file and a missing count is a failed read, which
        // throws away what was gathered so far. An empty file therefore gives an empty string, not
        // nothing, and goes on to the parser.
        if (!count || *count == 0) {
            return count ? std::optional<std::string>(std::move(content)) : std::nullopt;
        }
        content.append(buffer, *count);
    }
}

// Writes the text as a TOML basic string, in which quotes, backslashes and control characters must
// be escaped. A theme named A"B comes out as "A\"B" and reads back unchanged.
std::string basic_string(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                quoted += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::string at_position(std::string_view what, const toml::source_position& position) {
    return fmt::format("{} at line {} column {}", what, position.line, position.column);
}

// How a type error shows a value that is not a string.
std::string shown(const toml::node& node) {
    // read_config_toml returns on a string before it comes here, so dates, times and date-times
    // are what reach the default case. The dereferences hold because each asks for the type the
    // case has just established.
    switch (node.type()) {
    case toml::node_type::integer:
        return fmt::format("integer `{}`", *node.value<std::int64_t>());
    case toml::node_type::floating_point:
        return fmt::format("floating point `{}`", *node.value<double>());
    case toml::node_type::boolean:
        return fmt::format("boolean `{}`", *node.value<bool>());
    case toml::node_type::array:
        return "sequence";
    case toml::node_type::table:
        return "map";
    default:
        return "datetime";
    }
}

bool is_key_blank(char c) {
    return c == ' ' || c == '\t';
}

// Whether the line holds the key `theme` (bare or quoted) and its equals sign, and nothing but
// blanks before them.
bool starts_with_theme_key(std::string_view line) {
    while (!line.empty() && is_key_blank(line.front())) {
        line.remove_prefix(1);
    }
    for (const std::string_view spelled : {"theme", "\"theme\"", "'theme'"}) {
        if (!line.starts_with(spelled)) {
            continue;
        }
        std::string_view rest = line.substr(spelled.size());
        while (!rest.empty() && is_key_blank(rest.front())) {
            rest.remove_prefix(1);
        }
        // The name must end here: `themes = 1` leaves "s = 1" and `theme.x = 1` leaves ".x = 1",
        // and both are refused.
        return rest.starts_with('=');
    }
    return false;
}

// toml++ refuses a repeated key with its own text. When the key is the top-level `theme`, the
// settings record's duplicate-field error is what the user should read.
bool repeats_top_level_theme(std::string_view text, const toml::parse_error& error) {
    // This matches a piece of toml++'s own wording. Should the library word it otherwise, the user
    // gets the library's text in place of the duplicate-field error.
    if (error.description().find("cannot redefine existing") == std::string_view::npos) {
        return false;
    }
    std::size_t line_start = 0;
    for (auto line = error.source().begin.line; line > 1; --line) {
        line_start = text.find('\n', line_start);
        if (line_start == std::string_view::npos) {
            return false;
        }
        ++line_start;
    }
    // On a last line without a line feed, find gives npos; the count is then too large and substr
    // cuts it at the end of the text.
    const std::string_view line = text.substr(line_start, text.find('\n', line_start) - line_start);
    if (!starts_with_theme_key(line)) {
        return false;
    }
    // A key written where the line starts lands in the top-level table exactly when a probe key
    // put there does.
    constexpr std::string_view probe = "kvl_top_level_probe_";
    // Only the text before the line is parsed, so the repeated key itself is not in it. After a
    // `[colours]` header the probe lands in that table and the answer is no; if the line start
    // lies inside an unclosed multi-line string, the parse fails and the answer is no as well.
    const auto probed = toml::parse(fmt::format("{}{} = 0\n", text.substr(0, line_start), probe));
    return probed && probed.table().contains(probe);
}

} // namespace

std::string missing_theme_error() {
    return fmt::format("missing field `{}`", theme_key);
}
std::string duplicate_theme_error() {
    return fmt::format("duplicate field `{}`", theme_key);
}

std::string settings_to_toml(const Config& config) {
    return fmt::format("{} = {}\n", theme_key, basic_string(config.theme));
}

tl::expected<void, std::string> write_config_file(std::string text,
                                                  const std::filesystem::path& config_file) {
    return platform::replace_file_contents(config_file, text);
}

tl::expected<Config, std::string> read_config_toml(std::string_view text) {
    // parse reports faults in its result and not by throwing, so the result must be tested before
    // table() is used.
    const toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        const std::string what = repeats_top_level_theme(text, error)
                                     ? duplicate_theme_error()
                                     : std::string(error.description());
        return tl::unexpected(at_position(what, error.source().begin));
    }
    const toml::table& root = parsed.table();
    const toml::node* theme = root.get(theme_key);
    if (theme == nullptr) {
        // A document without any key or table has no position to point at.
        return tl::unexpected(root.empty() ? missing_theme_error()
                                           : at_position(missing_theme_error(), {1, 1}));
    }
    // Any string is accepted here, even an empty one; whether a theme of that name exists is not
    // checked. Other keys in the document are ignored.
    if (const auto* name = theme->as_string()) {
        return Config{name->get()};
    }
    return tl::unexpected(at_position(
        fmt::format("invalid type: {}, expected a string", shown(*theme)), theme->source().begin));
}

Config Config::load_configuration_file(const std::filesystem::path& config_file) {
    const std::optional<std::string> content = read_whole_file(config_file);
    if (!content || !utils::is_valid_utf8(*content)) {
        Config defaults;
        if (auto written = write_config_file(settings_to_toml(defaults), config_file); !written) {
            utils::stop_before_main(
                fmt::format("Could not write config file to disk!: {}", written.error()));
        }
        return defaults;
    }
    std::string_view text = *content;
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    // A text that does not parse ends the program with the file left as it is, so a slip made
    // while editing by hand is not overwritten with defaults. An empty file ends here too, with
    // the missing-field error.
    auto config = read_config_toml(text);
    if (!config) {
        utils::stop_before_main(fmt::format("Invalid config file: `{}`", config.error()));
    }
    return std::move(*config);
}

void Config::save(std::string_view theme, const std::filesystem::path& config_file) {
    // The file is rewritten from the theme alone, so comments and other keys that were in it are
    // lost.
    const Config config{std::string(theme)};
    if (auto written = write_config_file(settings_to_toml(config), config_file); !written) {
        KVL_ERROR(log_target, "Could not save the settings to {}: {}",
                  platform::path_text(config_file), written.error());
    }
}

void Config::save(std::string_view theme) {
    save(theme, settings_file());
}

Config build_settings(const std::filesystem::path& config_file) {
    return Config::load_configuration_file(config_file);
}

const Config& settings() {
    static const Config value = build_settings(settings_file());
    return value;
}

// Forces the first read now, so that a bad settings file stops the program at this point and not
// at some later call of settings().
void init_settings() {
    (void)settings();
}

} // namespace core::config
