/*
 * Turns the values of three enums into text by using a value's number as the index into a constant
 * table, so the order of a table has to match the order of its enum. Where the display form and
 * the debug form differ, they come from separate tables. The stream operators write the debug
 * form.
 */
#include "core/kvl_lists/enums.hpp"

#include <array>

namespace core::kvl_lists {

namespace {

constexpr std::array<std::string_view, 8> kvl_list_display{
    "All lists", "aosp", "carrier", "google", "misc", "oem", "pending", "unlisted"};
constexpr std::array<std::string_view, 8> kvl_list_names{"All",  "Aosp", "Carrier", "Google",
                                                         "Misc", "Oem",  "Pending", "Unlisted"};
// Serves both text forms of Removal, so an edit here changes the displayed and the streamed text
// together.
constexpr std::array<std::string_view, 6> removal_names{"All",    "Recommended", "Advanced",
                                                        "Expert", "Unsafe",      "Unlisted"};

} // namespace

std::string_view display_text(KvlList list) {
    // at() checks the index, so a value cast from a number outside the enum throws
    // std::out_of_range instead of reading past the table.
    return kvl_list_display.at(static_cast<size_t>(list));
}
std::string_view debug_text(KvlList list) {
    return kvl_list_names.at(static_cast<size_t>(list));
}
std::string_view display_text(Removal removal) {
    return removal_names.at(static_cast<size_t>(removal));
}
std::string_view debug_text(Removal removal) {
    return removal_names.at(static_cast<size_t>(removal));
}

std::ostream& operator<<(std::ostream& out, KvlList list) {
    return out << debug_text(list);
}
std::ostream& operator<<(std::ostream& out, Removal removal) {
    return out << debug_text(removal);
}

namespace {

constexpr std::array<std::string_view, 4> state_display{"All packages", "Enabled", "Uninstalled",
                                                        "Disabled"};
constexpr std::array<std::string_view, 4> state_names{"All", "Enabled", "Uninstalled", "Disabled"};

} // namespace

std::string_view display_text(PackageState state) {
    return state_display.at(static_cast<size_t>(state));
}
std::string_view debug_text(PackageState state) {
    return state_names.at(static_cast<size_t>(state));
}
std::ostream& operator<<(std::ostream& out, PackageState state) {
    return out << debug_text(state);
}

} // namespace core::kvl_lists
