/*
 * Paints a laid-out widget tree into the current ImGui window and gathers the messages that text
 * inputs emit meanwhile. One painter walks nodes and layouts side by side, carrying down the total
 * scroll distance and the inherited text colour. Most widgets are just shapes and text on the
 * window's draw list; text inputs are real ImGui items. An open pick list menu comes last, on the
 * foreground list. Messages pass through the mappers of the enclosing nodes on their way into the
 * frame. Drawing also writes to persistent states: scroll offsets are clamped and text inputs
 * record what they show.
 */
#include "gui/toolkit/draw.hpp"

#include "gui/toolkit/events.hpp"

#include <algorithm>
#include <cmath>
#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <tuple>

namespace toolkit {
namespace {

// Packs the channels into ImGui's 8-bit form; values outside 0 to 1 are clamped by the conversion.
ImU32 color(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImVec2 top_left(const Rectangle& r) {
    return {r.x, r.y};
}
ImVec2 bottom_right(const Rectangle& r) {
    return {r.right(), r.bottom()};
}

// Layout bounds ignore scrolling, so a widget laid out at y = 120 inside an area scrolled by 50 is
// painted at y = 70. The rectangle is a copy; the layout itself stays unscrolled.
Rectangle shifted(Rectangle r, float scrolled) {
    r.y -= scrolled;
    return r;
}

// The clip holds left, top, right and bottom in x, y, z and w. Touching edges count as
// intersecting, so a rectangle of zero size on the border is still visited.
bool intersects(const Rectangle& r, const ImVec4& clip) {
    return r.x <= clip.z && r.right() >= clip.x && r.y <= clip.w && r.bottom() >= clip.y;
}

void box(ImDrawList* list, const Rectangle& r, std::optional<Color> background, float radius,
         float border_width, const Color& border) {
    // An absent background and a fully transparent one are treated alike: nothing is filled.
    if (background && background->a > 0.0F) {
        list->AddRectFilled(top_left(r), bottom_right(r), color(*background), radius);
    }
    if (border_width > 0.0F && border.a > 0.0F) {
        // ImGui strokes on the edge; move the stroke inside the rectangle.
        const float inset = border_width / 2.0F;
        // With a border of 2 and a left edge at 10, the stroke is centred on 11 and covers 10 to
        // 12, so it never spills into a neighbour.
        list->AddRect({r.x + inset, r.y + inset}, {r.right() - inset, r.bottom() - inset},
                      color(border), radius, 0, border_width);
    }
}

// Lives for a single draw_tree call: it borrows the context, the frame and ImGui's draw list for
// the current window, and owns none of them.
class Painter {
public:
    Painter(const DrawContext& context, Frame& frame)
        : context_(context), frame_(frame), list_(ImGui::GetWindowDrawList()) {}

    // Draws one node and, through the method for its kind, its subtree. `scrolled` is the sum of
    // the offsets of all enclosing scroll areas. `layout` must have been computed from this very
    // tree, because children are matched by index.
    void node(Node& node, const Layout& layout, float scrolled, const Color& text_color) {
        const Rectangle bounds = shifted(layout.bounds, scrolled);
        // A node outside the clip is skipped with its whole subtree, so text inputs in it neither
        // run nor emit messages during this frame.
        if (!intersects(bounds, clip())) {
            return;
        }
        // Remembers where this subtree's messages begin. If the frame holds 2 messages and the
        // subtree adds 3, the mapper below touches only indices 2 to 4.
        const std::size_t first = frame_.messages.size();
        switch (node.kind) {
        case Kind::Text:
            text(node.as<TextData>(), bounds, text_color);
            break;
        case Kind::Button:
            button(node, layout, bounds, scrolled);
            break;
        case Kind::Container:
            container(node, layout, bounds, scrolled, text_color);
            break;
        case Kind::Checkbox:
            checkbox(node.as<CheckboxData>(), layout, bounds, scrolled, text_color);
            break;
        case Kind::PickList:
            pick_list(node, bounds);
            break;
        case Kind::Scrollable:
            scroll_area(node, layout, bounds, scrolled, text_color);
            break;
        case Kind::TextInput:
            text_input(node.as<TextInputData>(), layout, bounds, scrolled);
            break;
        default:
            children(node, layout, scrolled, text_color);
            break;
        }
        // Runs after the children have returned, so inner mappers are applied before outer ones.
        // Each mapper therefore receives the message type that its own subtree produces.
        if (node.mapper) {
            for (std::size_t i = first; i < frame_.messages.size(); ++i) {
                frame_.messages[i] = node.mapper(std::move(frame_.messages[i]));
            }
        }
    }

    // Paints the menu of an open pick list, if there is one. It takes the whole tree rather than
    // being called from `pick_list`, so that the menu is not bound to the place of its control in
    // the drawing order.
    void menu(Node& root, const Layout& layout) {
        auto open = open_menu(root, layout, context_.viewport, context_.default_text_size);
        if (!open) {
            return;
        }
        const auto& data = open->node->as<PickListData>();
        const auto sheet = data.sheet ? data.sheet : std::make_shared<pick_list::StyleSheet>();
        const pick_list::MenuLook look = sheet->menu();
        // The foreground list lies above all windows and is outside the clip rectangles of scroll
        // areas, so the menu is neither covered nor cut off by them.
        ImDrawList* list = ImGui::GetForegroundDrawList();
        box(list, open->bounds, look.background, 0.0F, look.border_width, look.border_color);
        const float size = data.text_size.value_or(context_.default_text_size);
        for (std::size_t i = 0; i < data.labels.size(); ++i) {
            // Entries are stacked with equal heights: in a menu at y = 100 with entries 30 high,
            // entry 2 starts at y = 160.
            const Rectangle entry{open->bounds.x,
                                  open->bounds.y + open->entry_height * static_cast<float>(i),
                                  open->bounds.width, open->entry_height};
            // While no option is hovered the optional is empty and equals no index, so no entry is
            // marked.
            const bool marked = data.state->hovered_option == i;
            if (marked) {
                list->AddRectFilled(top_left(entry), bottom_right(entry),
                                    color(look.selected_background));
            }
            list->AddText(context_.font, size,
                          {entry.x + open->node->padding.left, entry.y + (entry.height - size) / 2},
                          color(marked ? look.selected_text_color : look.text_color),
                          data.labels[i].c_str());
        }
    }

private:
    // The innermost clip rectangle in force now. Inside a scroll area this is the visible part of
    // that area, which is what makes skipping hidden nodes work there.
    ImVec4 clip() const {
        const ImVec2 min = list_->GetClipRectMin();
        const ImVec2 max = list_->GetClipRectMax();
        return {min.x, min.y, max.x, max.y};
    }

    // Expects bounds already shifted by the scroll distance, since they are compared with the
    // cursor directly.
    bool hovered(const Rectangle& bounds) const { return bounds.contains(context_.cursor); }

    void children(Node& node, const Layout& layout, float scrolled, const Color& text_color) {
        std::size_t first = 0;
        std::size_t last = node.children.size();
        if (node.kind == Kind::Column) {
            const ImVec4 area = clip();
            // A long column visits only the range of children that can meet the clip's top and
            // bottom. Other kinds go through all their children and leave the test to `node`.
            std::tie(first, last) = children_between(layout, scrolled, area.y, area.w);
        }
        for (std::size_t i = first; i < last; ++i) {
            // The parameter `node` hides the method of the same name, hence the explicit `this`.
            this->node(node.children[i], layout.children[i], scrolled, text_color);
        }
    }

    // Wraps the text at the width of its bounds and places the wrapped block as a whole; the
    // alignment does not move single lines. The text's own colour wins over the inherited one.
    void text(const TextData& data, const Rectangle& bounds, const Color& inherited) {
        const float size = data.size.value_or(context_.default_text_size);
        const char* begin = data.content.data();
        const char* end = begin + data.content.size();
        const ImVec2 measured =
            context_.font->CalcTextSizeA(size, FLT_MAX, bounds.width, begin, end);
        const auto offset = [](Alignment alignment, float space, float extent) {
            switch (alignment) {
            case Alignment::Center:
                return std::floor((space - extent) / 2.0F);
            case Alignment::End:
                return space - extent;
            default:
                return 0.0F;
            }
        };
        // The width is rounded up before aligning. A text 40.3 wide in a space of 100 counts as
        // 41: centred it starts at floor(29.5) = 29, and aligned to the end it starts at 59.
        const ImVec2 at{bounds.x + offset(data.horizontal, bounds.width, std::ceil(measured.x)),
                        bounds.y + offset(data.vertical, bounds.height, measured.y)};
        // The extra unit of wrap width leaves room for rounding, so a line that just fitted when
        // measured does not break here.
        list_->AddText(context_.font, size, at, color(data.color.value_or(inherited)), begin, end,
                       bounds.width + 1.0F);
    }

    void button(Node& node, const Layout& layout, const Rectangle& bounds, float scrolled) {
        auto& data = node.as<ButtonData>();
        const auto sheet = data.sheet ? data.sheet : std::make_shared<button::StyleSheet>();
        button::Look look;
        // Tested before hovering, so a button without a message keeps its disabled look under the
        // cursor.
        if (!data.on_press.has_value()) {
            look = sheet->disabled();
        } else if (hovered(bounds)) {
            // The pressed look needs both the press and the cursor. Dragging off a held button
            // shows the active look, and returning shows the pressed one again.
            look = data.state->is_pressed ? sheet->pressed() : sheet->hovered();
        } else {
            look = sheet->active();
        }
        // The shadow is painted before the box, which then covers all but the offset part. A zero
        // offset would hide it completely, so it is skipped.
        if (look.shadow_offset.x != 0.0F || look.shadow_offset.y != 0.0F) {
            Rectangle shadow = bounds;
            shadow.x += look.shadow_offset.x;
            shadow.y += look.shadow_offset.y;
            list_->AddRectFilled(top_left(shadow), bottom_right(shadow),
                                 color({0.0F, 0.0F, 0.0F, 0.5F}), look.border_radius);
        }
        box(list_, bounds, look.background, look.border_radius, look.border_width,
            look.border_color);
        // The content inherits the text colour of the look, not the one from outside the button.
        children(node, layout, scrolled, look.text_color);
    }

    void container(Node& node, const Layout& layout, const Rectangle& bounds, float scrolled,
                   const Color& inherited) {
        const auto& data = node.as<ContainerData>();
        // Without a sheet a container paints nothing itself and hands the inherited colour on
        // unchanged.
        Color text_color = inherited;
        if (data.sheet) {
            const container::Look look = data.sheet->style();
            box(list_, bounds, look.background, look.border_radius, look.border_width,
                look.border_color);
            text_color = look.text_color.value_or(inherited);
        }
        children(node, layout, scrolled, text_color);
    }

    void checkbox(const CheckboxData& data, const Layout& layout, const Rectangle& bounds,
                  float scrolled, const Color& inherited) {
        const auto sheet = data.sheet ? data.sheet : std::make_shared<checkbox::StyleSheet>();
        const checkbox::Look look =
            hovered(bounds) ? sheet->hovered(data.is_checked) : sheet->active(data.is_checked);
        // The layout gives a check box two parts although the node has no children: part 0 is the
        // square and part 1 the label, read only when the label is not empty.
        const Rectangle square = shifted(layout.children[0].bounds, scrolled);
        box(list_, square, look.background, look.border_radius, look.border_width,
            look.border_color);
        if (data.is_checked) {
            // The mark keeps a fifth of the side free all round, but at least 1. A square of 20
            // gives a pad of 4 and a mark of 12; a square of 4 gives 1 and 2.
            const float pad = std::max(1.0F, std::floor(square.width / 5.0F));
            ImGui::RenderCheckMark(list_, {square.x + pad, square.y + pad},
                                   color(look.checkmark_color), square.width - pad * 2.0F);
        }
        if (!data.label.empty()) {
            TextData label;
            label.content = data.label;
            label.size = data.text_size;
            text(label, shifted(layout.children[1].bounds, scrolled),
                 look.text_color.value_or(inherited));
        }
    }

    void pick_list(Node& node, const Rectangle& bounds) {
        const auto& data = node.as<PickListData>();
        const auto sheet = data.sheet ? data.sheet : std::make_shared<pick_list::StyleSheet>();
        const pick_list::Look look = hovered(bounds) ? sheet->hovered() : sheet->active();
        box(list_, bounds, look.background, look.border_radius, look.border_width,
            look.border_color);
        const float size = data.text_size.value_or(context_.default_text_size);
        // Decided by the label rather than the selected index, since the selected value need not
        // be among the options and then has a label but no index.
        const bool placeholder = !data.selected_label;
        const std::string& shown = placeholder ? data.placeholder : *data.selected_label;
        list_->AddText(context_.font, size,
                       {bounds.x + node.padding.left, bounds.y + (bounds.height - size) / 2.0F},
                       color(placeholder ? look.placeholder_color : look.text_color),
                       shown.c_str());
        // The drop-down arrow at the right end.
        const float arrow = std::max(4.0F, bounds.height * look.icon_size / 2.0F);
        // Sets the arrow's centre half a text size left of the right padding. The triangle is
        // `arrow` wide and half as high, pointing down.
        const ImVec2 center{bounds.right() - node.padding.right - size / 2.0F, bounds.center().y};
        list_->AddTriangleFilled({center.x - arrow / 2.0F, center.y - arrow / 4.0F},
                                 {center.x + arrow / 2.0F, center.y - arrow / 4.0F},
                                 {center.x, center.y + arrow / 4.0F}, color(look.text_color));
    }

    void scroll_area(Node& node, const Layout& layout, const Rectangle& bounds, float scrolled,
                     const Color& text_color) {
        auto& data = node.as<ScrollableData>();
        // Written back to the state, so when the content shrinks or the area grows, an offset that
        // is now too large is corrected before anything uses it.
        data.state->offset = std::clamp(data.state->offset, 0.0F, max_scroll_offset(layout));
        // The last argument intersects with the clip already in force, so a nested area cannot
        // paint outside its parent. Each push needs the pop below.
        list_->PushClipRect(top_left(bounds), bottom_right(bounds), true);
        // Offsets add up: an area scrolled by 50 inside one scrolled by 30 draws its content 80
        // higher than laid out.
        this->node(node.children.front(), layout.children.front(), scrolled + data.state->offset,
                   text_color);
        list_->PopClipRect();

        // Painted after the content and outside its clip, so the bar lies on top.
        if (auto bar = scrollbar(data, bounds, layout.children.front().bounds.height)) {
            const auto sheet = data.sheet ? data.sheet : std::make_shared<scrollable::StyleSheet>();
            // A grabbed scroller keeps the dragging look even when the cursor leaves the area.
            const scrollable::Look look = data.state->grabbed_at ? sheet->dragging()
                                          : hovered(bounds)      ? sheet->hovered()
                                                                 : sheet->active();
            box(list_, bar->rail, look.background, look.border_radius, look.border_width,
                look.border_color);
            box(list_, bar->scroller, look.scroller.color, look.scroller.border_radius,
                look.scroller.border_width, look.scroller.border_color);
        }
    }

    void text_input(TextInputData& data, const Layout& layout, const Rectangle& bounds,
                    float scrolled) {
        auto& state = *data.state;
        const auto sheet = data.sheet ? data.sheet : std::make_shared<text_input::StyleSheet>();
        // The state's address gives the input its ImGui identity. Nodes are replaced on every
        // rebuild, but the state stays, so editing survives a new tree.
        ImGui::PushID(&state);
        const ImGuiID id = ImGui::GetID("##input");
        // The model is the truth: when it changed the text while the input is being edited,
        // ImGui's own copy must go, or ImGui would write it back.
        if (ImGui::GetActiveID() == id && state.shown_value != data.value) {
            ImGui::ClearActiveID();
        }
        // Asked again after the possible clear, so an input that has just been reset is not drawn
        // as focused.
        const bool focused = ImGui::GetActiveID() == id;
        const text_input::Look look = focused           ? sheet->focused()
                                      : hovered(bounds) ? sheet->hovered()
                                                        : sheet->active();
        box(list_, bounds, look.background, look.border_radius, look.border_width,
            look.border_color);

        const Rectangle inner = shifted(layout.children.front().bounds, scrolled);
        const float size = data.size.value_or(context_.default_text_size);
        // The box above has already painted the background, so ImGui's own frame is made
        // transparent in all its states.
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, color(sheet->value_color()));
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, color(sheet->placeholder_color()));
        ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, color(sheet->selection_color()));
        // Centres the line: an inner height of 30 with text of 20 gives 5 above and below. Text
        // taller than the box gets no padding rather than a negative one.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            {0.0F, std::max(0.0F, (inner.height - size) / 2.0F)});
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0F);
        // ImGui sizes input text through the window's scale, so a size of 24 with a font of 16
        // needs 1.5. It applies to the whole window and must be reset below.
        ImGui::SetWindowFontScale(size / context_.font->FontSize);
        ImGui::SetCursorScreenPos(top_left(inner));
        ImGui::SetNextItemWidth(inner.width);
        // ImGui edits a copy; the node keeps the model's value until the application answers the
        // message with a new tree.
        std::string buffer = data.value;
        if (ImGui::InputTextWithHint("##input", data.placeholder.c_str(), &buffer)) {
            frame_.messages.push_back(data.on_change(buffer));
            state.shown_value = buffer;
        } else {
            state.shown_value = data.value;
        }
        state.is_focused = ImGui::IsItemActive();
        if (state.is_focused && data.on_submit.has_value() &&
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) {
            frame_.messages.push_back(data.on_submit);
        }
        // Gathered over all inputs, so an idle one drawn later does not erase an active one.
        frame_.text_input_active = frame_.text_input_active || state.is_focused;
        ImGui::SetWindowFontScale(1.0F);
        // The counts must match the two style variables and six colours pushed above, or the
        // styles would leak into later widgets.
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(6);
        ImGui::PopID();
    }

    const DrawContext& context_;
    Frame& frame_;
    ImDrawList* list_;
};

} // namespace

// The root starts unscrolled with black text, which holds until a container or button sets another
// colour. The menu follows the tree walk, when the scroll offsets that were visited have been
// clamped.
Frame draw_tree(Node& root, const Layout& layout, const DrawContext& context) {
    Frame frame;
    Painter painter(context, frame);
    painter.node(root, layout, 0.0F, black);
    painter.menu(root, layout);
    return frame;
}

} // namespace toolkit
