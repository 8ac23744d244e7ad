/*
 * Reads, appends and replaces files through Windows handles, giving failures back as the system's
 * error text. File wraps one handle for reading or appending. Replacement goes another way:
 * write_beside_and_rename fills a uniquely named file in the target's folder, flushes and closes
 * it, and only then renames it over the target. A failure before the rename therefore leaves the
 * old target as it was. check_writable is a separate probe that changes nothing.
 */
#include "platform/files.hpp"

#include "platform/file_replacement.hpp"
#include "platform/win32/wide_text.hpp"

#include <random>
#include <utility>
#include <windows.h>

namespace platform {

namespace {

using win32::last_error_text;

HANDLE handle_of(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

tl::expected<void, std::string> write_all(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        // WriteFile counts in 32 bits, so larger content goes out in pieces of at most 1 GiB; 2.5
        // GiB takes at least three calls.
        const auto size = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), size, &written, nullptr)) {
            return tl::unexpected(last_error_text());
        }
        // A call that succeeds without writing anything would otherwise repeat forever.
        if (written == 0) {
            return tl::unexpected(win32::error_text(ERROR_WRITE_FAULT));
        }
        content.remove_prefix(written);
    }
    return {};
}

// Windows refuses a rename onto a file that another rename is replacing at that moment; that
// passes within milliseconds, so the rename is tried again for a short while.
bool rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        // Attempts run from 0 to 50, so a blocked rename is tried 51 times with 50 sleeps of 10
        // ms, about half a second. Other errors end the loop at once. The caller reads the last
        // error after a false return, so no call that could change it belongs before that return.
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 50) {
            return false;
        }
        ::Sleep(10);
    }
}

// A new file of a unique name beside the target, given with its path.
tl::expected<std::pair<HANDLE, std::filesystem::path>, std::string>
create_unique_file(const std::filesystem::path& target) {
    // The new file must share the target's folder so that the rename stays on one volume. A bare
    // file name has an empty parent, which would turn folder / name into a plain relative path, so
    // the current folder is named openly.
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(L".") : target.parent_path();
    constexpr std::wstring_view letters = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0;; ++attempt) {
        // A target "a.txt" gives a name such as ".a.txt.k3x9qz". Six picks from 36 characters
        // allow about 2.2 billion names.
        std::wstring name = L"." + target.filename().wstring() + L".";
        for (int i = 0; i < 6; ++i) {
            name += letters[pick(source)];
        }
        std::filesystem::path temporary = folder / name;
        // CREATE_NEW fails if the name is taken, so an existing file is never opened or cut short.
        // Share mode 0 keeps others from opening the file while it is being written. The caller
        // takes over both the handle and the file on disk.
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return std::pair{file, std::move(temporary)};
        }
        // Only a name clash is worth another random name; a missing folder or a refused access
        // would fail the same way again.
        if (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) {
            return tl::unexpected(last_error_text());
        }
    }
}

} // namespace

tl::expected<File, std::string> File::open_for_reading(const std::filesystem::path& path) {
    // Sharing everything lets others write, rename or delete the file while it is being read.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return tl::unexpected(last_error_text());
    }
    return File(reinterpret_cast<std::intptr_t>(file));
}

// Append access alone makes every write land at the end, even with other writers.
tl::expected<File, std::string> File::open_for_appending(const std::filesystem::path& path) {
    // OPEN_ALWAYS creates a missing file and keeps the content of an existing one. SYNCHRONIZE is
    // asked for by name because FILE_APPEND_DATA, unlike GENERIC_WRITE, does not bring it along.
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return tl::unexpected(last_error_text());
    }
    return File(reinterpret_cast<std::intptr_t>(file));
}

void File::close() {
    // -1 is the integer form of INVALID_HANDLE_VALUE and means there is nothing to close.
    if (handle_ != -1) {
        ::CloseHandle(handle_of(handle_));
    }
}

// May return fewer bytes than asked for, and one call reads at most 1 GiB. Zero for a non-zero
// size means the end of the file.
tl::expected<std::size_t, std::string> File::read_some(char* buffer, std::size_t size) {
    DWORD count = 0;
    if (!::ReadFile(handle_of(handle_), buffer,
                    static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30)), &count, nullptr)) {
        return tl::unexpected(last_error_text());
    }
    return count;
}

tl::expected<void, std::string> File::write_all(std::string_view bytes) {
    return platform::write_all(handle_of(handle_), bytes);
}

std::string path_text(const std::filesystem::path& path) {
    return win32::narrow(path.native());
}

namespace detail {

// The read-only attribute is checked by itself too: under Wine run as root the open would pass.
tl::expected<void, std::string> check_writable(const std::filesystem::path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing target can still be created, so it passes. A missing folder gives a different
        // code, ERROR_PATH_NOT_FOUND, and is reported.
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        return tl::unexpected(win32::error_text(error));
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return tl::unexpected(win32::error_text(ERROR_ACCESS_DENIED));
    }
    // OPEN_EXISTING neither creates nor truncates, so the probe leaves the content alone. A
    // directory fails here too, since opening one needs a special flag.
    const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return tl::unexpected(last_error_text());
    }
    ::CloseHandle(file);
    return {};
}

tl::expected<void, std::string> write_beside_and_rename(const std::filesystem::path& target,
                                                        std::string_view content) {
    auto created = create_unique_file(target);
    if (!created) {
        return tl::unexpected(created.error());
    }
    const auto& [file, temporary] = *created;
    auto result = write_all(file, content);
    // The content is flushed before the rename, so that the target's name does not come to stand
    // for data still in the cache.
    if (result && !::FlushFileBuffers(file)) {
        result = tl::unexpected(last_error_text());
    }
    // CloseHandle stands on the left so that it runs even after a failed write; an earlier error
    // is kept. The close must come before the rename, because the open handle shares nothing and
    // would block it.
    if (!::CloseHandle(file) && result) {
        result = tl::unexpected(last_error_text());
    }
    if (result && !rename_over(temporary, target)) {
        result = tl::unexpected(last_error_text());
    }
    if (!result) {
        ::DeleteFileW(temporary.c_str());
    }
    return result;
}

} // namespace detail

} // namespace platform
