/*
 * Finds the attached devices by running adb and parsing its text output. The device listing yields
 * the serials, and each serial is then scanned in turn with separate queries for brand, model, SDK
 * level and users. A failed query does not drop the device: that part of its record becomes an
 * empty text, an error text, 0 or an empty list.
 */
#include "core/sync/discovery.hpp"

#include "core/sync/adb.hpp"
#include "core/sync/regexes.hpp"
#include "core/utils/unicode_text.hpp"
#include "log/log.hpp"
#include "platform/process.hpp"

#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <limits>
#include <string>

namespace core::sync {

namespace {

constexpr std::string_view device_gone = "adb: no devices/emulators found";

// The pattern begins with a line break, so adb's heading on the first line can't match as a
// device. Each match moves rest past itself, which is what ends the loop.
std::vector<std::string> device_serials(std::string_view devices_output) {
    std::vector<std::string> serials;
    re2::StringPiece rest(devices_output.data(), devices_output.size());
    std::string serial;
    while (re2::RE2::FindAndConsume(&rest, device_line_regex(), &serial)) {
        serials.push_back(serial);
    }
    return serials;
}

// The users in the order listed; an id too large for 16 bits names no real user and is skipped.
std::vector<User> users_of(std::string_view users_output) {
    std::vector<User> users;
    re2::StringPiece rest(users_output.data(), users_output.size());
    std::string digits;
    while (re2::RE2::FindAndConsume(&rest, user_id_regex(), &digits)) {
        std::uint16_t id = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        if (error == std::errc{} && end == digits.data() + digits.size()) {
            // The index is the list's length before the insertion, so skipped ids leave no gap:
            // ids 0, 70000 and 10 give user 0 at index 0 and user 10 at index 1.
            users.push_back(User{id, users.size()});
        }
    }
    return users;
}

// std::from_chars accepts no plus sign, so one is removed first. The whole remaining text has to
// be a number that fits: "+30" gives 30, while "30a", "300" and "" give 0.
std::uint8_t sdk_level(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        value > std::numeric_limits<std::uint8_t>::max()) {
        return 0;
    }
    return static_cast<std::uint8_t>(value);
}

// On failure the error text takes the place of the model, so it ends up in the phone's displayed
// name.
std::string model_text(std::string_view serial) {
    const AdbResult model = adb_shell_command(true, "getprop ro.product.model", serial);
    if (model) {
        return *model;
    }
    fmt::print(stdout, "ERROR: {}\n", model.error());
    std::fflush(stdout);
    if (model.error().find(device_gone) != std::string::npos) {
        return "no devices/emulators found";
    }
    return model.error();
}

Phone scan_device(const std::string& serial) {
    platform::set_environment_variable("ANDROID_SERIAL", serial);
    const AdbResult brand = adb_shell_command(true, "getprop ro.product.brand", serial);
    // adb's output arrives with only its trailing white space removed, so this trim also clears
    // the front. If the query failed, the model text starts with the space added next.
    std::string model = brand ? std::string(utils::trim_white_space(*brand)) : std::string();
    model += ' ';
    model += model_text(serial);
    const std::uint8_t sdk = get_phone_sdk(serial);
    const AdbResult users = adb_shell_command(true, "pm list users", serial);
    return Phone{std::move(model), sdk, users ? users_of(*users) : std::vector<User>{}, serial};
}

} // namespace

std::vector<Phone> get_device_list() {
    const AdbResult devices = adb_shell_command(false, "devices");
    if (!devices) {
        KVL_WARN(logging::targets::sync, "get_device_list() -> {}", devices.error());
        return {};
    }
    std::vector<Phone> phones;
    for (const std::string& serial : device_serials(*devices)) {
        phones.push_back(scan_device(serial));
    }
    return phones;
}

std::uint8_t get_phone_sdk(std::optional<std::string_view> serial) {
    const AdbResult sdk = adb_shell_command(true, "getprop ro.build.version.sdk", serial);
    return sdk ? sdk_level(*sdk) : 0;
}

} // namespace core::sync
