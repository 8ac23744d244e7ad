/*
 * Builds the widget tree of the package list page from the current ListView state. Until the
 * packages are ready it is only a centred waiting text; after that it stacks the search and filter
 * row, the scrolling list, the description box and the row of selection buttons. The controls
 * borrow their state objects from the ListView, and what the user does comes back as Message
 * values. Messages from a package row are wrapped with that row's index first, so the receiver
 * knows which row sent them.
 */
#include "gui/style/style.hpp"
#include "gui/views/list/list_view.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace gui::views::list {

namespace {

using toolkit::Alignment;
using toolkit::Element;
using toolkit::fill;
using toolkit::fill_portion;
using toolkit::shrink;
using toolkit::units;
namespace widget = toolkit::widget;
namespace style = gui::style;

constexpr float waiting_text_size = 20.0F;
// Used both as the column's spacing and inside row_pitch; the two must agree, or the spacers in
// shown_rows no longer match the rows they replace.
constexpr float row_spacing = 6.0F;
// The window's default text size, which the rows' texts use.
constexpr float window_text_size = 17.0F;
// Distance from the top of one row to the top of the next: 17 for the text, 10 and 16 for the two
// paddings, 6 for the spacing, so 49. Scroll offsets are turned into row numbers with it, so it
// has to equal the height the rows are really drawn with.
constexpr float row_pitch = widgets::package_row::height(window_text_size) + row_spacing;
// Taller than the package list on any screen, in logical pixels.
constexpr float tallest_list = 4096.0F;

// The options appear in the order written here, and a value left out of these vectors cannot be
// picked. They live at namespace scope, so they are not rebuilt on each call of view.
const std::vector<Removal> removal_options{Removal::All,      Removal::Recommended,
                                           Removal::Advanced, Removal::Expert,
                                           Removal::Unsafe,   Removal::Unlisted};
const std::vector<PackageState> state_options{PackageState::All, PackageState::Enabled,
                                              PackageState::Uninstalled, PackageState::Disabled};
const std::vector<KvlList> list_options{KvlList::All,     KvlList::Aosp,    KvlList::Carrier,
                                        KvlList::Google,  KvlList::Misc,    KvlList::Oem,
                                        KvlList::Pending, KvlList::Unlisted};

// Gathers elements into a vector by moving them; a braced initializer list would copy each one
// instead. The fold over the comma runs from left to right, so the arguments keep their order on
// screen.
template <class... Children> std::vector<Element<Message>> children(Children&&... elements) {
    std::vector<Element<Message>> result;
    result.reserve(sizeof...(elements));
    (result.push_back(std::forward<Children>(elements)), ...);
    return result;
}

// Takes up the free width of a row, which pushes whatever follows it to the right.
Element<Message> spacer() {
    return widget::space<Message>(fill(), shrink());
}

Element<Message> waiting_page(const core::theme::ColorPalette& palette) {
    auto text = widget::text<Message>("Pulling packages from the phone. Please wait...")
                    .size(waiting_text_size)
                    .horizontal_alignment(Alignment::Center)
                    .vertical_alignment(Alignment::Center);
    return widget::container(std::move(text))
        .width(fill())
        .height(fill())
        .center_x()
        .center_y()
        .style(style::BackgroundContainer(palette));
}

// T is deduced from `options` and from `selected`, so the caller has to pass a real
// std::optional<T>; a bare T does not compile.
template <class T, class ToMessage>
Element<Message> filter_pick_list(toolkit::pick_list::State& state, const std::vector<T>& options,
                                  std::optional<T> selected, ToMessage to_message,
                                  const core::theme::ColorPalette& palette) {
    return widget::pick_list<Message>(state, options, selected, to_message)
        .padding(5.0F)
        .style(style::ThemedPickList(palette));
}

// The press message is always set, so a button with a count of 0 still sends its message, and the
// receiver has to cope with an empty selection.
Element<Message> bottom_button(toolkit::button::State& state, std::string label, Message press,
                               const core::theme::ColorPalette& palette) {
    return widget::button<Message>(state, widget::text<Message>(std::move(label)))
        .padding(5.0F)
        .style(style::PrimaryButton(palette))
        .on_press(std::move(press));
}

// Builds only the rows that can be on screen at the list's scroll offset, between two spacers
// that stand for the rows above and below: the list keeps the height and the scroll range of
// the whole list, and a keystroke costs the same with five rows or five thousand. Each row keeps
// its index in the user's full list, whatever is hidden before it.
Element<Message> shown_rows(ListView& list_view, const PhoneSettings& settings,
                            const core::theme::ColorPalette& palette) {
    std::vector<Element<Message>> shown;
    const std::size_t user = current_user_index(list_view);
    // Without a chosen user, or with an index that has no rows yet, the result is an empty column.
    if (list_view.selected_user && user < list_view.rows_by_user.size()) {
        auto& rows = list_view.rows_by_user[user];
        const auto& visible = list_view.visible_rows;
        const float offset = std::max(list_view.package_list_scroll_state.offset, 0.0F);
        // Rows built per call: 4096 / 49 is cut to 83, and 2 more cover the rows partly visible at
        // the top and bottom, giving 85. With 5000 visible rows and an offset of 980, first is 20
        // and last is 105. With 100 visible rows the same offset is held at 100 - 85, so rows 15
        // to 99 are built.
        const auto screenful = static_cast<std::size_t>(tallest_list / row_pitch) + 2;
        // An offset past the end (the list just got shorter) shows the end of the list.
        const std::size_t first =
            std::min(static_cast<std::size_t>(offset / row_pitch),
                     visible.size() > screenful ? visible.size() - screenful : 0);
        const std::size_t last = std::min(visible.size(), first + screenful);
        // Stands for `count` rows. The column adds its own spacing next to the spacer, so one
        // spacing is taken off: 10 rows give 10 * 49 - 6 = 484, and the 6 of the column make up
        // the full 490. A count of 0 would give a negative height, which is why both callers check
        // first.
        const auto gap = [](std::size_t count) {
            return widget::space<Message>(
                shrink(), units(static_cast<float>(count) * row_pitch - row_spacing));
        };
        if (first > 0) {
            shown.push_back(gap(first));
        }
        for (std::size_t k = first; k < last; ++k) {
            const RowIndex index = visible[k];
            // visible_rows holds indexes into `rows`; one that points past the end is skipped
            // rather than read.
            if (index < rows.size()) {
                // `index` is captured by value because the function outlives this loop step. It is
                // the position in the user's full list, not `k`, so a message still reaches the
                // right row when filters hide others.
                shown.push_back(widgets::package_row::view(rows[index], settings, palette)
                                    .map([index](widgets::package_row::Message message) {
                                        return Message(List{index, message});
                                    }));
            }
        }
        if (last < visible.size()) {
            shown.push_back(gap(visible.size() - last));
        }
    }
    return widget::column<Message>(std::move(shown)).spacing(row_spacing);
}

} // namespace

