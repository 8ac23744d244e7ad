#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace core::utils {

// Makes `content` the whole content of the file at `path` without ever leaving it empty or cut
// off: the text goes to a new file of a unique name in the same folder, is flushed to disk and
// then renamed over the old one. Any failure removes the new file and leaves the old one whole.
// A file that cannot be opened for writing is left untouched, as a write in place would leave it
// (a rename alone would replace even a read-only file). A symbolic link is followed, so the file
// it names is replaced and the link stays. The error is the system's description of the failure.
tl::expected<void, std::string> replace_file_contents(const std::filesystem::path& path,
                                                      std::string_view content);

} // namespace core::utils
