/*
 * Drives a widget tree without a window: Surface lays out the root, finds widgets by kind and
 * text, and turns actions such as clicks and typing into events for handle_event. A Widget is a
 * path of child indices from the root, which is followed through the node tree and the layout tree
 * alike. The cursor position and the widgets' state persist from one event to the next. Messages
 * are only returned to the caller, never applied to the tree here.
 */
#include "gui/toolkit/headless.hpp"

#include <stdexcept>

namespace toolkit::headless {
namespace {

void collect_texts(const Node& node, std::vector<std::string>& texts, bool top) {
    // Nested interactive widgets keep their text to themselves, so a container is not matched by
    // the label of a button inside it. `top` exempts the starting node; without it a button would
    // have no text of its own.
    if (!top && (node.kind == Kind::Button || node.kind == Kind::Checkbox ||
                 node.kind == Kind::PickList || node.kind == Kind::TextInput)) {
        return;
    }
    if (node.kind == Kind::Text) {
        texts.push_back(node.as<TextData>().content);
    }
    for (const auto& child : node.children) {
        collect_texts(child, texts, false);
    }
}

std::string own_text(const Node& node) {
    switch (node.kind) {
    case Kind::Checkbox:
        return node.as<CheckboxData>().label;
    case Kind::PickList:
        return node.as<PickListData>().selected_label.value_or("");
    case Kind::TextInput:
        return node.as<TextInputData>().value;
    default:
        break;
    }
    // The remaining kinds take the texts below them, joined by spaces: a button holding "Save" and
    // "all" reads "Save all".
    std::vector<std::string> texts;
    collect_texts(node, texts, true);
    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += text;
    }
    return joined;
}

// `path` is one shared stack, copied into each match. Parents come before their children, and the
// search goes on below a match, so nested matches are found too.
void search(const Node& node, std::vector<std::size_t>& path, Kind kind,
            std::optional<std::string_view> text, std::vector<Widget>& found) {
    if (node.kind == kind && (!text || own_text(node) == *text)) {
        found.push_back({path, kind});
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        path.push_back(i);
        search(node.children[i], path, kind, text, found);
        path.pop_back();
    }
}

} // namespace

Surface::Surface(Node root, Size size, Options options)
    : root_(std::move(root)), size_(size), options_(std::move(options)),
      layout_(toolkit::layout(root_, size_,
                              LayoutContext{*options_.measurer, options_.default_text_size})) {}

std::vector<Widget> Surface::find_all(Kind kind, std::optional<std::string_view> text) const {
    std::vector<Widget> found;
    std::vector<std::size_t> path;
    search(root_, path, kind, text, found);
    return found;
}

Widget Surface::find(Kind kind, std::string_view text) const {
    auto found = find_all(kind, text);
    // No match and several matches both throw, so an ambiguous text cannot silently pick the wrong
    // widget.
    if (found.size() != 1) {
        throw std::logic_error(std::to_string(found.size()) + " widgets of kind " +
                               debug_text(kind) + " with the text \"" + std::string(text) + "\"");
    }
    return found.front();
}

const Node& Surface::node(const Widget& widget) const {
    const Node* node = &root_;
    for (std::size_t index : widget.path) {
        node = &node->children.at(index);
    }
    return *node;
}

std::string Surface::text_of(const Widget& widget) const {
    return own_text(node(widget));
}

Rectangle Surface::bounds(const Widget& widget) const {
    const Layout* layout = &layout_;
    for (std::size_t index : widget.path) {
        layout = &layout->children.at(index);
    }
    return layout->bounds;
}

Rectangle Surface::visible_bounds(const Widget& widget) const {
    const Node* node = &root_;
    float scrolled = 0.0F;
    for (std::size_t index : widget.path) {
        // Checked before stepping down, so a scroll area's offset applies to its content and not
        // to the area itself. A widget laid out at y 500 in an area scrolled by 300 shows at y
        // 200.
        if (node->kind == Kind::Scrollable) {
            scrolled += node->as<ScrollableData>().state->offset;
        }
        node = &node->children.at(index);
    }
    Rectangle result = bounds(widget);
    result.y -= scrolled;
    return result;
}

