/*
 * Runs the window as a message loop: create gives the first state and a scan command, update
 * applies one message and may return a command that yields another, and view builds the widgets
 * from the state. Device choice is a chain through this loop. A device list arrives, LoadDevices
 * brings an index, choose_from_devices works out the phone settings, choose_device resets the list
 * page, and switch_device sets ANDROID_SERIAL before it asks that page to load packages. Page
 * messages travel wrapped in this level's variants, so update can route them.
 */
#include "gui/app.hpp"

#include "core/config/config.hpp"
#include "core/sync/discovery.hpp"
#include "core/utils/open_url.hpp"
#include "gui/style/style.hpp"
#include "log/log.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <type_traits>

namespace gui {

namespace {

using toolkit::Command;
using toolkit::Element;
using toolkit::fill;
using toolkit::shrink;
using toolkit::units;
namespace list = views::list;
namespace widget = toolkit::widget;

// Where the start-up scan makes its choice: the eleventh device, or the last when there are fewer.
constexpr std::size_t initial_device_index = 10;

constexpr std::string_view version = "0.4.1";
// The refresh symbol of the icon font.
constexpr const char* refresh_icon = "\xEE\xA4\x80";

std::string debug_text(const std::vector<Phone>& phones) {
    std::string text = "[";
    for (const Phone& phone : phones) {
        // The text already holds the opening bracket, so a size above 1 means that a phone has
        // been written and a separator is due.
        text += text.size() > 1 ? ", " : "";
        text += core::sync::debug_text(phone);
    }
    return text + "]";
}

// The command futures. Each runs on a pool worker and yields one message.

Message initial_device_scan() {
    return message::Init{core::sync::get_device_list()};
}

Message refresh_devices() {
    return message::LoadDeviceList{core::sync::get_device_list()};
}

// Sends the list page a message through the same route as its real ones, so its update runs once
// with Nothing.
Message list_no_op() {
    return message::AppsAction{list::Nothing{}};
}

// Yields LoadPackages after the variable is set, so the list page doesn't begin loading for the
// new device while the old serial is in place.
Message switch_device(const Phone& phone) {
    // Children started without a serial of their own, on any thread, address this device from now
    // on; the list page's commands name it explicitly as well.
    platform::set_environment_variable("ANDROID_SERIAL", phone.adb_id);
    KVL_INFO(logging::targets::gui, "{}", std::string(65, '-'));
    KVL_INFO(logging::targets::gui, "ANDROID_SDK: {} | PHONE: {}", phone.android_sdk, phone.model);
    return message::AppsAction{list::LoadPackages{}};
}

// Carries an index rather than a phone; it is resolved against the device list held when the
// message is handled.
Command<Message> load_devices_command(std::size_t index) {
    return Command<Message>::perform([index] { return Message(message::LoadDevices{index}); });
}

Command<Message> device_selected_command(Phone phone) {
    // The lambda owns its phone, because it runs later on a worker while the application state may
    // change.
    return Command<Message>::perform([phone = std::move(phone)] { return switch_device(phone); });
}

Element<Message> page_button(toolkit::button::State& state, const char* label, Message press,
                             const core::theme::ColorPalette& palette) {
    return widget::button<Message>(state, widget::text<Message>(label))
        .on_press(std::move(press))
        .padding(5)
        .style(style::PrimaryButton(palette));
}

} // namespace

std::string_view debug_text(View view) {
    switch (view) {
    case View::List:
        return "List";
    case View::About:
        return "About";
    case View::Settings:
        return "Settings";
    }
    // Reached if the value matches none of the enumerators above; the list page is the fallback in
    // view as well.
    return "List";
}

std::ostream& operator<<(std::ostream& out, View view) {
    return out << debug_text(view);
}

std::string debug_text(const Message& message) {
    return std::visit(
        [](const auto& variant) -> std::string {
            using T = std::decay_t<decltype(variant)>;
            if constexpr (std::is_same_v<T, message::AboutPressed>) {
                return "AboutPressed";
            } else if constexpr (std::is_same_v<T, message::SettingsPressed>) {
                return "SettingsPressed";
            } else if constexpr (std::is_same_v<T, message::LoadDevices>) {
                return fmt::format("LoadDevices({})", variant.index);
            } else if constexpr (std::is_same_v<T, message::AppsPress>) {
                return "AppsPress";
            } else if constexpr (std::is_same_v<T, message::DeviceSelected>) {
                return fmt::format("DeviceSelected({})", core::sync::debug_text(variant.phone));
            } else if constexpr (std::is_same_v<T, message::AboutAction>) {
                return fmt::format("AboutAction({})", views::about::debug_text(variant.message));
            } else if constexpr (std::is_same_v<T, message::AppsAction>) {
                return fmt::format("AppsAction({})", list::debug_text(variant.message));
            } else if constexpr (std::is_same_v<T, message::SettingsAction>) {
                return fmt::format("SettingsAction({})",
                                   views::settings::debug_text(variant.message));
            } else if constexpr (std::is_same_v<T, message::RefreshButtonPressed>) {
                return "RefreshButtonPressed";
            } else if constexpr (std::is_same_v<T, message::LoadDeviceList>) {
                return fmt::format("LoadDeviceList({})", debug_text(variant.devices));
            } else {
                // The last branch takes whatever the tests above didn't match. A new message type
                // needs its own branch, or it is treated as Init here and in App::update.
                return fmt::format("Init({})", debug_text(variant.devices));
            }
        },
        message);
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << debug_text(message);
}

// This and the next two functions are handed to map, which turns a page's messages into the
// application's own.
Message wrap_apps_action(list::Message message) {
    return message::AppsAction{std::move(message)};
}

Message wrap_settings_action(views::settings::Message message) {
    return message::SettingsAction{std::move(message)};
}

Message wrap_about_action(views::about::Message message) {
    return message::AboutAction{std::move(message)};
}

// The match is exact and case-sensitive; any name but "Dark" and "Light", an empty one included,
// gives the Lupin theme.
core::theme::Theme theme_named(std::string_view name) {
    if (name == "Dark") {
        return core::theme::Theme::dark();
    }
    if (name == "Light") {
        return core::theme::Theme::light();
    }
    return core::theme::Theme::lupin();
}

bool multi_user_by_default(std::uint8_t sdk) {
    // SDK 21 gives false and 22 gives true. A failed query reports 0, so multi-user mode is then
    // off.
    return sdk > 21;
}

std::pair<App, Command<Message>> App::create() {
    // This query runs right here, before create returns, whereas the device scan is left to a
    // command. The mode derived from it is provisional: choose_from_devices sets the phone
    // settings again once the scan has ended.
    const std::uint8_t sdk = core::sync::get_phone_sdk();
    App app;
    app.settings_view.theme = theme_named(core::config::settings().theme);
    app.settings_view.phone.multi_user_mode = multi_user_by_default(sdk);
    return {std::move(app), Command<Message>::perform(initial_device_scan)};
}

std::string App::title() const {
    return "Korvale";
}

// Gives the pages a Phone to work with even when no device is selected.
Phone App::device_or_placeholder() const {
    return selected_device.value_or(Phone::placeholder());
}

Command<Message> App::update(Message message) {
    // Branches that merely change state fall through to the empty command at the end; the others
    // return the command that carries the work on.
    return std::visit(
        [this](auto&& variant) -> Command<Message> {
            using T = std::decay_t<decltype(variant)>;
            if constexpr (std::is_same_v<T, message::AboutPressed>) {
                current_view = View::About;
            } else if constexpr (std::is_same_v<T, message::SettingsPressed>) {
                current_view = View::Settings;
            } else if constexpr (std::is_same_v<T, message::AppsPress>) {
                current_view = View::List;
            } else if constexpr (std::is_same_v<T, message::LoadDevices>) {
                return choose_from_devices(variant.index);
            } else if constexpr (std::is_same_v<T, message::DeviceSelected>) {
                return choose_device(std::move(variant.phone));
            } else if constexpr (std::is_same_v<T, message::AboutAction>) {
                core::utils::open_url(platform::path_text(variant.message.path));
            } else if constexpr (std::is_same_v<T, message::AppsAction>) {
                // The page handles its own message with the current phone settings and device, and
                // map wraps whatever its command yields so that it comes back to this branch.
                return list_view
                    .update(settings_view.phone, device_or_placeholder(),
                            std::move(variant.message))
                    .map(wrap_apps_action);
            } else if constexpr (std::is_same_v<T, message::SettingsAction>) {
                settings_view.update(variant.message, device_or_placeholder());
            } else if constexpr (std::is_same_v<T, message::RefreshButtonPressed>) {
                // Cleared at once, while the rescan runs on a worker and reports back later as
                // LoadDeviceList.
                list_view.packages_ready = false;
                return Command<Message>::batch({Command<Message>::perform(list_no_op),
                                                Command<Message>::perform(refresh_devices)});
            } else if constexpr (std::is_same_v<T, message::LoadDeviceList>) {
                devices = std::move(variant.devices);
                // The previous choice must be read before the selection is overwritten below. If
                // that phone is third in the new list, index 2 selects it again; if it is gone,
                // index 0 takes the first device.
                const Phone target = device_or_placeholder();
                const auto found = std::find(devices.begin(), devices.end(), target);
                const std::size_t index =
                    found == devices.end() ? 0 : static_cast<std::size_t>(found - devices.begin());
                selected_device = Phone::placeholder();
                return load_devices_command(index);
            } else {
                devices = std::move(variant.devices);
                // The placeholder holds the selection until LoadDevices is handled. As it is a
                // value, view shows the picker meanwhile and not the text about missing devices.
                selected_device = Phone::placeholder();
                return load_devices_command(initial_device_index);
            }
            return Command<Message>::none();
        },
        std::move(message));
}

// Turns an index into a selection, refreshing the phone settings first. The SDK query runs inside
// update, so the message isn't finished until the device has answered or the query has failed.
Command<Message> App::choose_from_devices(std::size_t index) {
    if (devices.empty()) {
        // The query addresses adb's default device; with none attached it fails and gives 0.
        settings_view.phone =
            PhoneSettings{false, false, multi_user_by_default(core::sync::get_phone_sdk())};
        // An empty selection makes view show the text about missing devices instead of the picker.
        selected_device.reset();
        return Command<Message>::none();
    }
    // The index is clamped to the last device: with three devices, index 10 becomes 2. The empty
    // list has to be dealt with above, since size() - 1 would wrap around there.
    const Phone& chosen = devices[std::min(index, devices.size() - 1)];
    // Ask the device being chosen, not whichever one ANDROID_SERIAL names at the moment (after a
    // scan, the last device it visited).
    settings_view.phone = PhoneSettings{
        false, false, multi_user_by_default(core::sync::get_phone_sdk(chosen.adb_id))};
    return choose_device(chosen);
}

// Both a pick in the list and an index from a scan end here. The list page is replaced by a fresh
// one, so nothing loaded for the former device remains, and the window returns to that page.
Command<Message> App::choose_device(Phone phone) {
    selected_device = std::move(phone);
    list_view = list::ListView{};
    current_view = View::List;
    // The command gets its own copy of the phone, while selected_device keeps the one that view
    // shows.
    return device_selected_command(*selected_device);
}

// Builds the whole widget tree anew from the current state. The state objects of the buttons and
// the picker are members, so they outlast a single call.
Element<Message> App::view() {
    const auto palette = settings_view.theme.palette;

    std::vector<Element<Message>> bar;
    bar.push_back(widget::button<Message>(refresh_button,
                                          widget::text<Message>(refresh_icon)
                                              .size(17)
                                              .width(units(17))
                                              .height(shrink())
                                              .horizontal_alignment(toolkit::Alignment::Center))
                      .on_press(Message(message::RefreshButtonPressed{}))
                      .padding(5)
                      .style(style::PrimaryButton(palette)));
    if (selected_device) {
        bar.push_back(widget::pick_list<Message>(
                          device_picker, devices, selected_device,
                          [](Phone phone) { return message::DeviceSelected{std::move(phone)}; })
                          .width(shrink())
                          .padding(5)
                          .style(style::ThemedPickList(palette)));
    } else {
        bar.push_back(widget::text<Message>("no devices/emulators found"));
    }
    // This space takes up the free width, which pushes the version and the page buttons to the
    // right end of the bar.
    bar.push_back(widget::space<Message>(fill(), shrink()));
    bar.push_back(widget::text<Message>(std::string(version)));
    bar.push_back(page_button(apps_button, "Apps", message::AppsPress{}, palette));
    bar.push_back(page_button(about_button, "About", message::AboutPressed{}, palette));
    bar.push_back(page_button(settings_button, "Settings", message::SettingsPressed{}, palette));
    auto navigation = widget::container<Message>(widget::row<Message>(std::move(bar))
                                                     .spacing(10)
                                                     .padding(0)
                                                     .width(fill())
                                                     .height(shrink())
                                                     .align_items(toolkit::Alignment::Center))
                          .padding(10)
                          .width(fill())
                          .height(shrink())
                          .style(style::NavigationContainer(palette));

    const Phone device = device_or_placeholder();
    // The lambda lets the pages, whose message types differ, come out as one element type. The
    // List case breaks out of the switch to share the final return with unexpected values.
    Element<Message> page = [&]() -> Element<Message> {
        switch (current_view) {
        case View::About:
            return about_view.view(palette).map(wrap_about_action);
        case View::Settings:
            return settings_view.view(device).map(wrap_settings_action);
        case View::List:
            break;
        }
        return list_view.view(settings_view.phone, device, palette).map(wrap_apps_action);
    }();

    std::vector<Element<Message>> frame;
    frame.push_back(std::move(navigation));
    frame.push_back(std::move(page));
    return widget::column<Message>(std::move(frame))
        .spacing(0)
        .padding(0)
        .width(fill())
        .height(shrink());
}

} // namespace gui
