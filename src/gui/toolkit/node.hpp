#pragma once

// The untyped form of a widget tree. `Element<Message>` is a typed handle over it; layout, event
// handling and drawing work on this form, so they are compiled once and know no message type.
// Messages travel as std::any; each node that a `map` produced turns the messages of its subtree
// into the outer type on their way up.

#include "gui/toolkit/geometry.hpp"
#include "gui/toolkit/length.hpp"
#include "gui/toolkit/looks.hpp"
#include "gui/toolkit/states.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace toolkit {

enum class Kind : std::uint8_t {
    Column,
    Row,
    Container,
    Button,
    Checkbox,
    PickList,
    Scrollable,
    TextInput,
    Text,
    Space,
};

const char* debug_text(Kind kind);

using Mapper = std::function<std::any(std::any)>;

struct TextData {
    std::string content;
    std::optional<float> size;
    Alignment horizontal = Alignment::Start;
    Alignment vertical = Alignment::Start;
    std::optional<Color> color;
};

struct ButtonData {
    button::State* state = nullptr;
    std::any on_press; // empty: the button is disabled
    std::shared_ptr<const button::StyleSheet> sheet;
};

struct CheckboxData {
    bool is_checked = false;
    std::string label;
    std::function<std::any(bool)> on_toggle;
    float box_size = 20.0F;
    float spacing = 15.0F;
    std::optional<float> text_size;
    std::shared_ptr<const checkbox::StyleSheet> sheet;
};

struct PickListData {
    pick_list::State* state = nullptr;
    std::vector<std::string> labels;
    std::optional<std::string> selected_label; // what the closed control shows
    std::optional<std::size_t> selected;       // the entry the open menu marks
    std::string placeholder;
    std::function<std::any(std::size_t)> on_select;
    std::optional<float> text_size;
    std::shared_ptr<const pick_list::StyleSheet> sheet;
};

struct ScrollableData {
    scrollable::State* state = nullptr;
    float scrollbar_width = 10.0F;
    float scroller_width = 10.0F;
    std::shared_ptr<const scrollable::StyleSheet> sheet;
};

struct TextInputData {
    text_input::State* state = nullptr;
    std::string placeholder;
    std::string value;
    std::function<std::any(std::string)> on_change;
    std::any on_submit; // empty: Enter does nothing
    std::optional<float> size;
    std::shared_ptr<const text_input::StyleSheet> sheet;
};

struct ContainerData {
    Alignment horizontal = Alignment::Start;
    Alignment vertical = Alignment::Start;
    std::shared_ptr<const container::StyleSheet> sheet;
};

struct Node {
    Kind kind = Kind::Space;
    Length width = shrink();
    Length height = shrink();
    float max_width = infinity;
    float max_height = infinity;
    Padding padding;
    float spacing = 0.0F;
    Alignment align_items = Alignment::Start; // cross axis of a row or column
    std::vector<Node> children;
    std::variant<std::monostate, TextData, ButtonData, CheckboxData, PickListData, ScrollableData,
                 TextInputData, ContainerData>
        data;
    Mapper mapper;

    template <class T> T& as() { return std::get<T>(data); }
    template <class T> const T& as() const { return std::get<T>(data); }
};

// Chains `outer` after whatever mapping the node already applies.
void add_mapper(Node& node, Mapper outer);

} // namespace toolkit
