/*
 * Turns a tree of nodes into a tree of rectangles in one recursive descent. Limits go down: a
 * widget narrows what its parent allows by its own lengths and padding and hands the rest to its
 * children. Sizes come back up, and the parent then places each child relative to itself. Once the
 * whole tree is sized, a second walk adds up the origins to give window coordinates.
 */
#include "gui/toolkit/layout.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

// What a parent allows a child: the smallest and largest sizes, and the size that a filling child
// takes (the smallest size for shrink, the largest for fill).
struct Limits {
    Size min;
    Size max;
    // Infinite until width() and height() replace it, so both must be called before resolve().
    Size fill{infinity, infinity};

    // A fixed length collapses min, max and fill to one value, clamped to the range: 200 units
    // within 0 to 150 become 150. The other kinds keep the range and only choose the filling size.
    Limits width(Length length) const {
        Limits result = *this;
        switch (length.kind) {
        case Length::Kind::Shrink:
            result.fill.width = min.width;
            break;
        case Length::Kind::Fill:
        case Length::Kind::FillPortion:
            // A shrinking container passes down a fill of 0, so a filling child in it gets its
            // content's size instead of all the room.
            result.fill.width = std::min(fill.width, max.width);
            break;
        case Length::Kind::Units: {
            const float fixed = std::max(std::min(length.value, max.width), min.width);
            result.min.width = result.max.width = result.fill.width = fixed;
            break;
        }
        }
        return result;
    }

    Limits height(Length length) const {
        Limits result = *this;
        switch (length.kind) {
        case Length::Kind::Shrink:
            result.fill.height = min.height;
            break;
        case Length::Kind::Fill:
        case Length::Kind::FillPortion:
            result.fill.height = std::min(fill.height, max.height);
            break;
        case Length::Kind::Units: {
            const float fixed = std::max(std::min(length.value, max.height), min.height);
            result.min.height = result.max.height = result.fill.height = fixed;
            break;
        }
        }
        return result;
    }

    // The cap stops at min, which keeps min from exceeding max when the two conflict.
    Limits max_width(float value) const {
        Limits result = *this;
        result.max.width = std::max(std::min(max.width, value), min.width);
        return result;
    }

    Limits max_height(float value) const {
        Limits result = *this;
        result.max.height = std::max(std::min(max.height, value), min.height);
        return result;
    }

    // Stops at 0 when the padding exceeds the room; an infinite size stays infinite. Sizes
    // resolved from these limits lack the padding, so `padded` has to add it back.
    Limits pad(const Padding& padding) const {
        const auto less = [](float value, float by) { return std::max(value - by, 0.0F); };
        Limits result = *this;
        result.min = {less(min.width, padding.horizontal()), less(min.height, padding.vertical())};
        result.max = {less(max.width, padding.horizontal()), less(max.height, padding.vertical())};
        result.fill = {less(fill.width, padding.horizontal()),
                       less(fill.height, padding.vertical())};
        return result;
    }

    Limits loose() const {
        Limits result = *this;
        result.min = {};
        return result;
    }

    // Caps the content's size at max, then raises it to fill. With a range of 0 to 100, content of
    // 130 gives 100, and content of 30 gives 30 when shrinking but 100 when filling.
    Size resolve(Size intrinsic) const {
        return {std::max(std::min(intrinsic.width, max.width), fill.width),
                std::max(std::min(intrinsic.height, max.height), fill.height)};
    }
};

Size padded(Size size, const Padding& padding) {
    return {size.width + padding.horizontal(), size.height + padding.vertical()};
}

// For a space of 100 and an extent of 40, the offset is 0 at the start, 30 centred and 60 at the
// end.
float offset_for(Alignment alignment, float space, float extent) {
    switch (alignment) {
    case Alignment::Center:
        return (space - extent) / 2.0F;
    case Alignment::End:
        return space - extent;
    default:
        return 0.0F;
    }
}

