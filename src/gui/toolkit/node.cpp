/*
 * Turns a node kind into its name and composes message mappers, so that a message leaving nested
 * mapped subtrees is converted from the innermost mapping outwards.
 */
#include "gui/toolkit/node.hpp"

namespace toolkit {

const char* debug_text(Kind kind) {
    switch (kind) {
    case Kind::Column:
        return "Column";
    case Kind::Row:
        return "Row";
    case Kind::Container:
        return "Container";
    case Kind::Button:
        return "Button";
    case Kind::Checkbox:
        return "Checkbox";
    case Kind::PickList:
        return "PickList";
    case Kind::Scrollable:
        return "Scrollable";
    case Kind::TextInput:
        return "TextInput";
    case Kind::Text:
        return "Text";
    case Kind::Space:
        return "Space";
    }
    // Every enumerator returns above, so only a value cast from outside the enum gets here.
    return "?";
}

void add_mapper(Node& node, Mapper outer) {
    if (!node.mapper) {
        node.mapper = std::move(outer);
        return;
    }
    // The captures are initialised before the assignment, so the closure owns the old mapper
    // instead of calling itself. With f present and g added, a message m becomes g(f(m)).
    node.mapper = [inner = std::move(node.mapper), outer = std::move(outer)](std::any message) {
        return outer(inner(std::move(message)));
    };
}

} // namespace toolkit
