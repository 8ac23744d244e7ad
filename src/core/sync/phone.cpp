/*
 * Builds the texts that describe users and phones, a short one for display and a full one for
 * debugging, which the stream operators write.
 */
#include "core/sync/phone.hpp"

#include <fmt/format.h>

namespace core::sync {

Phone Phone::placeholder() {
    return Phone{"fetching devices...", 0, {}, ""};
}

std::string display_text(const User& user) {
    return fmt::format("user {}", user.id);
}
// The reference points into the phone, so it is valid only while that phone exists.
const std::string& display_text(const Phone& phone) {
    return phone.model;
}

std::string debug_text(const User& user) {
    return fmt::format("User {{ id: {}, index: {} }}", user.id, user.index);
}

std::string debug_text(const Phone& phone) {
    std::string users;
    for (const User& user : phone.user_list) {
        // The text is empty only before the first user, so the separator falls between users and
        // never in front.
        users += users.empty() ? "" : ", ";
        users += debug_text(user);
    }
    return fmt::format("Phone {{ model: {:?}, android_sdk: {}, user_list: [{}], adb_id: {:?} }}",
                       phone.model, phone.android_sdk, users, phone.adb_id);
}

std::ostream& operator<<(std::ostream& out, const User& user) {
    return out << debug_text(user);
}
std::ostream& operator<<(std::ostream& out, const Phone& phone) {
    return out << debug_text(phone);
}

} // namespace core::sync
