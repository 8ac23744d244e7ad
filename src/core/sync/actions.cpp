/*
 * Turns a package row's state into the device shell lines that change it. The row's name is
 * checked first; then the state and SDK level choose the commands, the settings choose the users,
 * and both are combined into lines that end with the name. The code here only builds text and logs
 * a refused name, so running the lines is left to the caller.
 */
#include "core/sync/actions.hpp"

#include "log/log.hpp"

#include <fmt/format.h>

namespace core::sync {

namespace {

using kvl_lists::PackageState;

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// Tests SDK levels from newest to oldest, so each test needs only a lower bound. Level 0, which
// the device scan stores when its query fails, takes the oldest branch: "pm uninstall" for an
// enabled package and nothing for an uninstalled one.
std::vector<std::string_view> commands_for(PackageState state, std::uint8_t sdk,
                                           bool disable_mode) {
    switch (state) {
    case PackageState::Enabled:
        if (sdk >= 23) {
            if (disable_mode) {
                return {"pm disable-user", "am force-stop", "pm clear"};
            }
            return {"pm uninstall"};
        }
        if (sdk >= 21) {
            return {"pm hide", "pm clear"};
        }
        if (sdk >= 19) {
            return {"pm block", "pm clear"};
        }
        return {"pm uninstall"};
    case PackageState::Uninstalled:
        if (sdk >= 23) {
            return {"cmd package install-existing"};
        }
        if (sdk >= 21) {
            return {"pm unhide"};
        }
        if (sdk >= 19) {
            return {"pm unblock", "pm clear"};
        }
        return {};
    case PackageState::Disabled:
        return {"pm enable"};
    case PackageState::All:
        return {};
    }
    return {};
}

// An empty result leads to lines without --user, as for levels below 21 outside multi-user mode.
// In that mode the phone's list is used as it is, and neither the level nor the selected user
// counts.
std::vector<User> target_users(const User& selected_user, const Phone& phone,
                               const gui::PhoneSettings& settings) {
    if (settings.multi_user_mode) {
        return phone.user_list;
    }
    if (phone.android_sdk >= 21) {
        return {selected_user};
    }
    return {};
}

} // namespace

bool is_valid_package_name(std::string_view name) {
    bool segment_start = true;
    for (const char c : name) {
        if (segment_start) {
            if (!is_ascii_letter(c)) {
                return false;
            }
            segment_start = false;
        } else if (c == '.') {
            segment_start = true;
        } else if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') {
            return false;
        }
    }
    // Still waiting for a segment here means the name was empty or ended in a dot. "a.b_1" passes,
    // while "", "a." and "a..b" fail, the last at its second dot.
    return !segment_start;
}

std::vector<std::string> build_action_commands(const User& selected_user,
                                               const gui::PackageRow& package, const Phone& phone,
                                               const gui::PhoneSettings& settings) {
    // This check comes before any line is built because the name goes into the shell text without
    // quoting.
    if (!is_valid_package_name(package.name)) {
        KVL_ERROR(logging::targets::sync, "Refusing to act on an invalid package name: {:?}",
                  package.name);
        return {};
    }
    return build_command_lines(
        commands_for(package.state, phone.android_sdk, settings.disable_mode), package.name,
        target_users(selected_user, phone, settings));
}

std::vector<std::string> build_command_lines(const std::vector<std::string_view>& commands,
                                             std::string_view package_name,
                                             const std::vector<User>& users) {
    std::vector<std::string> lines;
    if (users.empty()) {
        for (const std::string_view command : commands) {
            lines.push_back(fmt::format("{} {}", command, package_name));
        }
        return lines;
    }
    // One user's commands stay together: with users 0 and 10 and three commands, lines one to
    // three are for user 0 and four to six for user 10.
    for (const User& user : users) {
        for (const std::string_view command : commands) {
            lines.push_back(fmt::format("{} --user {} {}", command, user.id, package_name));
        }
    }
    return lines;
}

} // namespace core::sync
