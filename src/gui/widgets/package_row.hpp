#pragma once

#include "core/theme/theme.hpp"
#include "gui/phone_settings.hpp"
#include "gui/toolkit/element.hpp"
#include "gui/widgets/package_row_record.hpp"

#include <ostream>
#include <string>
#include <variant>

namespace gui::widgets::package_row {

// The row's check box was clicked; carries the box's new value.
struct ToggleSelection {
    bool selected = false;
    friend bool operator==(const ToggleSelection&, const ToggleSelection&) = default;
};
// The row was clicked outside its check box and outside an enabled action button.
struct PackagePressed {
    friend bool operator==(const PackagePressed&, const PackagePressed&) = default;
};
struct ActionPressed {
    friend bool operator==(const ActionPressed&, const ActionPressed&) = default;
};

using Message = std::variant<ToggleSelection, PackagePressed, ActionPressed>;

std::string debug_text(const Message& message);
std::ostream& operator<<(std::ostream& out, const Message& message);

// A removal the expert mode has to allow: the row's own action button takes no clicks.
bool is_locked(const PackageRow& row, const PhoneSettings& settings);

// The height of a row whose texts are `text_size` high: the action button's text and padding
// inside the row button's padding.
constexpr float height(float text_size) {
    return text_size + 2 * 5.0F + 2 * 8.0F;
}

// One row of the package list. The row lends its two button states to the tree, so it must stay
// where it is while the tree lives.
toolkit::Element<Message> view(PackageRow& row, const PhoneSettings& settings,
                               const core::theme::ColorPalette& palette);

} // namespace gui::widgets::package_row
