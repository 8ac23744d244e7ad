/*
 * Describes background work as plain values: futures are collected here and run elsewhere. Each
 * command owns its futures, and combining commands moves them into a new one instead of running
 * them. The order in which they were given is kept throughout.
 */
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace toolkit {

// Work for the pool: nothing, or an ordered list of futures, each yielding one message.
template <class Message> class Command {
public:
    using Future = std::function<Message()>;

    static Command none() { return Command(); }
    static Command perform(Future future) {
        Command command;
        command.futures_.push_back(std::move(future));
        return command;
    }
    // Runs `work`, then turns its result into a message.
    template <class Work, class ToMessage> static Command perform(Work work, ToMessage to_message) {
        return perform([work = std::move(work), to_message = std::move(to_message)]() mutable {
            return Message(to_message(work()));
        });
    }
    // Flattens the commands in order. Empty ones add nothing, so a batch of only `none()` commands
    // is itself none.
    static Command batch(std::vector<Command> commands) {
        Command result;
        for (auto& command : commands) {
            for (auto& future : command.futures_) {
                result.futures_.push_back(std::move(future));
            }
        }
        return result;
    }

    // Wraps every future's message.
    template <class F> auto map(F f) && {
        using Outer = std::invoke_result_t<F, Message>;
        // One F serves every mapped future, so any state it holds is shared between them. The
        // pointer also keeps each wrapper copyable, which std::function demands.
        auto shared = std::make_shared<F>(std::move(f));
        std::vector<std::function<Outer()>> mapped;
        mapped.reserve(futures_.size());
        for (auto& future : futures_) {
            mapped.push_back(
                [shared, future = std::move(future)]() { return (*shared)(future()); });
        }
        return Command<Outer>::from_futures(std::move(mapped));
    }

    // Public because `map` builds a Command of another message type, a different class whose
    // private futures it cannot reach.
    static Command from_futures(std::vector<Future> futures) {
        Command command;
        command.futures_ = std::move(futures);
        return command;
    }
    bool is_none() const { return futures_.empty(); }
    std::size_t size() const { return futures_.size(); }
    std::vector<Future> into_futures() && { return std::move(futures_); }

private:
    std::vector<Future> futures_;
};

} // namespace toolkit