// Positions here are relative to the parent until `to_window` makes them absolute.
void move_to(Layout& node, Point at) {
    node.bounds.x = at.x;
    node.bounds.y = at.y;
}

class Pass {
public:
    explicit Pass(const LayoutContext& context) : context_(context) {}

    // Returns bounds at the origin; the caller moves them. For rows and columns the maximum goes
    // in before the length, so a filling row with a max_width of 300 in a room of 500 fills 300.
    Layout node(const Node& node, const Limits& limits) const {
        switch (node.kind) {
        case Kind::Row:
            return flex(node, true,
                        limits.max_width(node.max_width)
                            .max_height(node.max_height)
                            .width(node.width)
                            .height(node.height));
        case Kind::Column:
            return flex(node, false,
                        limits.max_width(node.max_width)
                            .max_height(node.max_height)
                            .width(node.width)
                            .height(node.height));
        case Kind::Container:
            return container(node, limits);
        case Kind::Button:
            return button(node, limits);
        case Kind::Checkbox:
            return checkbox(node, limits);
        case Kind::PickList:
            return pick_list(node, limits);
        case Kind::Scrollable:
            return scroll_area(node, limits);
        case Kind::TextInput:
            return text_input(node, limits);
        case Kind::Text:
            return text(node, limits);
        case Kind::Space:
            break;
        }
        const Size size = limits.width(node.width).height(node.height).resolve({});
        return Layout{{0, 0, size.width, size.height}, {}};
    }

private:
    float text_size(std::optional<float> size) const {
        return size.value_or(context_.default_text_size);
    }

    Size measure(std::string_view text, float size, float wrap_width) const {
        Size measured = context_.measurer.measure(text, size, wrap_width);
        measured.width = std::ceil(measured.width);
        return measured;
    }

    // Children that shrink or have a fixed size take their room first; the fill children share
    // what is left by their portions.
    Layout flex(const Node& node, bool horizontal, const Limits& outer) const {
        const Limits limits = outer.pad(node.padding);
        const auto main_of = [&](Size s) { return horizontal ? s.width : s.height; };
        const auto cross_of = [&](Size s) { return horizontal ? s.height : s.width; };
        const auto pack = [&](float main, float cross) {
            return horizontal ? Size{main, cross} : Size{cross, main};
        };
        const auto fill_factor = [&](const Node& child) {
            return (horizontal ? child.width : child.height).fill_factor();
        };

        const std::size_t count = node.children.size();
        // The test for no children keeps the unsigned `count - 1` from wrapping round.
        const float total_spacing = node.spacing * static_cast<float>(count > 0 ? count - 1 : 0);
        const float max_cross = cross_of(limits.max);
        // Starts from the row's own fixed or filling cross size, so a row 40 high centres a child
        // 16 high at 12 even when no child is taller.
        float cross = std::max(cross_of(limits.min), cross_of(limits.fill));
        float available = main_of(limits.max) - total_spacing;
        unsigned fill_sum = 0;

        Layout result;
        result.children.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Node& child = node.children[i];
            if (fill_factor(child) != 0) {
                fill_sum += fill_factor(child);
                continue;
            }
            // Each child may take what the earlier ones left, so order matters when room runs
            // short. The fill is infinite again here, so a child that fills across takes all of
            // max_cross, even in a column that shrinks.
            const Limits child_limits{{}, pack(available, max_cross)};
            result.children[i] = this->node(child, child_limits);
            available -= main_of(result.children[i].bounds.size());
            cross = std::max(cross, cross_of(result.children[i].bounds.size()));
        }