Element<Message> ListView::view(const PhoneSettings& settings, const Phone& device,
                                const core::theme::ColorPalette& palette) {
    // Returning here keeps the rest of the function from drawing a list that is still being
    // loaded.
    if (!packages_ready) {
        return waiting_page(palette);
    }

    auto search = widget::text_input<Message>(
                      search_input_state, "Search packages...", search_text,
                      [](std::string text) { return SearchInputChanged{std::move(text)}; })
                      .padding(5.0F)
                      .width(fill())
                      .style(style::SearchInput(palette));
    auto users = widget::pick_list<Message>(user_picklist_state, device.user_list, selected_user,
                                            [](const User& user) { return UserSelected{user}; })
                     .width(units(85.0F))
                     .padding(5.0F)
                     .style(style::ThemedPickList(palette));
    auto top_row =
        widget::row<Message>(
            children(std::move(search), std::move(users), spacer(),
                     filter_pick_list(
                         removal_picklist_state, removal_options, removal_filter,
                         [](Removal removal) { return RemovalSelected{removal}; }, palette),
                     filter_pick_list(
                         state_picklist_state, state_options, state_filter,
                         [](PackageState state) { return PackageStateSelected{state}; }, palette),
                     filter_pick_list(
                         list_picklist_state, list_options, list_filter,
                         [](KvlList list) { return ListSelected{list}; }, palette)))
            .spacing(10.0F)
            .width(fill())
            .align_items(Alignment::Center);

    // The portions 6 here and 2 for the description share the remaining height three to one.
    auto package_list =
        widget::scrollable(package_list_scroll_state, shown_rows(*this, settings, palette))
            .height(fill_portion(6))
            .style(style::PackageListScrollable(palette));

    auto description =
        widget::container(
            widget::scrollable(
                description_scroll_state,
                widget::container(widget::text<Message>(description_text)).padding(7.0F))
                .style(style::DescriptionScrollable(palette)))
            .width(fill())
            .height(fill_portion(2))
            .style(style::DescriptionContainer(palette));

    // Disable mode changes only the wording here; the buttons send the same Restore and Remove
    // actions in both modes.
    const char* restore_label = settings.disable_mode ? "Enable/Restore" : "Restore";
    const char* remove_label = settings.disable_mode ? "Disable" : "Uninstall";
    // Restoring applies to uninstalled and to disabled rows, so both are counted: 2 uninstalled
    // and 3 disabled show "(5)". The remove button counts the enabled ones alone.
    const auto restore_count =
        static_cast<unsigned>(selection.uninstalled_count) + selection.disabled_count;
    auto bottom_row =
        widget::row<Message>(
            children(
                bottom_button(select_all_button_state, "Select all", SelectAllPressed{}, palette),
                spacer(),
                bottom_button(
                    export_button_state,
                    fmt::format("Export current selection ({})", selection.selected_rows.size()),
                    ExportSelectionPressed{}, palette),
                bottom_button(restore_selection_button_state,
                              fmt::format("{} selection ({})", restore_label, restore_count),
                              ApplyActionOnSelection{Action::Restore}, palette),
                bottom_button(
                    remove_selection_button_state,
                    fmt::format("{} selection ({})", remove_label, selection.enabled_count),
                    ApplyActionOnSelection{Action::Remove}, palette)))
            .spacing(10.0F)
            .width(fill())
            .align_items(Alignment::Center);

    // The space of height 0 is still a child of the column, so spacing is added on both sides of
    // it: the filter row and the list end up 20 apart, the other parts 10.
    auto page =
        widget::column<Message>(
            children(std::move(top_row), widget::space<Message>(fill(), units(0.0F)),
                     std::move(package_list), std::move(description), std::move(bottom_row)))
            .spacing(10.0F)
            .width(fill())
            .align_items(Alignment::Center);
    return widget::container(std::move(page))
        .padding(10.0F)
        .width(shrink())
        .height(fill())
        .style(style::BackgroundContainer(palette));
}

} // namespace gui::views::list
