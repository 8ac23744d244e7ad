/*
 * Builds a Windows command line by quoting each argument in a single pass that counts the
 * backslashes directly before the current character.
 */
#include "platform/command_line.hpp"

namespace platform {

std::string quote_windows_argument(std::string_view argument) {
    const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    std::string text;
    if (quoted) {
        text += '"';
    }
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"') {
                // The counted backslashes are already in the text, so adding as many again doubles
                // them, and one more escapes the quote: \" becomes \\\".
                text.append(backslashes + 1, '\\');
            }
            backslashes = 0;
        }
        text += c;
    }
    if (quoted) {
        text.append(backslashes, '\\');
        text += '"';
    }
    return text;
}

std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments) {
    std::string line = "\"";
    line += program;
    line += '"';
    for (const std::string& argument : arguments) {
        line += ' ';
        line += quote_windows_argument(argument);
    }
    return line;
}

} // namespace platform
