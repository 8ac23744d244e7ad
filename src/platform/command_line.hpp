#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument as the Windows C runtime splits it back out of a command line: an argument that
// holds a blank or a tab, or is empty, goes in double quotes; a double quote gets a backslash
// before it, and the backslashes that stand before a double quote (the closing one included) are
// doubled. Other backslashes stay as they are.
std::string quote_windows_argument(std::string_view argument);

// The whole command line: the program in double quotes (a Windows path holds none, and the first
// word is not split by the backslash rules), then each argument quoted, separated by blanks.
std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments);

} // namespace platform
