#pragma once

#include <string_view>

namespace core::kvl_lists {

// The catalogue text compiled into the program's read-only data; the build generates its
// definition from resources/kvl_packages.json.
std::string_view compiled_catalogue_text();

} // namespace core::kvl_lists
