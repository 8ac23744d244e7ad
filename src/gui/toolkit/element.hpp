#pragma once

#include "gui/toolkit/node.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace toolkit {

// A widget tree whose widgets emit `Message` values. A value: it owns its subtree, moves cheaply
// and borrows only the persistent widget states that the application keeps.
template <class Message> class Element {
public:
    using MessageType = Message;

    static Element from_node(Node node) { return Element(std::move(node)); }

    const Node& node() const& { return node_; }
    Node& node() & { return node_; }
    Node into_node() && { return std::move(node_); }

    // Turns every message of this subtree into an outer message.
    template <class F> auto map(F f) && {
        using Outer = std::invoke_result_t<F, Message>;
        add_mapper(node_, [f = std::move(f)](std::any message) -> std::any {
            return std::any(f(std::any_cast<Message>(std::move(message))));
        });
        return Element<Outer>::from_node(std::move(node_));
    }

    Element width(Length length) && { return set(node_.width, length); }
    Element height(Length length) && { return set(node_.height, length); }
    Element max_width(float value) && { return set(node_.max_width, value); }
    Element max_height(float value) && { return set(node_.max_height, value); }
    Element padding(Padding value) && { return set(node_.padding, value); }
    Element spacing(float value) && { return set(node_.spacing, value); }
    Element align_items(Alignment value) && { return set(node_.align_items, value); }

    // Containers: where the content sits inside.
    Element align_x(Alignment value) && { return set(node_.as<ContainerData>().horizontal, value); }
    Element align_y(Alignment value) && { return set(node_.as<ContainerData>().vertical, value); }
    Element center_x() && { return std::move(*this).align_x(Alignment::Center); }
    Element center_y() && { return std::move(*this).align_y(Alignment::Center); }

    // Texts, text inputs, check boxes and pick lists: the text size.
    Element size(float value) && {
        if (auto* text = std::get_if<TextData>(&node_.data)) {
            text->size = value;
        } else if (auto* input = std::get_if<TextInputData>(&node_.data)) {
            input->size = value;
        } else if (auto* box = std::get_if<CheckboxData>(&node_.data)) {
            box->text_size = value;
        } else {
            node_.as<PickListData>().text_size = value;
        }
        return std::move(*this);
    }
    // Texts: alignment of the text inside its own bounds, and its colour.
    Element horizontal_alignment(Alignment value) && {
        return set(node_.as<TextData>().horizontal, value);
    }
    Element vertical_alignment(Alignment value) && {
        return set(node_.as<TextData>().vertical, value);
    }
    Element color(Color value) && { return set(node_.as<TextData>().color, value); }

    // Buttons: without a message a button is disabled; it draws its disabled look and lets
    // clicks through to what lies under it.
    Element on_press(std::optional<Message> message) && {
        auto& data = node_.as<ButtonData>();
        data.on_press.reset();
        if (message) {
            data.on_press = std::move(*message);
        }
        return std::move(*this);
    }
    // Check boxes: the side of the box.
    Element box_size(float value) && { return set(node_.as<CheckboxData>().box_size, value); }
    // Pick lists: what the control shows while nothing is selected.
    Element placeholder(std::string text) && {
        return set(node_.as<PickListData>().placeholder, std::move(text));
    }
    // Text inputs: the message on Enter.
    Element on_submit(Message message) && {
        node_.as<TextInputData>().on_submit = std::move(message);
        return std::move(*this);
    }

    // Any style sheet of the widget's kind.
    template <class Sheet> Element style(Sheet sheet) && {
        auto shared = std::make_shared<const Sheet>(std::move(sheet));
        if constexpr (std::is_base_of_v<button::StyleSheet, Sheet>) {
            node_.as<ButtonData>().sheet = shared;
        } else if constexpr (std::is_base_of_v<checkbox::StyleSheet, Sheet>) {
            node_.as<CheckboxData>().sheet = shared;
        } else if constexpr (std::is_base_of_v<pick_list::StyleSheet, Sheet>) {
            node_.as<PickListData>().sheet = shared;
        } else if constexpr (std::is_base_of_v<scrollable::StyleSheet, Sheet>) {
            node_.as<ScrollableData>().sheet = shared;
        } else if constexpr (std::is_base_of_v<text_input::StyleSheet, Sheet>) {
            node_.as<TextInputData>().sheet = shared;
        } else {
            static_assert(std::is_base_of_v<container::StyleSheet, Sheet>, "not a style sheet");
            node_.as<ContainerData>().sheet = shared;
        }
        return std::move(*this);
    }

private:
    explicit Element(Node node) : node_(std::move(node)) {}

    template <class Field, class Value> Element set(Field& field, Value&& value) {
        field = std::forward<Value>(value);
        return std::move(*this);
    }

    Node node_;
};

