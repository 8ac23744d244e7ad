/*
 * Renders the page's messages as text and hands out load generation numbers. debug_text sends the
 * message's active alternative to the matching DebugText overload, which builds on the small
 * helpers for quoted strings, row lists and state changes. The stream operators print that same
 * text.
 */
#include "gui/views/list/list_view.hpp"

#include <atomic>
#include <fmt/format.h>

namespace gui::views::list {

namespace {

// A text as a quoted literal, so that blanks and quotes inside it stay visible.
std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        // Quotes and backslashes get a backslash in front, so the end of the literal stays
        // unambiguous: the three characters a"b come out as "a\"b".
        if (c == '"' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    return result + '"';
}

std::string rows_text(const std::vector<PackageRow>& rows) {
    std::string result = "[";
    for (const PackageRow& row : rows) {
        // The opening bracket already makes the size 1, so the comma appears from the second row
        // on. An empty list gives "[]".
        result += (result.size() > 1 ? ", " : "") + widgets::package_row::debug_text(row);
    }
    return result + "]";
}

std::string state_change_text(const StateChange& change) {
    // Doubled braces are fmt's escape for a literal brace; the single pairs are the placeholders.
    return fmt::format("StateChange {{ user_index: {}, index: {}, package: {}, new_state: {} }}",
                       change.user_index, change.index, quoted(change.package),
                       debug_text(change.new_state));
}

// The visitor for std::visit, with one overload per alternative of Message. An alternative added
// to the variant without an overload here does not compile.
struct DebugText {
    std::string operator()(const SearchInputChanged& m) const {
        return "SearchInputChanged(" + quoted(m.text) + ")";
    }
    std::string operator()(const LoadPackages&) const { return "LoadPackages"; }
    std::string operator()(const ListSelected& m) const {
        return fmt::format("ListSelected({})", debug_text(m.list));
    }
    std::string operator()(const UserSelected& m) const {
        return "UserSelected(" + core::sync::debug_text(m.user) + ")";
    }
    std::string operator()(const PackageStateSelected& m) const {
        return fmt::format("PackageStateSelected({})", debug_text(m.state));
    }
    std::string operator()(const RemovalSelected& m) const {
        return fmt::format("RemovalSelected({})", debug_text(m.removal));
    }
    std::string operator()(const ApplyActionOnSelection& m) const {
        return fmt::format("ApplyActionOnSelection({})", debug_text(m.action));
    }
    std::string operator()(const SelectAllPressed&) const { return "SelectAllPressed"; }
    std::string operator()(const ExportSelectionPressed&) const { return "ExportSelectionPressed"; }
    std::string operator()(const List& m) const {
        return fmt::format("List({}, {})", m.index, widgets::package_row::debug_text(m.message));
    }
    std::string operator()(const ExportedSelection& m) const {
        // Success prints the contained bool, as in ExportedSelection(Ok(true)); failure prints the
        // quoted error text.
        if (m.outcome) {
            return fmt::format("ExportedSelection(Ok({}))", *m.outcome);
        }
        return "ExportedSelection(Err(" + quoted(m.outcome.error()) + "))";
    }
    std::string operator()(const ChangePackageState& m) const {
        if (m.outcome) {
            return fmt::format("ChangePackageState({}, Ok({}))", m.generation,
                               state_change_text(*m.outcome));
        }
        // The error is a std::monostate with nothing to print, hence the empty brackets.
        return fmt::format("ChangePackageState({}, Err())", m.generation);
    }
    std::string operator()(const PackagesLoaded& m) const {
        std::string lists;
        for (const auto& rows : m.rows_by_user) {
            // Testing for an empty string is enough to place the commas, since rows_text gives at
            // least "[]". Two users without rows and generation 3 print as PackagesLoaded(3, [[],
            // []]).
            lists += (lists.empty() ? "" : ", ") + rows_text(rows);
        }
        return fmt::format("PackagesLoaded({}, [{}])", m.generation, lists);
    }
    std::string operator()(const Nothing&) const { return "Nothing"; }
};

} // namespace

std::string_view debug_text(Action action) {
    return action == Action::Remove ? "Remove" : "Restore";
}

std::ostream& operator<<(std::ostream& out, Action action) {
    return out << debug_text(action);
}

std::string debug_text(const Message& message) {
    return std::visit(DebugText{}, message);
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << debug_text(message);
}

// The counter is shared by the whole process, and a ListView draws a number from it as it is
// default-constructed, so a reset page differs from the one before it.
Generation next_load_generation() {
    // Starts above the zero of a message built without a generation.
    static std::atomic<Generation> last{0};
    // The atomic increment returns the new value, so the first caller gets 1 and callers on
    // different threads do not get the same number.
    return ++last;
}

} // namespace gui::views::list
