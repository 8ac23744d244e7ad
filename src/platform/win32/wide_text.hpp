#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16 and back, at the edges of every Windows call. Invalid input (bytes that are not
// UTF-8, a lone surrogate) becomes U+FFFD instead of failing.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// The system's description of a Windows error code, in UTF-8, without its final line break.
std::string error_text(unsigned long error);
std::string last_error_text();

} // namespace platform::win32
