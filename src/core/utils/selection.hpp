#pragma once

#include "gui/widgets/package_row_record.hpp"

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace core::utils {

// The selection file, resolved against the working directory at each call.
inline constexpr std::string_view selection_file_name = "kvl_exported_selection.txt";

// Writes the names of the selected rows, in row order and joined by line feeds, as the whole
// selection file. Gives true, or the system's description of the failure; a failure leaves the
// old file whole.
tl::expected<bool, std::string> export_selection(std::vector<gui::PackageRow> rows);

// The lines of the selection file in file order: a line feed ends a line and goes, with a
// carriage return right before it; a last line without a line feed is kept as it is. Gives the
// error when the file cannot be opened or read.
tl::expected<std::vector<std::string>, std::string> import_selection();

} // namespace core::utils
