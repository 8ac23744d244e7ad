/*
 * Routes one input event through a widget tree and its parallel layout tree and collects the
 * messages it produces. handle_event first looks for an open pick list menu, which takes cursor
 * moves and presses before the tree; other events go to Dispatch, which recurses through the nodes
 * and reports whether the event was captured. Layout bounds ignore scrolling, so a scroll area
 * shifts the cursor into content coordinates on the way down, while menu placement subtracts the
 * offsets instead. Widget state sits behind pointers in the node data and changes in place.
 * Messages pass through the mappers between their widget and the root, innermost first.
 */
#include "gui/toolkit/events.hpp"

#include <algorithm>
#include <tuple>

namespace toolkit {
namespace {

enum class Status : std::uint8_t { Ignored, Captured };

Status merge(Status a, Status b) {
    return a == Status::Captured || b == Status::Captured ? Status::Captured : Status::Ignored;
}

// Maps only the messages from index `first` on, which this node's subtree added. With two messages
// already in `out` and one added by the subtree, only out[2] is mapped; the earlier two came from
// elsewhere in the tree.
void map_from(const Node& node, std::vector<std::any>& out, std::size_t first) {
    if (!node.mapper) {
        return;
    }
    for (std::size_t i = first; i < out.size(); ++i) {
        out[i] = node.mapper(std::move(out[i]));
    }
}

bool is_press(const Event& event) {
    return event.type == Event::Type::ButtonPressed;
}
bool is_release(const Event& event) {
    return event.type == Event::Type::ButtonReleased;
}

class Dispatch {
public:
    Dispatch(const Event& event, std::vector<std::any>& out) : event_(event), out_(out) {}

    // Mapping runs after the subtree has been handled, so a message meets the inner mappers before
    // the outer ones.
    Status node(Node& node, const Layout& layout, Point cursor) {
        const std::size_t first = out_.size();
        const Status status = handle(node, layout, cursor);
        map_from(node, out_, first);
        return status;
    }

private:
    Status children(Node& node, const Layout& layout, Point cursor) {
        Status status = Status::Ignored;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            // A capture does not end the loop: siblings still see the event, so a press on one
            // widget can take the focus from a text input beside it. Nodes and layouts are paired
            // by index and must have the same shape.
            status = merge(status, this->node(node.children[i], layout.children[i], cursor));
        }
        return status;
    }

    Status handle(Node& node, const Layout& layout, Point cursor) {
        switch (node.kind) {
        case Kind::Button:
            return button(node, layout, cursor);
        case Kind::Checkbox:
            return checkbox(node, layout, cursor);
        case Kind::PickList:
            return pick_list(node, layout, cursor);
        case Kind::Scrollable:
            return scroll_area(node, layout, cursor);
        case Kind::TextInput:
            return text_input(node, layout, cursor);
        default:
            return children(node, layout, cursor);
        }
    }

    // A press only arms the button; the message is emitted on release, and only if the cursor is
    // then inside the bounds. Without on_press the button itself ignores events, though its
    // children still get them.
    Status button(Node& node, const Layout& layout, Point cursor) {
        if (children(node, layout, cursor) == Status::Captured) {
            return Status::Captured;
        }
        auto& data = node.as<ButtonData>();
        if (!data.on_press.has_value()) {
            return Status::Ignored;
        }
        if (is_press(event_) && layout.bounds.contains(cursor)) {
            data.state->is_pressed = true;
            return Status::Captured;
        }
        // Tests the armed state before the position, so a release outside still disarms the button
        // and is captured, without a message.
        if (is_release(event_) && data.state->is_pressed) {
            data.state->is_pressed = false;
            if (layout.bounds.contains(cursor)) {
                out_.push_back(data.on_press);
            }
            return Status::Captured;
        }
        return Status::Ignored;
    }

