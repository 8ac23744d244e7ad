#pragma once

// The message cycle, without a window: whatever drives it (the real window, or a test) feeds it
// events and messages and asks it to finish each batch.

#include "gui/toolkit/command.hpp"
#include "gui/toolkit/element.hpp"
#include "gui/toolkit/events.hpp"
#include "gui/toolkit/layout.hpp"
#include "gui/toolkit/runtime.hpp"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

// What the cycle asks of an application: `App::Message`, `App::create()` giving the application
// and its first command, `title()`, `update(Message)` giving a command, `view()` giving the tree.
template <class App>
concept Application = requires(App& app, typename App::Message message) {
    {App::create()};
    {app.title()};
    { app.update(std::move(message)) } -> std::same_as<Command<typename App::Message>>;
    { app.view() } -> std::same_as<Element<typename App::Message>>;
};

template <class App> class Cycle {
public:
    using Message = typename App::Message;

    // Builds the first tree. The application lives here from now on: the tree borrows its states.
    Cycle(App app, Runtime<Message> runtime, std::shared_ptr<const TextMeasurer> measurer,
          float default_text_size, Size viewport)
        : app_(std::make_unique<App>(std::move(app))), runtime_(std::move(runtime)),
          measurer_(std::move(measurer)), default_text_size_(default_text_size),
          viewport_(viewport), title_(app_->title()) {
        rebuild();
    }

    // A message that a finished command posted; it waits for the end of the batch.
    void post(Message message) { queue_.push_back(std::move(message)); }
    // A window event; the tree handles it at the end of the batch.
    void push(Event event) { events_.push_back(std::move(event)); }
    // A message that a widget emitted while being drawn (the text inputs do so).
    void push_widget_message(Message message) { drawn_.push_back(std::move(message)); }

    // A new client area: the tree is laid out again, without a new view.
    void resize(Size viewport) {
        if (viewport == viewport_) {
            return;
        }
        viewport_ = viewport;
        relayout();
    }

    // Ends a batch: the widgets handle the events; then every queued message is updated in turn,
    // each command going to the pool before the next update, and the view is rebuilt once.
    // Returns whether anything was handled.
    bool end_batch() {
        if (events_.empty() && queue_.empty() && drawn_.empty()) {
            return false;
        }
        for (auto& message : drawn_) {
            queue_.push_back(std::move(message));
        }
        drawn_.clear();
        for (const Event& event : events_) {
            if (event.type == Event::Type::CursorMoved) {
                cursor_ = event.position;
            } else if (event.type == Event::Type::CursorLeft) {
                cursor_ = nowhere;
            }
            for (auto& message :
                 handle_event(tree_, layout_, event, cursor_, viewport_, default_text_size_)) {
                queue_.push_back(std::any_cast<Message>(std::move(message)));
            }
        }
        events_.clear();
        if (queue_.empty()) {
            return true;
        }
        std::vector<Message> batch = std::exchange(queue_, {});
        for (auto& message : batch) {
            runtime_.run(app_->update(std::move(message)));
        }
        if (std::string title = app_->title(); title != title_) {
            title_ = std::move(title);
            title_changed_ = true;
        }
        rebuild();
        return true;
    }

    App& app() { return *app_; }
    Node& tree() { return tree_; }
    const Layout& layout() const { return layout_; }
    Point cursor() const { return cursor_; }
    Size viewport() const { return viewport_; }
    const std::string& title() const { return title_; }
    // Whether the title changed since the last call.
    bool take_title_change() { return std::exchange(title_changed_, false); }

private:
    void rebuild() {
        tree_ = app_->view().into_node();
        relayout();
    }
    void relayout() {
        layout_ = toolkit::layout(tree_, viewport_, LayoutContext{*measurer_, default_text_size_});
    }

    std::unique_ptr<App> app_;
    Runtime<Message> runtime_;
    std::shared_ptr<const TextMeasurer> measurer_;
    float default_text_size_;
    Size viewport_;
    std::string title_;
    bool title_changed_ = false;
    std::vector<Message> queue_;
    std::vector<Message> drawn_;
    std::vector<Event> events_;
    Node tree_;
    Layout layout_;
    Point cursor_ = nowhere;
};

} // namespace toolkit
