#include "platform/folders.hpp"

// <windows.h> comes first: the shell's headers need its declarations.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

namespace platform {

std::optional<std::filesystem::path> known_folder(KnownFolder folder) {
    const KNOWNFOLDERID& id =
        folder == KnownFolder::RoamingAppData ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData;
    wchar_t* path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::optional<std::filesystem::path> found;
    if (SUCCEEDED(result) && path != nullptr) {
        found = std::filesystem::path(path);
    }
    // The string is the caller's to free, even when the call failed.
    ::CoTaskMemFree(path);
    return found;
}

} // namespace platform