    Status checkbox(Node& node, const Layout& layout, Point cursor) {
        auto& data = node.as<CheckboxData>();
        if (is_press(event_) && layout.bounds.contains(cursor)) {
            // The node's is_checked stays as it is; the callback gets the value that the toggle
            // would lead to.
            out_.push_back(data.on_toggle(!data.is_checked));
            return Status::Captured;
        }
        return Status::Ignored;
    }

    Status pick_list(Node& node, const Layout& layout, Point cursor) {
        auto& data = node.as<PickListData>();
        if (is_press(event_) && layout.bounds.contains(cursor)) {
            // Opening only changes the state. From the next event on, open_menu can find this
            // list, and handle_menu deals with its entries.
            data.state->is_open = true;
            data.state->hovered_option = data.selected;
            return Status::Captured;
        }
        return Status::Ignored;
    }

    // The order decides who gets the event: a running drag of the scroller, a press on the rail,
    // the content, and last the wheel. Content coming before the wheel lets a nested scroll area
    // under the cursor scroll instead of this one.
    Status scroll_area(Node& node, const Layout& layout, Point cursor) {
        auto& data = node.as<ScrollableData>();
        auto& state = *data.state;
        const auto bar = scrollbar(data, layout);
        const float max_offset = max_scroll_offset(layout);
        // The stored offset may exceed the range of the current layout, for example when the
        // content is now shorter.
        state.offset = std::clamp(state.offset, 0.0F, max_offset);

        if (state.grabbed_at && bar) {
            if (event_.type == Event::Type::CursorMoved) {
                // grabbed_at is the distance from the scroller's top to the pointer, kept constant
                // while dragging. With a rail of 100 at y 0, a scroller of 25 and max_offset 300,
                // a grab at 5 and a cursor at y 35 give top 30, 30 / 75 = 0.4 and an offset of
                // 120.
                const float travel = bar->rail.height - bar->scroller.height;
                const float top = cursor.y - *state.grabbed_at - bar->rail.y;
                state.offset =
                    travel > 0.0F ? std::clamp(top / travel, 0.0F, 1.0F) * max_offset : 0.0F;
                return Status::Captured;
            }
            if (is_release(event_)) {
                state.grabbed_at.reset();
                return Status::Captured;
            }
        }
        if (bar && is_press(event_) && bar->rail.contains(cursor)) {
            if (!bar->scroller.contains(cursor)) {
                // A press on the rail brings the scroller's middle under the pointer.
                const float travel = bar->rail.height - bar->scroller.height;
                const float top = cursor.y - bar->scroller.height / 2.0F - bar->rail.y;
                state.offset =
                    travel > 0.0F ? std::clamp(top / travel, 0.0F, 1.0F) * max_offset : 0.0F;
            }
            // Computed again because the jump may have moved the scroller; a grab distance from
            // the old place would make the content leap at the next move. The result has a value
            // whenever `bar` has one, as the offset does not decide whether a bar exists.
            const auto moved = scrollbar(data, layout);
            state.grabbed_at = cursor.y - moved->scroller.y;
            return Status::Captured;
        }

        // The content gets the event even when its cursor is `nowhere`, so that a press outside
        // still clears focus and a release still disarms a button.
        const Status inner = this->node(node.children.front(), layout.children.front(),
                                        content_cursor(data, layout, cursor));
        if (inner == Status::Captured) {
            return inner;
        }
        if (event_.type == Event::Type::WheelScrolled && layout.bounds.contains(cursor)) {
            // Positive delta_y lowers the offset: 20 with a delta of 50 ends at 0. The wheel is
            // captured even at the limit, so an outer scroll area does not take over.
            state.offset = std::clamp(state.offset - event_.delta_y, 0.0F, max_offset);
            return Status::Captured;
        }
        return Status::Ignored;
    }

