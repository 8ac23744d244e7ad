/*
 * Draws one package row and names the messages it can send. The row's state and the disable mode
 * pick the label and look of its action button, and is_locked decides whether that button reacts.
 * The name, the check box and the action button all sit inside one larger button, so a click
 * elsewhere on the row is a message as well.
 */
#include "gui/widgets/package_row.hpp"

#include "gui/style/style.hpp"
#include "log/log.hpp"

namespace gui::widgets::package_row {

namespace {

using core::kvl_lists::PackageState;
using core::kvl_lists::Removal;
using toolkit::Element;
namespace widget = toolkit::widget;

constexpr float action_padding = 5.0F;
constexpr float row_padding = 8.0F;
// The header's height function writes these paddings as plain numbers, and the package list places
// its rows by it. Here height(0) is 26, equal to 2 * 5 + 2 * 8; changing a padding in one place
// only stops the build.
static_assert(height(0.0F) == 2 * action_padding + 2 * row_padding);

struct ActionLook {
    const char* label;
    int kind; // of the ActionButton sheet: 0 removes, 1 restores
};

// Disable mode matters only for an enabled package: the labels for uninstalled and disabled ones
// stay the same.
ActionLook action_look(PackageState state, bool disable_mode) {
    switch (state) {
    case PackageState::Enabled:
        return {disable_mode ? "Disable" : "Uninstall", 0};
    case PackageState::Uninstalled:
        return {"Restore", 1};
    case PackageState::Disabled:
        return {"Enable", 1};
    // All is offered as a filter choice and has no action of its own. A row carrying it leaves the
    // switch, logs a warning each time it is drawn and shows "Error".
    case PackageState::All:
        break;
    }
    KVL_WARN(logging::targets::package_row, "Incredible! Something impossible happenned!");
    return {"Error", 1};
}

// std::visit needs an overload for every message type, so adding a type to Message without one
// here does not compile.
struct DebugText {
    std::string operator()(const ToggleSelection& m) const {
        return m.selected ? "ToggleSelection(true)" : "ToggleSelection(false)";
    }
    std::string operator()(const PackagePressed&) const { return "PackagePressed"; }
    std::string operator()(const ActionPressed&) const { return "ActionPressed"; }
};

} // namespace

std::string debug_text(const Message& message) {
    return std::visit(DebugText{}, message);
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << debug_text(message);
}

// All three conditions must hold. An unsafe package that is already uninstalled is not locked, so
// it can be restored without expert mode.
bool is_locked(const PackageRow& row, const PhoneSettings& settings) {
    return row.removal == Removal::Unsafe && row.state == PackageState::Enabled &&
           !settings.expert_mode;
}

Element<Message> view(PackageRow& row, const PhoneSettings& settings,
                      const core::theme::ColorPalette& palette) {
    const ActionLook look = action_look(row.state, settings.disable_mode);
    const bool locked = is_locked(row, settings);

    // Locking changes only the style of the box; it still sends ToggleSelection.
    auto checkbox = widget::checkbox<Message>(
                        row.selected, "", [](bool selected) { return ToggleSelection{selected}; })
                        .box_size(20.0F)
                        .spacing(15.0F)
                        .width(toolkit::shrink())
                        .style(style::SelectionCheckbox(locked ? 1 : 0, palette));

    // Name and action button share the free width 8 to 1.
    auto name = widget::text<Message>(row.name).width(toolkit::fill_portion(8));

    // The message is the same whether the label says uninstall, disable or restore; the receiver
    // has to work out the action from the row.
    auto action = widget::button<Message>(row.action_btn_state,
                                          widget::text<Message>(look.label)
                                              .width(toolkit::fill())
                                              .horizontal_alignment(toolkit::Alignment::Center))
                      .width(toolkit::fill_portion(1))
                      .height(toolkit::shrink())
                      .padding(action_padding)
                      .style(style::ActionButton(look.kind, palette))
                      .on_press(locked ? std::nullopt : std::optional<Message>(ActionPressed{}));

    std::vector<Element<Message>> inner_children;
    inner_children.push_back(std::move(checkbox));
    inner_children.push_back(std::move(name));
    inner_children.push_back(std::move(action));
    auto inner = widget::row<Message>(std::move(inner_children))
                     .width(toolkit::shrink())
                     .align_items(toolkit::Alignment::Center);

    auto row_button = widget::button<Message>(row.package_btn_state, std::move(inner))
                          .padding(row_padding)
                          .width(toolkit::fill())
                          .height(toolkit::shrink())
                          .style(style::PackageRowButton(palette))
                          .on_press(Message(PackagePressed{}));

    std::vector<Element<Message>> outer_children;
    outer_children.push_back(std::move(row_button));
    // Keeps 15 units free at the right, outside the clickable part of the row.
    outer_children.push_back(widget::space<Message>(toolkit::units(15.0F), toolkit::shrink()));
    return widget::row<Message>(std::move(outer_children)).align_items(toolkit::Alignment::Center);
}

} // namespace gui::widgets::package_row
