/*
 * Parses the compiled-in catalogue text and keeps one shared result for the program's life.
 * Calling init_package_catalogue early brings a fault in that text out at once, not at the first
 * lookup.
 */
#include "core/kvl_lists/catalogue.hpp"

#include "core/kvl_lists/catalogue_text.hpp"
#include "core/utils/stop.hpp"

#include <fmt/format.h>

namespace core::kvl_lists {

PackageCatalogue load_package_catalogue() {
    auto catalogue = parse_package_catalogue(compiled_catalogue_text());
    if (!catalogue) {
        utils::stop_before_main(fmt::format("Unable to parse: {}", catalogue.error()));
    }
    return std::move(*catalogue);
}

const PackageCatalogue& package_catalogue() {
    static const PackageCatalogue catalogue = load_package_catalogue();
    return catalogue;
}

void init_package_catalogue() {
    (void)package_catalogue();
}

} // namespace core::kvl_lists
