#pragma once

#include "core/kvl_lists/enums.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <unordered_map>
#include <vector>

namespace core::kvl_lists {

// One catalogue record.
struct Package {
    std::string id;
    KvlList list = KvlList::Unlisted;
    std::optional<std::string> description;
    std::optional<std::string> dependencies;
    std::optional<std::string> neededBy; // NOLINT(readability-identifier-naming): the catalogue key
    std::optional<std::vector<std::string>> labels;
    Removal removal = Removal::Unlisted;

    friend bool operator==(const Package&, const Package&) = default;
};

// Package id -> record; the last record of an id wins.
using PackageCatalogue = std::unordered_map<std::string, Package>;

// Reads a catalogue text. The error is the reader's description of the first fault, with its line
// and column.
tl::expected<PackageCatalogue, std::string> parse_package_catalogue(std::string_view text);

// Reads the compiled-in catalogue; on a fault writes "Unable to parse: <error>" to standard error
// and aborts.
PackageCatalogue load_package_catalogue();

// PACKAGE_CATALOGUE: built once, on first use, safely against other threads.
const PackageCatalogue& package_catalogue();
void init_package_catalogue();

} // namespace core::kvl_lists