namespace detail {
inline Node leaf(Kind kind, auto data) {
    Node node;
    node.kind = kind;
    node.data = std::move(data);
    return node;
}

template <class Message> std::vector<Node> nodes(std::vector<Element<Message>> elements) {
    std::vector<Node> result;
    result.reserve(elements.size());
    for (auto& element : elements) {
        result.push_back(std::move(element).into_node());
    }
    return result;
}

template <class T> std::string default_label(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        return value;
    } else {
        return std::string(display_text(value));
    }
}
} // namespace detail

// The widget builders. They live in a namespace of their own because the persistent states
// take the widget names (`button::State`).
namespace widget {

template <class Message> Element<Message> text(std::string content) {
    TextData data;
    data.content = std::move(content);
    return Element<Message>::from_node(detail::leaf(Kind::Text, std::move(data)));
}

// An empty element of the given size.
template <class Message> Element<Message> space(Length width, Length height) {
    Node node = detail::leaf(Kind::Space, std::monostate{});
    node.width = width;
    node.height = height;
    return Element<Message>::from_node(std::move(node));
}

template <class Message> Element<Message> column(std::vector<Element<Message>> children) {
    Node node = detail::leaf(Kind::Column, std::monostate{});
    node.children = detail::nodes(std::move(children));
    return Element<Message>::from_node(std::move(node));
}

template <class Message> Element<Message> row(std::vector<Element<Message>> children) {
    Node node = detail::leaf(Kind::Row, std::monostate{});
    node.children = detail::nodes(std::move(children));
    return Element<Message>::from_node(std::move(node));
}

template <class Message> Element<Message> container(Element<Message> content) {
    Node node = detail::leaf(Kind::Container, ContainerData{});
    node.children.push_back(std::move(content).into_node());
    return Element<Message>::from_node(std::move(node));
}

// Disabled until given a message with `on_press`.
template <class Message>
Element<Message> button(toolkit::button::State& state, Element<Message> content) {
    ButtonData data;
    data.state = &state;
    Node node = detail::leaf(Kind::Button, std::move(data));
    node.children.push_back(std::move(content).into_node());
    return Element<Message>::from_node(std::move(node));
}

// A click anywhere on the box or its label reports the negation of `is_checked`.
template <class Message, class F>
requires std::convertible_to<std::invoke_result_t<F, bool>, Message> Element<Message>
checkbox(bool is_checked, std::string label, F on_toggle) {
    CheckboxData data;
    data.is_checked = is_checked;
    data.label = std::move(label);
    data.on_toggle = [f = std::move(on_toggle)](bool value) -> std::any {
        return std::any(Message(f(value)));
    };
    Node node = detail::leaf(Kind::Checkbox, std::move(data));
    node.spacing = 15.0F;
    return Element<Message>::from_node(std::move(node));
}

// Shows the label of `selected` (nothing when absent, which need not be one of the options) and,
// when open, a menu of every option; choosing one reports it.
template <class Message, class T, class F, class Label = std::string (*)(const T&)>
Element<Message> pick_list(toolkit::pick_list::State& state, std::vector<T> options,
                           std::optional<T> selected, F on_select,
                           Label label = &detail::default_label<T>) {
    PickListData data;
    data.state = &state;
    for (std::size_t i = 0; i < options.size(); ++i) {
        data.labels.push_back(label(options[i]));
        if (selected && options[i] == *selected && !data.selected) {
            data.selected = i;
        }
    }
    if (selected) {
        data.selected_label = label(*selected);
    }
    auto shared = std::make_shared<const std::vector<T>>(std::move(options));
    data.on_select = [shared, f = std::move(on_select)](std::size_t index) -> std::any {
        return std::any(Message(f((*shared)[index])));
    };
    return Element<Message>::from_node(detail::leaf(Kind::PickList, std::move(data)));
}

// Every edit reports the whole new text. The model stays the truth: the input shows `value`.
template <class Message, class F>
Element<Message> text_input(toolkit::text_input::State& state, std::string placeholder,
                            std::string value, F on_change) {
    TextInputData data;
    data.state = &state;
    data.placeholder = std::move(placeholder);
    data.value = std::move(value);
    data.on_change = [f = std::move(on_change)](std::string text) -> std::any {
        return std::any(Message(f(std::move(text))));
    };
    return Element<Message>::from_node(detail::leaf(Kind::TextInput, std::move(data)));
}

template <class Message>
Element<Message> scrollable(toolkit::scrollable::State& state, Element<Message> content) {
    ScrollableData data;
    data.state = &state;
    Node node = detail::leaf(Kind::Scrollable, std::move(data));
    node.children.push_back(std::move(content).into_node());
    return Element<Message>::from_node(std::move(node));
}

} // namespace widget
} // namespace toolkit