    Status text_input(Node& node, const Layout& layout, Point cursor) {
        auto& data = node.as<TextInputData>();
        auto& state = *data.state;
        // Each press that arrives sets or clears the focus. One outside is reported as ignored,
        // since it belongs to whatever lies under the cursor.
        if (is_press(event_)) {
            state.is_focused = layout.bounds.contains(cursor);
            return state.is_focused ? Status::Captured : Status::Ignored;
        }
        if (!state.is_focused) {
            return Status::Ignored;
        }
        if (event_.type == Event::Type::TextTyped) {
            // Typed text goes at the end of the value, and the result is handed to on_change;
            // data.value itself is not modified.
            out_.push_back(data.on_change(data.value + event_.text));
            return Status::Captured;
        }
        if (event_.type == Event::Type::Submitted && data.on_submit.has_value()) {
            out_.push_back(data.on_submit);
            return Status::Captured;
        }
        return Status::Ignored;
    }

    const Event& event_;
    std::vector<std::any>& out_;
};

// Depth-first search for the first open pick list. `scrolled` sums the offsets of the scroll areas
// passed on the way down, and `mappers` is a stack of the mappers on the current path, outermost
// first; each node pops what it pushed.
struct MenuSearch {
    Size viewport;
    float default_text_size;

    std::optional<Menu> find(Node& node, const Layout& layout, float scrolled,
                             std::vector<const Mapper*>& mappers) const {
        if (node.mapper) {
            mappers.push_back(&node.mapper);
        }
        std::optional<Menu> found;
        if (node.kind == Kind::PickList && node.as<PickListData>().state->is_open) {
            found = menu(node, layout, scrolled, mappers);
        } else {
            const float inner = node.kind == Kind::Scrollable
                                    ? scrolled + node.as<ScrollableData>().state->offset
                                    : scrolled;
            // A menu whose pick list is scrolled out of sight waits until it is back.
            auto [first, last] = std::pair<std::size_t, std::size_t>{0, node.children.size()};
            // Only a column can be narrowed by binary search, since its children are ordered by y;
            // other containers are searched in full.
            if (node.kind == Kind::Column) {
                std::tie(first, last) = children_between(layout, scrolled, 0.0F, viewport.height);
            }
            for (std::size_t i = first; i < last && !found; ++i) {
                found = find(node.children[i], layout.children[i], inner, mappers);
            }
        }
        if (node.mapper) {
            mappers.pop_back();
        }
        return found;
    }

