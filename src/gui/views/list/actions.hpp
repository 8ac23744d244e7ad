#pragma once

// The page's road to the device: row actions, bulk actions and the results they bring back.

#include "gui/views/list/list_view.hpp"

namespace gui::views::list {

// The serial that every adb child of the page names; none for the placeholder phone.
std::optional<std::string> serial_of(const Phone& device);

toolkit::Command<Message> act_on_row(const ListView& list_view, const PhoneSettings& settings,
                                     const Phone& device, RowIndex index);
toolkit::Command<Message> act_on_selection(const ListView& list_view, const PhoneSettings& settings,
                                           const Phone& device, Action action);
void apply_state_change(ListView& list_view, const PhoneSettings& settings, const Phone& device,
                        const ChangePackageState& message);

} // namespace gui::views::list
