#pragma once

#include "core/sync/phone.hpp"
#include "gui/phone_settings.hpp"
#include "gui/widgets/package_row_record.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace core::sync {

// A real package name: dot-separated segments of ASCII letters, digits and underscores, each
// segment starting with a letter. Anything else could smuggle words into the device's shell.
bool is_valid_package_name(std::string_view name);

// The device shell lines that carry out the row's action (removal of an enabled package, else its
// restoration), in order; the first line's result decides the row. Empty when the state and SDK
// level call for nothing, or when the row's name is not a real package name (logged as an error).
std::vector<std::string> build_action_commands(const User& selected_user,
                                               const gui::PackageRow& package, const Phone& phone,
                                               const gui::PhoneSettings& settings);

// Every command for every user in turn ("<command> --user <id> <package>"), or each command alone
// ("<command> <package>") when no user is given. The name is put in as it stands.
std::vector<std::string> build_command_lines(const std::vector<std::string_view>& commands,
                                             std::string_view package_name,
                                             const std::vector<User>& users);

} // namespace core::sync
