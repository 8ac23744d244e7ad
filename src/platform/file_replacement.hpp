#pragma once

// The platform halves of replace_file_contents: the shared part resolves a symbolic link and then
// asks these.

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace platform::detail {

// Whether an existing file can be opened for writing; a missing file can.
tl::expected<void, std::string> check_writable(const std::filesystem::path& target);

// Writes `content` to a new file of a unique name beside `target`, flushes it to disk and renames
// it over `target`; any failure removes the new file.
tl::expected<void, std::string> write_beside_and_rename(const std::filesystem::path& target,
                                                        std::string_view content);

} // namespace platform::detail
