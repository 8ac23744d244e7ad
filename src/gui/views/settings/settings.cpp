/*
 * Draws the settings page and applies the messages its controls send. view builds the page from
 * the current theme and modes; a click comes back as a Message, update changes the matching field,
 * and the next view shows the result. Both functions ask disable_mode_available about the device,
 * so what the page offers and what update accepts follow the same rule. Choosing a theme also
 * saves its name through the config.
 */
#include "gui/views/settings/settings.hpp"

#include "core/config/config.hpp"
#include "core/utils/open_url.hpp"
#include "gui/links.hpp"
#include "gui/style/style.hpp"
#include "log/log.hpp"
#include "platform/files.hpp"

#include <fmt/format.h>

namespace gui::views::settings {

namespace {

using core::theme::Theme;
using toolkit::Element;
using toolkit::fill;
using toolkit::shrink;
using toolkit::units;
namespace widget = toolkit::widget;

// Android 6 (SDK 23) is the first to clear and disable a package for one user.
bool disable_mode_available(const core::sync::Phone& device) {
    return device.android_sdk >= 23;
}

// Wording for the log lines; flag below gives the wording for debug_text.
const char* state_word(bool enabled) {
    return enabled ? "enabled" : "disabled";
}
const char* flag(bool value) {
    return value ? "true" : "false";
}

// `to_message` turns the new value into one of the message types, and the lambda wraps that in
// Message. `kind` only goes to the style sheet: a box with kind 1 still reacts to clicks.
Element<Message> settings_checkbox(bool checked, std::string label, auto to_message, int kind,
                                   const core::theme::ColorPalette& palette) {
    return widget::checkbox<Message>(
               checked, std::move(label),
               [to_message](bool value) { return Message(to_message(value)); })
        .box_size(20)
        .spacing(15)
        .width(shrink())
        .style(style::SettingsCheckbox(kind, palette));
}

Element<Message> heading(std::string content) {
    return widget::text<Message>(std::move(content)).size(25);
}

Element<Message> description(std::string content, toolkit::Color color) {
    return widget::text<Message>(std::move(content)).size(15).color(color);
}

// Has no height itself, but the column puts its spacing of 10 before and after it, so groups of
// settings stand 20 apart.
Element<Message> gap() {
    return widget::space<Message>(fill(), units(0));
}

} // namespace

// Gives each message as its type name with its value, such as "ExpertMode(true)".
std::string debug_text(const Message& message) {
    return std::visit(
        [](const auto& variant) -> std::string {
            using T = std::decay_t<decltype(variant)>;
            // T has its const and reference removed by decay_t; without that no comparison would
            // match. The last branch takes whatever is left, so a new message type without a
            // `path` fails to compile here until it gets its own branch.
            if constexpr (std::is_same_v<T, ExpertMode>) {
                return fmt::format("ExpertMode({})", flag(variant.enabled));
            } else if constexpr (std::is_same_v<T, DisableMode>) {
                return fmt::format("DisableMode({})", flag(variant.enabled));
            } else if constexpr (std::is_same_v<T, MultiUserMode>) {
                return fmt::format("MultiUserMode({})", flag(variant.enabled));
            } else if constexpr (std::is_same_v<T, ApplyTheme>) {
                return fmt::format("ApplyTheme({})", core::theme::debug_text(variant.theme));
            } else {
                // The {:?} format puts the path in quotes and escapes special characters.
                return fmt::format("UrlPressed({:?})", platform::path_text(variant.path));
            }
        },
        message);
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << debug_text(message);
}

// get_if yields null unless the message holds that type, so at most one branch runs. Unlike
// debug_text, this chain still compiles when a new message type is added and then ignores it, so a
// new type needs a branch here too.
void SettingsView::update(const Message& message, const core::sync::Phone& device) {
    if (const auto* expert = std::get_if<ExpertMode>(&message)) {
        KVL_INFO(logging::targets::settings, "Expert mode {}", state_word(expert->enabled));
        phone.expert_mode = expert->enabled;
    } else if (const auto* disable = std::get_if<DisableMode>(&message)) {
        // The check box sends DisableMode even when it is styled as unavailable. This test is what
        // keeps the mode unchanged, and nothing is logged, on a device below SDK 23.
        if (disable_mode_available(device)) {
            KVL_INFO(logging::targets::settings, "Disable mode {}", state_word(disable->enabled));
            phone.disable_mode = disable->enabled;
        }
    } else if (const auto* multi_user = std::get_if<MultiUserMode>(&message)) {
        KVL_INFO(logging::targets::settings, "Multi-user mode {}", state_word(multi_user->enabled));
        phone.multi_user_mode = multi_user->enabled;
    } else if (const auto* apply = std::get_if<ApplyTheme>(&message)) {
        // The theme is replaced first, so the name saved is that of the new theme and the next
        // view already uses its palette.
        theme = apply->theme;
        core::config::Config::save(theme.name);
    } else if (const auto* url = std::get_if<UrlPressed>(&message)) {
        core::utils::open_url(platform::path_text(url->path));
    }
}

Element<Message> SettingsView::view(const core::sync::Phone& device) {
    const auto palette = theme.palette;
    const bool available = disable_mode_available(device);

    // Only the themes in this vector can be chosen, so a new one has to be added here. The first
    // lambda makes the message, the second the text shown for each option.
    auto theme_list =
        widget::pick_list<Message>(
            theme_picker, std::vector<Theme>{Theme::dark(), Theme::light(), Theme::lupin()},
            std::optional<Theme>(theme), [](Theme chosen) { return ApplyTheme{std::move(chosen)}; },
            [](const Theme& option) { return std::string(core::theme::display_text(option)); })
            .width(shrink())
            .padding(5)
            .style(style::ThemedPickList(palette));

    // Holds the check box, a filling space that pushes the next element to the right edge, and,
    // for devices without the mode, the button.
    std::vector<Element<Message>> disable_row;
    disable_row.push_back(settings_checkbox(
        phone.disable_mode, "Clear and disable packages instead of uninstalling them",
        [](bool value) { return DisableMode{value}; }, available ? 0 : 1, palette));
    disable_row.push_back(widget::space<Message>(fill(), shrink()));
    // A device with SDK 22 gets this button, which opens the page about disable mode; one with SDK
    // 23 does not.
    if (!available) {
        disable_row.push_back(
            widget::button<Message>(unavailable_button,
                                    widget::text<Message>("Unavailable").size(13))
                .on_press(Message(UrlPressed{std::filesystem::path(links::disable_mode_faq)}))
                .padding(5)
                .height(units(22))
                .width(shrink())
                .style(style::UnavailableButton(palette)));
    }

    // The order of the push_back calls is the order on the page. Elements are moved in, so
    // theme_list and disable_row must not be used after their turn.
    std::vector<Element<Message>> children;
    children.push_back(heading("General"));
    children.push_back(widget::text<Message>("Theme"));
    children.push_back(std::move(theme_list));
    children.push_back(gap());
    children.push_back(heading("Non-persistent settings"));
    children.push_back(settings_checkbox(
        phone.expert_mode,
        "Allow to uninstall packages marked as \"unsafe\" (I KNOW WHAT I AM DOING)",
        [](bool value) { return ExpertMode{value}; }, 0, palette));
    children.push_back(
        description("Most of unsafe packages are known to bootloop the device if removed.",
                    palette.normal.surface));
    children.push_back(gap());
    children.push_back(settings_checkbox(
        phone.multi_user_mode, "Affect all the users of the phone (not only the selected user)",
        [](bool value) { return MultiUserMode{value}; }, 0, palette));
    children.push_back(
        description("Disabling this setting will typically prevent affecting your work profile",
                    palette.normal.surface));
    children.push_back(gap());
    children.push_back(widget::row<Message>(std::move(disable_row))
                           .spacing(0)
                           .padding(0)
                           .width(fill())
                           .height(shrink()));
    // When the mode is unavailable, the text takes the primary colour instead of the surface
    // colour used by the other descriptions.
    children.push_back(description(
        "In some cases, it can be better to disable a package instead of uninstalling it",
        available ? palette.normal.surface : palette.normal.primary));

    auto page = widget::column<Message>(std::move(children))
                    .spacing(10)
                    .padding(0)
                    .width(fill())
                    .height(shrink());
    return widget::container<Message>(std::move(page))
        .padding(10)
        .width(fill())
        .height(fill())
        .style(style::BackgroundContainer(palette));
}

} // namespace gui::views::settings
