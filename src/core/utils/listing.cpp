/*
 * Asks the device for its system packages and turns the text answers into sorted rows for the list
 * page. Three queries give the full list, the enabled names and the disabled names; the two
 * smaller answers become sets, and a package's state follows from which set holds its name. The
 * catalogue then supplies description, list and removal advice. Fetching and joining are separate
 * steps, so build_package_rows works on plain text without a device.
 */
#include "core/utils/listing.hpp"

#include "core/sync/adb.hpp"
#include "core/utils/unicode_text.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <numeric>

namespace core::utils {

namespace {

using kvl_lists::KvlList;
using kvl_lists::PackageState;
using kvl_lists::Removal;

constexpr std::string_view no_description = "[No description]";

std::string user_part(const std::optional<sync::User>& user) {
    return user ? fmt::format(" --user {}", user->id) : std::string();
}

std::string answer_of(const std::string& command, std::optional<std::string_view> serial) {
    return sync::adb_shell_command(true, command, serial).value_or(std::string());
}

// Copies the stretches between the prefixes, so the line breaks survive: "package:a\npackage:b"
// becomes "a\nb". The last append takes what follows the final prefix, or the whole answer when
// there is no prefix.
std::string without_prefixes(std::string_view answer) {
    constexpr std::string_view prefix = "package:";
    std::string cleaned;
    cleaned.reserve(answer.size());
    std::size_t at = 0;
    for (std::size_t found = answer.find(prefix); found != std::string_view::npos;
         found = answer.find(prefix, at)) {
        cleaned.append(answer.substr(at, found - at));
        at = found + prefix.size();
    }
    cleaned.append(answer.substr(at));
    return cleaned;
}

// Enabled is tested first and wins if a name is in both sets. Uninstalled is what remains: the
// name is in the full list but in neither set, which is also the result when both state queries
// came back empty.
PackageState state_of(const std::string& name, const std::unordered_set<std::string>& enabled,
                      const std::unordered_set<std::string>& disabled) {
    if (enabled.contains(name)) {
        return PackageState::Enabled;
    }
    if (disabled.contains(name)) {
        return PackageState::Disabled;
    }
    return PackageState::Uninstalled;
}

gui::PackageRow row_of(std::string name, PackageState state,
                       const kvl_lists::PackageCatalogue& catalogue) {
    gui::PackageRow row;
    row.state = state;
    if (const auto entry = catalogue.find(name); entry != catalogue.end()) {
        row.description = entry->second.description.value_or(std::string(no_description));
        row.kvl_list = entry->second.list;
        row.removal = entry->second.removal;
    } else {
        row.description = no_description;
        row.kvl_list = KvlList::Unlisted;
        row.removal = Removal::Unlisted;
    }
    // The name is moved last because the catalogue lookup above still reads it.
    row.name = std::move(name);
    return row;
}

// Duplicate names collapse in the set, and the strings are moved out of the temporary vector
// rather than copied.
std::unordered_set<std::string> name_set(std::string_view answer) {
    std::vector<std::string> lines = package_lines(answer);
    return {std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end())};
}

} // namespace

std::string all_packages_command(const std::optional<sync::User>& user) {
    // The -s option limits the list to system packages and -u adds the uninstalled ones, which the
    // two state queries leave out.
    return "pm list packages -s -u" + user_part(user);
}

std::optional<std::string> packages_by_state_command(PackageState state,
                                                     const std::optional<sync::User>& user) {
    switch (state) {
    case PackageState::Enabled:
        return "pm list packages -s -e" + user_part(user);
    case PackageState::Disabled:
        return "pm list package -s -d" + user_part(user);
    case PackageState::All:
    case PackageState::Uninstalled:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> package_lines(std::string_view answer) {
    const std::string cleaned = without_prefixes(answer);
    const std::string_view text(cleaned);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further line feed, find gives npos and min clamps it to the text's size. For
        // "a\r\nb" the first end is 2 and the line "a\r" loses its CR; the second end is 4, giving
        // "b", and start becomes 5, which ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool compare_rows_by_name(const gui::PackageRow& a, const gui::PackageRow& b) {
    return to_lower_case(a.name) < to_lower_case(b.name);
}

std::vector<gui::PackageRow> build_package_rows(const PackageAnswers& answers,
                                                const kvl_lists::PackageCatalogue& catalogue) {
    const auto enabled = name_set(answers.enabled_packages);
    const auto disabled = name_set(answers.disabled_packages);
    std::vector<std::string> names = package_lines(answers.all_packages);

    // Lower-case each name once rather than in every comparison of the sort.
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        keys.push_back(to_lower_case(name));
    }
    // Sorts indexes instead of names, so that names and keys stay parallel. Names "b", "A" have
    // the keys "b", "a", and the order becomes 1, 0.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Being stable, the sort keeps names with equal keys in the order in which the device listed
    // them.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    std::vector<gui::PackageRow> rows;
    rows.reserve(names.size());
    for (const std::size_t index : order) {
        // The state must be looked up before the next line moves the name away. An index occurs
        // once in the order, so no name is used after its move.
        const PackageState state = state_of(names[index], enabled, disabled);
        rows.push_back(row_of(std::move(names[index]), state, catalogue));
    }
    return rows;
}

std::vector<gui::PackageRow> list_all_system_packages(const std::optional<sync::User>& user,
                                                      const kvl_lists::PackageCatalogue& catalogue,
                                                      std::optional<std::string_view> serial) {
    PackageAnswers answers;
    answers.all_packages = answer_of(all_packages_command(user), serial);
    // Dereferencing without a check is valid because Enabled and Disabled are the two states that
    // have a command.
    answers.enabled_packages =
        answer_of(*packages_by_state_command(PackageState::Enabled, user), serial);
    answers.disabled_packages =
        answer_of(*packages_by_state_command(PackageState::Disabled, user), serial);
    return build_package_rows(answers, catalogue);
}

std::unordered_set<std::string> list_packages_by_state(PackageState state,
                                                       const std::optional<sync::User>& user,
                                                       std::optional<std::string_view> serial) {
    const auto command = packages_by_state_command(state, user);
    if (!command) {
        return {};
    }
    return name_set(answer_of(*command, serial));
}

} // namespace core::utils
