/*
 * Resolves a bare program name to a full path without using Windows' own search, which can look in
 * the working directory. find_program gathers folders in order of preference: that of the running
 * executable, the system and Windows folders, then the absolute PATH entries. The first folder
 * holding a plain file of that name wins. A folder that cannot be determined is left out and the
 * search goes on.
 */
#include "platform/process.hpp"
#include "platform/win32/wide_text.hpp"

#include <windows.h>

namespace platform {

namespace {

bool is_plain_file(const std::filesystem::path& candidate) {
    const DWORD attributes = ::GetFileAttributesW(candidate.c_str());
    // A missing file gives INVALID_FILE_ATTRIBUTES, which has all bits set, so it is ruled out
    // before the directory bit is read.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A folder from one of the calls that fill a buffer and give the length they need.
template <class Call> std::optional<std::filesystem::path> folder_from(Call call) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const UINT length = call(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // Success gives the length without the final zero, a short buffer the size with it. A
        // folder of 300 characters first gives 301; the buffer grows to 301 and the next call
        // gives 300.
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        buffer.resize(length);
    }
}

// The absolute PATH entries in order; empty and relative ones would search the working directory.
std::vector<std::filesystem::path> path_folders() {
    std::vector<std::filesystem::path> folders;
    const std::wstring path = win32::widen(environment_variable("PATH").value_or(""));
    std::size_t start = 0;
    // For "C:\a;;D:\b" the pieces are 0 to 4, 5 to 5 (empty) and 6 to 10; start then becomes 11,
    // past the size of 10, and the loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L';', start), path.size());
        const std::filesystem::path folder(path.substr(start, end - start));
        // An absolute path here needs both a drive or share and a root, so "\tools" and "C:tools"
        // are skipped as well.
        if (folder.is_absolute()) {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

} // namespace

std::optional<std::filesystem::path> own_executable_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A full buffer means the name was cut off.
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer).parent_path();
        }
        // Unlike the folder calls above, this one does not say how much room it needs, so the
        // buffer doubles: 260, 520, 1040 and so on.
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::filesystem::path> find_program(std::string_view bare_name) {
    std::wstring file_name = win32::widen(bare_name);
    // A name with a dot is taken as complete: "adb" becomes "adb.exe", while "tool.cmd" stays as
    // it is.
    if (bare_name.find('.') == std::string_view::npos) {
        file_name += L".exe";
    }
    std::vector<std::filesystem::path> folders;
    // The loop variable is a copy because elements of a braced list are const; the move below
    // empties only that copy.
    for (auto folder : {own_executable_folder(), folder_from([](wchar_t*buffer, UINT size) {
                            return ::GetSystemDirectoryW(buffer, size);
                        }),
                        folder_from([](wchar_t*buffer, UINT size) {
                            return ::GetWindowsDirectoryW(buffer, size);
                        })}) {
        if (folder) {
            folders.push_back(std::move(*folder));
        }
    }
    for (auto& folder : path_folders()) {
        folders.push_back(std::move(folder));
    }
    for (const auto& folder : folders) {
        // The name must carry no path of its own: joining an absolute one would discard the
        // folder.
        std::filesystem::path candidate = folder / file_name;
        if (is_plain_file(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace platform
