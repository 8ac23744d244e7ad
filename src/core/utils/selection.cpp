#include "core/utils/selection.hpp"

#include "core/utils/replace_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace core::utils {

namespace {

std::string last_error() {
    return std::system_category().message(errno);
}

} // namespace

tl::expected<bool, std::string> export_selection(std::vector<gui::PackageRow> rows) {
    std::string text;
    bool first = true;
    for (const gui::PackageRow& row : rows) {
        if (row.selected) {
            text += first ? "" : "\n";
            text += row.name;
            first = false;
        }
    }
    // Two exports may run at once on the pool; each writes its own temporary file.
    if (auto written = replace_file_contents(std::string(selection_file_name), text); !written) {
        return tl::unexpected(std::move(written.error()));
    }
    return true;
}

tl::expected<std::vector<std::string>, std::string> import_selection() {
    const int descriptor = ::open(std::string(selection_file_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return tl::unexpected(last_error());
    }
    std::vector<std::string> lines;
    std::string line;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const std::string error = last_error();
            ::close(descriptor);
            return tl::unexpected(error);
        }
        if (count == 0) {
            break;
        }
        std::string_view chunk(buffer, static_cast<std::size_t>(count));
        for (auto end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
            line.append(chunk.substr(0, end));
            if (line.ends_with('\r')) {
                line.pop_back();
            }
            lines.push_back(std::move(line));
            line.clear();
            chunk.remove_prefix(end + 1);
        }
        line.append(chunk);
    }
    ::close(descriptor);
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace core::utils