Point Surface::visible_center(const Widget& widget) const {
    const Point center = visible_bounds(widget).center();
    // Every scroll area around the widget must show that point.
    const Node* node = &root_;
    const Layout* layout = &layout_;
    float scrolled = 0.0F;
    for (std::size_t index : widget.path) {
        if (node->kind == Kind::Scrollable) {
            Rectangle area = layout->bounds;
            // The area is itself moved by the scroll areas around it; its own offset is added only
            // after the check.
            area.y -= scrolled;
            if (!area.contains(center)) {
                throw std::logic_error("the widget is scrolled out of view");
            }
            scrolled += node->as<ScrollableData>().state->offset;
        }
        node = &node->children.at(index);
        layout = &layout->children.at(index);
    }
    return center;
}

// Only moving or leaving changes the cursor; a press, release or wheel event acts at the last
// known position.
std::vector<std::any> Surface::send(const Event& event) {
    if (event.type == Event::Type::CursorMoved) {
        cursor_ = event.position;
    } else if (event.type == Event::Type::CursorLeft) {
        cursor_ = nowhere;
    }
    return handle_event(root_, layout_, event, cursor_, size_, options_.default_text_size);
}

std::vector<std::any> Surface::move_to(Point position) {
    return send(Event::moved(position));
}

// All three steps are needed: the move places the cursor, a button arms on the press and emits on
// the release. The messages keep that order.
std::vector<std::any> Surface::click(Point position) {
    auto messages = move_to(position);
    for (auto& message : send(Event::pressed())) {
        messages.push_back(std::move(message));
    }
    for (auto& message : send(Event::released())) {
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<std::any> Surface::press(const Widget& widget) {
    return click(visible_center(widget));
}

std::vector<std::any> Surface::choose(const Widget& pick_list, std::string_view label) {
    const auto& labels = node(pick_list).as<PickListData>().labels;
    std::size_t index = 0;
    while (index < labels.size() && labels[index] != label) {
        ++index;
    }
    // Checked before any event is sent, so an unknown label throws without leaving the menu open.
    if (index == labels.size()) {
        throw std::logic_error("the pick list has no entry \"" + std::string(label) + "\"");
    }
    auto messages = press(pick_list);
    const auto menu = open_menu(root_, layout_, size_, options_.default_text_size);
    if (!menu) {
        throw std::logic_error("the pick list did not open");
    }
    // Aims at the middle of the entry: with the menu at y 100 and entries of 30, index 2 gives 100
    // + 30 * 2.5 = 175.
    const Point entry{menu->bounds.center().x,
                      menu->bounds.y + menu->entry_height * (static_cast<float>(index) + 0.5F)};
    for (auto& message : click(entry)) {
        messages.push_back(std::move(message));
    }
    return messages;
}

// The press gives the input its focus, without which it ignores typed text. The whole text travels
// as one event, so on_change runs once, with the text appended to the current value.
std::vector<std::any> Surface::type(const Widget& input, std::string_view text) {
    auto messages = press(input);
    for (auto& message : send(Event::typed(std::string(text)))) {
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<std::any> Surface::submit(const Widget& input) {
    auto messages = press(input);
    for (auto& message : send(Event::of(Event::Type::Submitted))) {
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<std::any> Surface::scroll(const Widget& widget, float pixels) {
    auto messages = move_to(visible_center(widget));
    // Negated because positive `pixels` scroll down, while a positive wheel delta scrolls towards
    // the top: 40 pixels raise an offset of 0 to 40, if the content is long enough.
    for (auto& message : send(Event::wheel(-pixels))) {
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace toolkit::headless
