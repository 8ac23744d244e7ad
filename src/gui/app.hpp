#pragma once

#include "core/sync/phone.hpp"
#include "gui/toolkit/command.hpp"
#include "gui/toolkit/element.hpp"
#include "gui/toolkit/states.hpp"
#include "gui/views/about/about.hpp"
#include "gui/views/list/list_view.hpp"
#include "gui/views/settings/settings.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

using core::sync::Phone;

// The page shown below the navigation bar.
enum class View : std::uint8_t { List = 0, About = 1, Settings = 2 };

std::string_view debug_text(View view);
std::ostream& operator<<(std::ostream& out, View view);

// The top-level messages.
namespace message {
struct AboutPressed {};
struct SettingsPressed {};
// An index into the device list, of the device to choose.
struct LoadDevices {
    std::size_t index = 0;
};
struct AppsPress {};
struct DeviceSelected {
    Phone phone;
};
struct AboutAction {
    views::about::Message message;
};
struct AppsAction {
    views::list::Message message;
};
struct SettingsAction {
    views::settings::Message message;
};
struct RefreshButtonPressed {};
struct LoadDeviceList {
    std::vector<Phone> devices;
};
// The device scan at start.
struct Init {
    std::vector<Phone> devices;
};
} // namespace message

using Message = std::variant<message::AboutPressed, message::SettingsPressed, message::LoadDevices,
                             message::AppsPress, message::DeviceSelected, message::AboutAction,
                             message::AppsAction, message::SettingsAction,
                             message::RefreshButtonPressed, message::LoadDeviceList, message::Init>;

std::string debug_text(const Message& message);
std::ostream& operator<<(std::ostream& out, const Message& message);

// The whole state of the window. The trees that `view` builds borrow the widget states held
// here, so an App stays where it is while a tree lives.
struct App {
    using Message = gui::Message;

    views::list::ListView list_view;
    views::settings::SettingsView settings_view;
    toolkit::pick_list::State device_picker;
    // The devices of the last completed scan, in its order.
    std::vector<Phone> devices;
    // Absent: no device; the placeholder: a choice is on its way; else a copy of an entry of
    // `devices`.
    std::optional<Phone> selected_device;
    View current_view = View::List;
    views::about::AboutView about_view;
    toolkit::button::State about_button;
    toolkit::button::State settings_button;
    toolkit::button::State apps_button;
    toolkit::button::State refresh_button;

    // Asks the SDK level of the device that adb addresses by default (it presets multi-user
    // mode), reads the saved theme, and starts the first device scan.
    static std::pair<App, toolkit::Command<Message>> create();
    std::string title() const;
    toolkit::Command<Message> update(Message message);
    toolkit::Element<Message> view();

private:
    // The chosen device, or the placeholder when there is none.
    Phone device_or_placeholder() const;
    // Chooses entry `index` of the devices, or the last one when there are fewer, with the modes
    // preset for it; chooses nothing when there are no devices.
    toolkit::Command<Message> choose_from_devices(std::size_t index);
    // Shows the list page of this device, empty until its packages are loaded.
    toolkit::Command<Message> choose_device(Phone phone);
};

// The wrappers that turn page messages into top-level ones.
Message wrap_apps_action(views::list::Message message);
Message wrap_settings_action(views::settings::Message message);
Message wrap_about_action(views::about::Message message);

// The theme that a saved name stands for: "Dark" and "Light" exactly, anything else Lupin.
core::theme::Theme theme_named(std::string_view name);

// Multi-user mode is preset on from Android 5.1 (SDK 22) on.
bool multi_user_by_default(std::uint8_t sdk);

} // namespace gui
