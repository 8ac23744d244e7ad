#pragma once

#include "core/sync/phone.hpp"
#include "core/theme/theme.hpp"
#include "gui/phone_settings.hpp"
#include "gui/toolkit/element.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <variant>

namespace gui::views::settings {

struct ExpertMode {
    bool enabled;
    friend bool operator==(const ExpertMode&, const ExpertMode&) = default;
};
struct DisableMode {
    bool enabled;
    friend bool operator==(const DisableMode&, const DisableMode&) = default;
};
struct MultiUserMode {
    bool enabled;
    friend bool operator==(const MultiUserMode&, const MultiUserMode&) = default;
};
struct ApplyTheme {
    core::theme::Theme theme;
    friend bool operator==(const ApplyTheme&, const ApplyTheme&) = default;
};
// An operating-system path handed unchanged to the opener.
struct UrlPressed {
    std::filesystem::path path;
    friend bool operator==(const UrlPressed&, const UrlPressed&) = default;
};

using Message = std::variant<ExpertMode, DisableMode, MultiUserMode, ApplyTheme, UrlPressed>;

std::string debug_text(const Message& message);
std::ostream& operator<<(std::ostream& out, const Message& message);

// The settings page: the saved colour theme and the chosen device's modes, which are not saved.
struct SettingsView {
    core::theme::Theme theme = core::theme::Theme::lupin();
    PhoneSettings phone;
    toolkit::pick_list::State theme_picker;
    toolkit::button::State unavailable_button;

    // `device` is the chosen device, or the placeholder when none is chosen.
    void update(const Message& message, const core::sync::Phone& device);
    toolkit::Element<Message> view(const core::sync::Phone& device);
};

} // namespace gui::views::settings
