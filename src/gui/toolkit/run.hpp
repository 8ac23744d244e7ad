#pragma once

#include "gui/toolkit/cycle.hpp"
#include "gui/toolkit/runtime.hpp"
#include "gui/toolkit/settings.hpp"
#include "gui/toolkit/shell.hpp"
#include "gui/toolkit/thread_pool.hpp"

#include <memory>
#include <thread>
#include <tl/expected.hpp>

namespace toolkit {

namespace detail {

// ImGui reports a click on the frame after the input: draw a few frames after every batch.
inline constexpr int frames_after_batch = 3;
// While a text input is being edited its cursor blinks.
inline constexpr int text_input_wait_ms = 500;

template <class App>
void run_loop(Cycle<App>& cycle, Shell& shell, Proxy<typename App::Message>& proxy,
              const Settings& settings) {
    using Message = typename App::Message;
    int frames_due = frames_after_batch;
    bool text_input_active = false;
    while (true) {
        const int timeout = frames_due > 0 ? 0 : text_input_active ? text_input_wait_ms : -1;
        Shell::Batch batch = shell.wait(timeout);
        if (batch.close_requested && settings.exit_on_close_request) {
            return;
        }
        for (std::size_t i = 0; i < batch.wakeups; ++i) {
            if (auto message = proxy.take()) {
                cycle.post(std::move(*message));
            }
        }
        if (batch.resized) {
            cycle.resize(*batch.resized);
        }
        for (auto& event : batch.events) {
            cycle.push(std::move(event));
        }
        if (cycle.end_batch() || !batch.empty()) {
            frames_due = frames_after_batch;
        }
        if (cycle.take_title_change()) {
            shell.set_title(cycle.title());
        }
        if (frames_due == 0 && text_input_active) {
            frames_due = 1;
        }
        if (frames_due == 0) {
            continue;
        }
        --frames_due;
        Shell::Drawn drawn = shell.draw(cycle.tree(), cycle.layout(), cycle.cursor());
        text_input_active = drawn.text_input_active;
        if (!drawn.messages.empty()) {
            for (auto& message : drawn.messages) {
                cycle.push_widget_message(std::any_cast<Message>(std::move(message)));
            }
            cycle.end_batch();
            frames_due = frames_after_batch;
        }
    }
}

// Closes the way back from the workers when the run ends, however it ends.
template <class Message> struct ProxyCloser {
    std::shared_ptr<Proxy<Message>> proxy;
    ~ProxyCloser() { proxy->close(); }
};

} // namespace detail

// Opens the window and runs the application's message cycle until the window is asked to close.
// Order: event loop, pool, application, window, first command, renderer, then the cycle. Ends
// early with the start-up error of the step that failed.
template <Application App>
tl::expected<void, StartupError> run_application(const Settings& settings) {
    using Message = typename App::Message;
    auto shell = Shell::start(settings);
    if (!shell) {
        return tl::unexpected(shell.error());
    }
    auto proxy = std::make_shared<Proxy<Message>>((*shell)->waker());
    const detail::ProxyCloser<Message> closer{proxy};

    auto pool = ThreadPool::create(ThreadPool::worker_count(std::thread::hardware_concurrency()));
    if (!pool) {
        return tl::unexpected(StartupError{StartupError::Kind::Executor, pool.error()});
    }
    Runtime<Message> runtime(*pool, proxy);

    auto [app, first_command] = App::create();
    if (auto opened = (*shell)->open_window(app.title()); !opened) {
        return tl::unexpected(opened.error());
    }
    runtime.run(std::move(first_command));
    if (auto renderer = (*shell)->create_renderer(); !renderer) {
        return tl::unexpected(renderer.error());
    }
    Cycle<App> cycle(std::move(app), runtime, (*shell)->measurer(), settings.default_text_size,
                     (*shell)->viewport());
    detail::run_loop(cycle, **shell, *proxy, settings);
    return {};
}

} // namespace toolkit
