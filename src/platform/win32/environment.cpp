/*
 * Puts changes to the process environment, reads of single variables and the copy made for a child
 * under one mutex. environment_block holds that mutex only while it walks the system's strings,
 * and adds the child's serial after letting it go. Names and values pass through widen and narrow
 * on their way to and from the wide Windows calls.
 */
#include "platform/process.hpp"
#include "platform/win32/environment_block.hpp"
#include "platform/win32/wide_text.hpp"

#include <mutex>
#include <string_view>
#include <windows.h>

namespace platform {

namespace {

// Changes and the copies made for children go through one lock, so that a child started while
// another thread names a new device sees either the old value or the new one, whole.
std::mutex& environment_lock() {
    static std::mutex lock;
    return lock;
}

// Windows compares environment names without regard to case.
bool names_android_serial(std::wstring_view entry) {
    constexpr std::wstring_view prefix = L"ANDROID_SERIAL=";
    // The size test comes first because the comparison reads 15 characters of the entry. The "="
    // in the prefix keeps longer names such as ANDROID_SERIAL_2 from matching.
    return entry.size() >= prefix.size() &&
           ::CompareStringOrdinal(entry.data(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

namespace win32 {

std::wstring environment_block(const std::optional<std::string>& android_serial) {
    std::wstring block;
    {
        const std::lock_guard guard(environment_lock());
        wchar_t* strings = ::GetEnvironmentStringsW();
        // Entries lie back to back, each ended by a zero, so the step is the text's length plus
        // one; an empty entry marks the end.
        for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
            const std::wstring_view text(entry);
            if (!android_serial || !names_android_serial(text)) {
                block.append(text);
                block.push_back(L'\0');
            }
            entry += text.size() + 1;
        }
        if (strings != nullptr) {
            ::FreeEnvironmentStringsW(strings);
        }
    }
    // The inherited entry was left out above, so the block names the variable once.
    if (android_serial) {
        block += L"ANDROID_SERIAL=";
        block += widen(*android_serial);
        block.push_back(L'\0');
    }
    // An empty block still needs its two terminating zeros.
    if (block.empty()) {
        block.push_back(L'\0');
    }
    // This zero closes the block: a lone "A=1" ends up as A=1, zero, zero.
    block.push_back(L'\0');
    return block;
}

} // namespace win32

void set_environment_variable(const std::string& name, const std::string& value) {
    const std::lock_guard guard(environment_lock());
    ::SetEnvironmentVariableW(win32::widen(name).c_str(), win32::widen(value).c_str());
}

void unset_environment_variable(const std::string& name) {
    const std::lock_guard guard(environment_lock());
    ::SetEnvironmentVariableW(win32::widen(name).c_str(), nullptr);
}

std::optional<std::string> environment_variable(const std::string& name) {
    const std::wstring wide_name = win32::widen(name);
    const std::lock_guard guard(environment_lock());
    std::wstring value(64, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                       static_cast<DWORD>(value.size()));
        // A length of zero can mean an empty value as well as a failure, so the error code,
        // cleared before the call, tells a missing variable from an empty one.
        if (length == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string();
        }
        // On success the length leaves out the final zero; when the buffer is too small it
        // includes it. A value of 64 characters first gives 65, the buffer grows to 65, and the
        // second call gives 64.
        if (length < value.size()) {
            value.resize(length);
            return win32::narrow(value);
        }
        value.resize(length);
    }
}

} // namespace platform
