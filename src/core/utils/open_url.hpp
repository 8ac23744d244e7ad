#pragma once

#include <string_view>

namespace core::utils {

// Hands a web address or a folder path to the desktop's opener and returns at once. Some desktops
// run the handler in the foreground, so the opener is waited for on a thread of its own, which
// logs a failed start or a non-zero exit.
void open_url(std::string_view path);

// The same, waiting on the calling thread until the opener has ended.
void open_url_and_wait(std::string_view path);

} // namespace core::utils
