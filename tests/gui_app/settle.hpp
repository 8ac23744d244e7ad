#pragma once

#include "gui/app.hpp"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace gui_app_test {

// Plays the pool without threads: runs every future one after another, feeds its message to the
// app and queues the futures of the command that the update returns. Gives the debug texts of the
// messages in the order they were handled.
inline std::vector<std::string> settle(gui::App& app, toolkit::Command<gui::Message> command) {
    std::deque<std::function<gui::Message()>> pending;
    for (auto& future : std::move(command).into_futures()) {
        pending.push_back(std::move(future));
    }
    std::vector<std::string> handled;
    while (!pending.empty()) {
        gui::Message next = pending.front()();
        pending.pop_front();
        handled.push_back(gui::debug_text(next));
        for (auto& future : app.update(std::move(next)).into_futures()) {
            pending.push_back(std::move(future));
        }
    }
    return handled;
}

} // namespace gui_app_test
