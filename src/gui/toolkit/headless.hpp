#pragma once

// A window without a window: lays a tree out at a given size and plays clicks, typing and
// scrolling at it through the same event handling as the real window, collecting the messages.

#include "gui/toolkit/element.hpp"
#include "gui/toolkit/events.hpp"
#include "gui/toolkit/layout.hpp"
#include "gui/toolkit/measure.hpp"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::headless {

// A widget of the tree, by its path of child indices from the root.
struct Widget {
    std::vector<std::size_t> path;
    Kind kind = Kind::Space;

    friend bool operator==(const Widget&, const Widget&) = default;
};

struct Options {
    float default_text_size = 17.0F;
    std::shared_ptr<const TextMeasurer> measurer = std::make_shared<FixedWidthMeasurer>();
};

// The untyped part of the driver; `Driver<Message>` below is the one to use.
class Surface {
public:
    Surface(Node root, Size size, Options options);

    // Widgets of `kind` in tree order, those whose text is `text` when given. A widget's text:
    // a text's content, a check box's label, a pick list's shown label, a text input's value,
    // and for buttons and containers the texts inside them (not those inside a nested button),
    // joined by blanks.
    std::vector<Widget> find_all(Kind kind, std::optional<std::string_view> text = {}) const;
    // The one widget of `kind` with `text`; throws std::logic_error when there is none or more.
    Widget find(Kind kind, std::string_view text) const;
    std::string text_of(const Widget& widget) const;

    // Where the widget was laid out, and where it shows after the scroll areas around it.
    Rectangle bounds(const Widget& widget) const;
    Rectangle visible_bounds(const Widget& widget) const;
    const Layout& layout() const { return layout_; }
    const Node& node(const Widget& widget) const;
    Node& root() { return root_; }

    // Every input below goes through the tree's event handling; each returns what was emitted.
    std::vector<std::any> move_to(Point position);
    std::vector<std::any> click(Point position);
    // A click on the middle of the widget; throws std::logic_error when that is scrolled out.
    std::vector<std::any> press(const Widget& widget);
    // Opens the pick list and clicks its entry `label`.
    std::vector<std::any> choose(const Widget& pick_list, std::string_view label);
    // Focuses the input by a click, then types `text` at its end.
    std::vector<std::any> type(const Widget& input, std::string_view text);
    std::vector<std::any> submit(const Widget& input);
    // Turns the wheel over the widget; positive moves the content up (scrolls down).
    std::vector<std::any> scroll(const Widget& widget, float pixels);
    std::vector<std::any> send(const Event& event);

private:
    Point visible_center(const Widget& widget) const;

    Node root_;
    Size size_;
    Options options_;
    Layout layout_;
    Point cursor_ = nowhere;
};

template <class Message> class Driver {
public:
    Driver(Element<Message> element, Size size, Options options = {})
        : surface_(std::move(element).into_node(), size, std::move(options)) {}

    std::vector<Widget> find_all(Kind kind, std::optional<std::string_view> text = {}) const {
        return surface_.find_all(kind, text);
    }
    Widget find(Kind kind, std::string_view text) const { return surface_.find(kind, text); }
    std::string text_of(const Widget& widget) const { return surface_.text_of(widget); }
    Rectangle bounds(const Widget& widget) const { return surface_.bounds(widget); }
    Rectangle visible_bounds(const Widget& widget) const { return surface_.visible_bounds(widget); }
    const Layout& layout() const { return surface_.layout(); }
    const Node& node(const Widget& widget) const { return surface_.node(widget); }
    // Whether a button has a message, that is, takes clicks.
    bool is_enabled(const Widget& widget) const {
        return node(widget).template as<ButtonData>().on_press.has_value();
    }

    void move_to(Point position) { keep(surface_.move_to(position)); }
    void click(Point position) { keep(surface_.click(position)); }
    void press(const Widget& widget) { keep(surface_.press(widget)); }
    void toggle(const Widget& checkbox) { keep(surface_.press(checkbox)); }
    void choose(const Widget& pick_list, std::string_view label) {
        keep(surface_.choose(pick_list, label));
    }
    void type(const Widget& input, std::string_view text) { keep(surface_.type(input, text)); }
    void submit(const Widget& input) { keep(surface_.submit(input)); }
    void scroll(const Widget& widget, float pixels) { keep(surface_.scroll(widget, pixels)); }
    void send(const Event& event) { keep(surface_.send(event)); }

    // Every message emitted so far, in order.
    const std::vector<Message>& messages() const { return messages_; }
    std::vector<Message> take_messages() { return std::exchange(messages_, {}); }

private:
    void keep(std::vector<std::any> emitted) {
        for (auto& message : emitted) {
            messages_.push_back(std::any_cast<Message>(std::move(message)));
        }
    }

    Surface surface_;
    std::vector<Message> messages_;
};

} // namespace toolkit::headless
