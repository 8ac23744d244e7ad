#pragma once

#include "gui/toolkit/command.hpp"
#include "gui/toolkit/log.hpp"
#include "gui/toolkit/thread_pool.hpp"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace toolkit {

// The way back from the workers: a finished future posts its message here and wakes the loop,
// which takes the messages one per wake-up, in the order they were posted. Once closed (the
// window is gone), posted messages are dropped.
template <class Message> class Proxy {
public:
    explicit Proxy(std::function<void()> wake) : wake_(std::move(wake)) {}

    void post(Message message) {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        queue_.push_back(std::move(message));
        // Waking under the lock keeps the wake-ups in the order of the queue.
        wake_();
    }

    std::optional<Message> take() {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return std::nullopt;
        }
        Message message = std::move(queue_.front());
        queue_.pop_front();
        return message;
    }

    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        queue_.clear();
    }

private:
    std::mutex mutex_;
    std::deque<Message> queue_;
    bool closed_ = false;
    std::function<void()> wake_;
};

// Hands each future of a command to the pool at once.
template <class Message> class Runtime {
public:
    Runtime(ThreadPool& pool, std::shared_ptr<Proxy<Message>> proxy)
        : pool_(&pool), proxy_(std::move(proxy)) {}

    void run(Command<Message> command) {
        for (auto& future : std::move(command).into_futures()) {
            pool_->spawn([proxy = proxy_, future = std::move(future)] {
                try {
                    proxy->post(future());
                } catch (const std::exception& error) {
                    log::write(log::Level::Error, "a command stopped without a message: {}",
                               error.what());
                }
            });
        }
    }

    Proxy<Message>& proxy() { return *proxy_; }

private:
    ThreadPool* pool_;
    std::shared_ptr<Proxy<Message>> proxy_;
};

} // namespace toolkit
