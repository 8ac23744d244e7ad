/*
 * Saves the names of the selected package rows to a text file and reads such a file back as lines.
 * Reading goes through a fixed buffer, and a line may span several reads.
 */
#include "core/utils/selection.hpp"

#include "platform/files.hpp"

namespace core::utils {

tl::expected<bool, std::string> export_selection(std::vector<gui::PackageRow> rows) {
    std::string text;
    bool first = true;
    for (const gui::PackageRow& row : rows) {
        if (row.selected) {
            // The separator goes before each selected name but the first, so the file has no
            // trailing line feed, and no selection gives an empty file.
            text += first ? "" : "\n";
            text += row.name;
            first = false;
        }
    }
    // Two exports may run at once on the pool; each writes its own temporary file.
    if (auto written = platform::replace_file_contents(std::string(selection_file_name), text);
        !written) {
        return tl::unexpected(std::move(written.error()));
    }
    return true;
}

tl::expected<std::vector<std::string>, std::string> import_selection() {
    auto file = platform::File::open_for_reading(std::string(selection_file_name));
    if (!file) {
        return tl::unexpected(std::move(file.error()));
    }
    std::vector<std::string> lines;
    std::string line;
    char buffer[8192];
    for (;;) {
        const auto count = file->read_some(buffer, sizeof buffer);
        if (!count) {
            return tl::unexpected(count.error());
        }
        if (*count == 0) {
            break;
        }
        std::string_view chunk(buffer, *count);
        for (auto end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
            line.append(chunk.substr(0, end));
            if (line.ends_with('\r')) {
                line.pop_back();
            }
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            line.clear();
            chunk.remove_prefix(end + 1);
        }
        // Keeps the unfinished tail for the next read, so a CR and LF split between two reads are
        // still removed together.
        line.append(chunk);
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace core::utils