    Menu menu(Node& node, const Layout& layout, float scrolled,
              const std::vector<const Mapper*>& mappers) const {
        const auto& data = node.as<PickListData>();
        Menu menu;
        menu.node = &node;
        menu.control = layout.bounds;
        menu.control.y -= scrolled;
        menu.entry_height = pick_list_entry_height(data, node, default_text_size);
        const float height = menu.entry_height * static_cast<float>(data.labels.size());
        const float below = viewport.height - menu.control.bottom();
        // The menu goes above only if it does not fit below and there is more room above. With a
        // viewport height of 600 and a control from 500 to 530, 70 remain below; five entries of
        // 30 need 150, so the menu starts at y 350.
        const bool above = height > below && menu.control.y > below;
        menu.bounds = {menu.control.x, above ? menu.control.y - height : menu.control.bottom(),
                       menu.control.width, height};
        // Reversed, because messages must meet the innermost mapper first.
        menu.mappers.assign(mappers.rbegin(), mappers.rend());
        return menu;
    }
};

// A move outside the menu keeps the last hovered entry. Any press closes the menu, but only one on
// an entry emits a message.
std::vector<std::any> handle_menu(Menu& menu, const Event& event, Point cursor) {
    auto& data = menu.node->as<PickListData>();
    auto& state = *data.state;
    std::vector<std::any> out;
    const auto entry_at = [&]() -> std::optional<std::size_t> {
        // The check for no labels also keeps `size() - 1` below from wrapping around.
        if (!menu.bounds.contains(cursor) || data.labels.empty()) {
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>((cursor.y - menu.bounds.y) / menu.entry_height);
        // The bounds include their bottom edge: with five entries of 30, a cursor 150 below the
        // top gives index 5, which is cut to 4.
        return std::min(index, data.labels.size() - 1);
    };
    if (event.type == Event::Type::CursorMoved) {
        if (auto entry = entry_at()) {
            state.hovered_option = entry;
        }
    } else if (is_press(event)) {
        if (auto entry = entry_at()) {
            std::any message = data.on_select(*entry);
            // This message does not pass through Dispatch::node, so the mappers are applied here.
            for (const Mapper* mapper : menu.mappers) {
                message = (*mapper)(std::move(message));
            }
            out.push_back(std::move(message));
        }
        state.is_open = false;
        state.hovered_option.reset();
    }
    return out;
}

} // namespace

// Two binary searches give a half-open index range, which needs children sorted from top to
// bottom. Children that merely touch an edge count as showing. For children 20 high at y 0, 20,
// 40, 60 and 80, scrolled by 30 with a window of 0 to 30, the result is {1, 4}.
std::pair<std::size_t, std::size_t> children_between(const Layout& column, float scrolled,
                                                     float top, float bottom) {
    const auto& laid = column.children;
    const auto first = std::partition_point(laid.begin(), laid.end(), [&](const Layout& child) {
        return child.bounds.bottom() - scrolled < top;
    });
    const auto last = std::partition_point(first, laid.end(), [&](const Layout& child) {
        return child.bounds.y - scrolled <= bottom;
    });
    return {static_cast<std::size_t>(first - laid.begin()),
            static_cast<std::size_t>(last - laid.begin())};
}

std::optional<Scrollbar> scrollbar(const ScrollableData& data, const Rectangle& bounds,
                                   float content) {
    // Content that fits has no bar, which also keeps max_offset above zero for the division below.
    if (content <= bounds.height || bounds.height <= 0.0F) {
        return std::nullopt;
    }
    const float width = std::max(data.scrollbar_width, data.scroller_width);
    Scrollbar bar;
    bar.rail = {bounds.right() - width, bounds.y, width, bounds.height};
    const float ratio = bounds.height / content;
    // The scroller's share of the rail equals the visible share of the content, but at least 10:
    // bounds of 100 over content of 2000 would give 5.
    const float height = std::max(bounds.height * ratio, 10.0F);
    const float max_offset = content - bounds.height;
    const float offset = std::clamp(data.state->offset, 0.0F, max_offset);
    bar.scroller = {bar.rail.x + (width - data.scroller_width) / 2.0F,
                    bounds.y + (bounds.height - height) * offset / max_offset, data.scroller_width,
                    height};
    return bar;
}

float max_scroll_offset(const Layout& layout) {
    return std::max(layout.children.front().bounds.height - layout.bounds.height, 0.0F);
}

// Outside the area or on its rail the content must not react, and no finite rectangle contains
// `nowhere`. Elsewhere the offset is added: y 40 at offset 300 becomes 340.
Point content_cursor(const ScrollableData& data, const Layout& layout, Point cursor) {
    if (!layout.bounds.contains(cursor)) {
        return nowhere;
    }
    if (auto bar = scrollbar(data, layout); bar && bar->rail.contains(cursor)) {
        return nowhere;
    }
    return {cursor.x, cursor.y + data.state->offset};
}

// The returned Menu points to nodes and mappers inside `root`, so it is valid only while that tree
// stays in place.
std::optional<Menu> open_menu(Node& root, const Layout& layout, Size viewport,
                              float default_text_size) {
    std::vector<const Mapper*> mappers;
    return MenuSearch{viewport, default_text_size}.find(root, layout, 0.0F, mappers);
}

std::vector<std::any> handle_event(Node& root, const Layout& layout, const Event& event,
                                   Point cursor, Size viewport, float default_text_size) {
    if (auto menu = open_menu(root, layout, viewport, default_text_size)) {
        // Wheel, release and text events still reach the tree while a menu is open. Its place is
        // computed anew for each event, so it follows the scrolling.
        if (event.type == Event::Type::CursorMoved || is_press(event)) {
            return handle_menu(*menu, event, cursor);
        }
    }
    std::vector<std::any> out;
    Dispatch(event, out).node(root, layout, cursor);
    return out;
}

} // namespace toolkit
