#pragma once

#include <ostream>
#include <string>

namespace gui {

// The three modes of the chosen device. They live only in memory and are set anew whenever a
// device list has been loaded.
struct PhoneSettings {
    bool expert_mode = false;
    bool disable_mode = false;
    bool multi_user_mode = false;

    friend bool operator==(const PhoneSettings&, const PhoneSettings&) = default;
};

inline std::string debug_text(const PhoneSettings& settings) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    return std::string("PhoneSettings { expert_mode: ") + flag(settings.expert_mode) +
           ", disable_mode: " + flag(settings.disable_mode) +
           ", multi_user_mode: " + flag(settings.multi_user_mode) + " }";
}

inline std::ostream& operator<<(std::ostream& out, const PhoneSettings& settings) {
    return out << debug_text(settings);
}

} // namespace gui