        // Spacing, or the padding inside children, may have used more than there was.
        const float remaining = std::max(available, 0.0F);
        for (std::size_t i = 0; i < count; ++i) {
            const Node& child = node.children[i];
            if (fill_factor(child) == 0) {
                continue;
            }
            // With 300 left and portions 1 and 2, the children get 100 and 200. This needs the
            // complete fill_sum and the final remainder, hence the separate loop.
            const float max_main =
                remaining * static_cast<float>(fill_factor(child)) / static_cast<float>(fill_sum);
            // A finite share serves as both minimum and maximum. Unbounded room, as down a scroll
            // area's content, must not become a minimum.
            const float min_main = std::isinf(max_main) ? 0.0F : max_main;
            const Limits child_limits{pack(min_main, cross_of(limits.min)),
                                      pack(max_main, max_cross)};
            result.children[i] = this->node(child, child_limits);
            cross = std::max(cross, cross_of(result.children[i].bounds.size()));
        }

        const float start = horizontal ? node.padding.left : node.padding.top;
        const float cross_start = horizontal ? node.padding.top : node.padding.left;
        float main = start;
        // Alignment needs the final cross size, so placing waits for both sizing loops. With a
        // left padding of 5, spacing of 10 and children 30 and 50 wide, they land at x = 5 and 45.
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                main += node.spacing;
            }
            Layout& child = result.children[i];
            const float cross_offset =
                offset_for(node.align_items, cross, cross_of(child.bounds.size()));
            if (horizontal) {
                move_to(child, {main, cross_start + cross_offset});
            } else {
                move_to(child, {cross_start + cross_offset, main});
            }
            main += main_of(child.bounds.size());
        }

        // `main - start` is the length of the children with their spacing, 90 in that example.
        const Size size = padded(limits.resolve(pack(main - start, cross)), node.padding);
        result.bounds = {0, 0, size.width, size.height};
        return result;
    }

    // Needs a child, as buttons and scroll areas do, because `front()` on an empty vector is
    // undefined. The parent's minimum is dropped first, so a shrinking container keeps to its
    // content's size.
    Layout container(const Node& node, const Limits& outer) const {
        const auto& data = node.as<ContainerData>();
        const Limits limits = outer.loose()
                                  .max_width(node.max_width)
                                  .max_height(node.max_height)
                                  .width(node.width)
                                  .height(node.height)
                                  .pad(node.padding);
        // Loosened again because a fixed size sets a minimum, and the content must be free to stay
        // smaller and be aligned. In a container 200 wide with padding 10, content 60 wide is
        // centred at 10 + (180 - 60) / 2 = 70.
        Layout content = this->node(node.children.front(), limits.loose());
        const Size size = limits.resolve(content.bounds.size());
        move_to(content,
                {node.padding.left + offset_for(data.horizontal, size.width, content.bounds.width),
                 node.padding.top + offset_for(data.vertical, size.height, content.bounds.height)});
        const Size outer_size = padded(size, node.padding);
        return Layout{{0, 0, outer_size.width, outer_size.height}, {std::move(content)}};
    }

    // Unlike a container, passes its minimum on: a button fixed at 100 with padding 5 on each side
    // makes its content 90 wide, even when the content shrinks.
    Layout button(const Node& node, const Limits& outer) const {
        const Limits limits = outer.width(node.width).height(node.height).pad(node.padding);
        Layout content = this->node(node.children.front(), limits);
        move_to(content, {node.padding.left, node.padding.top});
        const Size size = padded(limits.resolve(content.bounds.size()), node.padding);
        return Layout{{0, 0, size.width, size.height}, {std::move(content)}};
    }

    // A row of the box and the label, centred across.
    Layout checkbox(const Node& node, const Limits& limits) const {
        const auto& data = node.as<CheckboxData>();
        // Builds a throwaway row so that flex does the placing. The resulting layout has two
        // children, the box and then the label.
        Node box;
        box.width = units(data.box_size);
        box.height = units(data.box_size);
        Node label;
        label.kind = Kind::Text;
        TextData text;
        text.content = data.label;
        text.size = data.text_size;
        label.data = std::move(text);
        Node row;
        row.kind = Kind::Row;
        row.width = node.width;
        row.spacing = node.spacing;
        row.align_items = Alignment::Center;
        row.children.push_back(std::move(box));
        row.children.push_back(std::move(label));
        // flex takes the width from these limits, not from the row node.
        return flex(row, true, limits.width(node.width).height(shrink()));
    }

    Layout pick_list(const Node& node, const Limits& outer) const {
        const auto& data = node.as<PickListData>();
        const Limits limits = outer.width(node.width).height(shrink()).pad(node.padding);
        const float size = text_size(data.text_size);
        float widest = 0.0F;
        // Only a shrinking pick list needs its texts measured. Taking the widest of them all keeps
        // the width steady when another entry is selected.
        if (node.width.kind == Length::Kind::Shrink) {
            const auto consider = [&](std::string_view label) {
                widest = std::max(widest, measure(label, size, infinity).width);
            };
            for (const auto& label : data.labels) {
                consider(label);
            }
            consider(data.placeholder);
            if (data.selected_label) {
                consider(*data.selected_label);
            }
        }
        // Adds one text size and the left padding beside the label: a widest label of 80 at size
        // 17 with padding 5 gives 102.
        const Size intrinsic{widest + size + node.padding.left, size};
        const Size outer_size = padded(limits.resolve(intrinsic), node.padding);
        return Layout{{0, 0, outer_size.width, outer_size.height}, {}};
    }

    Layout scroll_area(const Node& node, const Limits& outer) const {
        const Limits limits =
            outer.max_height(node.max_height).width(node.width).height(node.height);
        // The content gets its full height while the area is cut to its own limits: content 900
        // high in a shrinking area of at most 300 keeps its 900 and overflows.
        const Limits content_limits{{limits.min.width, 0.0F}, {limits.max.width, infinity}};
        Layout content = this->node(node.children.front(), content_limits);
        const Size size = limits.resolve(content.bounds.size());
        return Layout{{0, 0, size.width, size.height}, {std::move(content)}};
    }

    Layout text_input(const Node& node, const Limits& outer) const {
        const auto& data = node.as<TextInputData>();
        // Padding comes off before the width applies, the reverse of a button, so a fixed width
        // means the text area: 200 units with padding 10 on each side make an input 220 wide, room
        // permitting.
        const Limits limits = outer.pad(node.padding)
                                  .width(node.width)
                                  .max_width(node.max_width)
                                  .height(units(text_size(data.size)));
        // The value's own size plays no part, so typing does not resize the input.
        const Size inner = limits.resolve({});
        Layout text{{node.padding.left, node.padding.top, inner.width, inner.height}, {}};
        const Size size = padded(inner, node.padding);
        return Layout{{0, 0, size.width, size.height}, {std::move(text)}};
    }

    Layout text(const Node& node, const Limits& outer) const {
        const auto& data = node.as<TextData>();
        const Limits limits = outer.width(node.width).height(node.height);
        // Wraps at the narrowed maximum, so a fixed width also decides where lines break, and the
        // extra lines count in the height.
        const Size measured = measure(data.content, text_size(data.size), limits.max.width);
        const Size size = limits.resolve(measured);
        return Layout{{0, 0, size.width, size.height}, {}};
    }

    const LayoutContext& context_;
};

// Moves the node before its children, because each child adds its parent's absolute position. A
// second run on the same layout would add the origins twice.
void to_window(Layout& node, Point origin) {
    node.bounds.x += origin.x;
    node.bounds.y += origin.y;
    for (auto& child : node.children) {
        to_window(child, {node.bounds.x, node.bounds.y});
    }
}

} // namespace

Layout layout(const Node& root, Size window, const LayoutContext& context) {
    Layout result = Pass(context).node(root, Limits{{}, window});
    to_window(result, {});
    return result;
}

// Has to agree with the height that `pick_list` gives an unstretched control. Size 17 with 5 above
// and below gives 27.
float pick_list_entry_height(const PickListData& data, const Node& node, float default_text_size) {
    return data.text_size.value_or(default_text_size) + node.padding.vertical();
}

} // namespace toolkit
