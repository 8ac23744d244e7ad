/*
 * Converts text between UTF-8 and UTF-16 and turns system error codes into readable UTF-8. Both
 * conversions call Win32 twice, once for the length and once to fill a string of exactly that
 * size. error_text sends the system's message through narrow, and last_error_text hands it the
 * calling thread's last error.
 */
#include "platform/win32/wide_text.hpp"

#include <fmt/format.h>
#include <windows.h>

namespace platform::win32 {

std::wstring widen(std::string_view text) {
    // The conversion calls reject a source length of zero, so empty text has to return before
    // them.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    // With an explicit source length no terminator is counted, so "caf\xC3\xA9" is 5 bytes in and
    // 4 units out.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string error_text(unsigned long error) {
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length == 0 || message == nullptr) {
        return fmt::format("Windows error {}", error);
    }
    std::wstring_view text(message, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    // text still points into the buffer that the system allocated, so the copy must be made before
    // LocalFree.
    std::string result = narrow(text);
    ::LocalFree(message);
    return result;
}

std::string last_error_text() {
    return error_text(::GetLastError());
}

} // namespace platform::win32
