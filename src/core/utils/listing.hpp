#pragma once

#include "core/kvl_lists/catalogue.hpp"
#include "core/kvl_lists/enums.hpp"
#include "core/sync/phone.hpp"
#include "gui/widgets/package_row_record.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace core::utils {

// The device's answers to the three package queries; a failed query counts as an empty answer.
struct PackageAnswers {
    std::string all_packages;
    std::string enabled_packages;
    std::string disabled_packages;
};

// The system packages of the user (or of adb's default user), uninstalled ones included, with
// their states and catalogue entries, sorted by name. Every query addresses the device with this
// serial, or without one, whatever the process-wide ANDROID_SERIAL names. Never fails: a failed
// query gives fewer rows or none.
std::vector<gui::PackageRow> list_all_system_packages(const std::optional<sync::User>& user,
                                                      const kvl_lists::PackageCatalogue& catalogue,
                                                      std::optional<std::string_view> serial);

// The names that the device reports in this state (Enabled or Disabled; any other state gives
// the empty set without asking). A failed query gives the empty set.
std::unordered_set<std::string> list_packages_by_state(kvl_lists::PackageState state,
                                                       const std::optional<sync::User>& user,
                                                       std::optional<std::string_view> serial);

// The device shell line of each query, with the user's part when a user is given.
std::string all_packages_command(const std::optional<sync::User>& user);
std::optional<std::string> packages_by_state_command(kvl_lists::PackageState state,
                                                     const std::optional<sync::User>& user);

// The names of one answer: "package:" removed everywhere, cut into lines at LF (no empty line
// after a final LF), one CR removed from each line's end.
std::vector<std::string> package_lines(std::string_view answer);

// The rows of the answers, joined with the catalogue and sorted with compare_rows_by_name.
std::vector<gui::PackageRow> build_package_rows(const PackageAnswers& answers,
                                                const kvl_lists::PackageCatalogue& catalogue);

// Less-than on the lower-cased names, byte by byte.
bool compare_rows_by_name(const gui::PackageRow& a, const gui::PackageRow& b);

} // namespace core::utils
