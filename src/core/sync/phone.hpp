#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace core::sync {

// One Android user of one device.
struct User {
    std::uint16_t id = 0;
    // Position in the phone's user list; chooses this user's row list on the list page.
    std::size_t index = 0;

    friend bool operator==(const User&, const User&) = default;
};

// One attached device, as the device scan found it.
struct Phone {
    std::string model;
    std::uint8_t android_sdk = 0;
    std::vector<User> user_list;
    std::string adb_id;

    // The placeholder shown while no device is chosen.
    static Phone placeholder();

    friend bool operator==(const Phone&, const Phone&) = default;
};

std::string display_text(const User& user);
const std::string& display_text(const Phone& phone);

std::string debug_text(const User& user);
std::string debug_text(const Phone& phone);
std::ostream& operator<<(std::ostream& out, const User& user);
std::ostream& operator<<(std::ostream& out, const Phone& phone);

} // namespace core::sync
