#pragma once

// The window shell: SDL's event loop, window and renderer, and Dear ImGui drawing into them.
// One per process, on the first thread.

#include "gui/toolkit/events.hpp"
#include "gui/toolkit/layout.hpp"
#include "gui/toolkit/measure.hpp"
#include "gui/toolkit/node.hpp"
#include "gui/toolkit/settings.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace toolkit {

class Shell {
public:
    // Starts SDL's video and event loop and routes SDL's own log records to the toolkit's sink.
    static tl::expected<std::unique_ptr<Shell>, StartupError> start(const Settings& settings);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Wakes the event loop from any thread.
    std::function<void()> waker() const;

    tl::expected<void, StartupError> open_window(const std::string& title);
    void set_title(const std::string& title);
    tl::expected<void, StartupError> create_renderer();

    std::shared_ptr<const TextMeasurer> measurer() const;
    Size viewport() const;

    struct Batch {
        std::vector<Event> events;
        std::size_t wakeups = 0;
        bool close_requested = false;
        std::optional<Size> resized;

        bool empty() const {
            return events.empty() && wakeups == 0 && !close_requested && !resized;
        }
    };
    // Waits up to `timeout_ms` (forever when negative) for an event, then takes every event that
    // is waiting.
    Batch wait(int timeout_ms);

    struct Drawn {
        std::vector<std::any> messages;
        bool text_input_active = false;
    };
    Drawn draw(Node& root, const Layout& layout, Point cursor);

private:
    struct Impl;
    explicit Shell(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace toolkit
