/*
 * Drives a toolkit Cycle without a window, against a real thread pool. Posted messages and pushed
 * events wait until end_batch(), which runs the app's updates, starts the commands they return and
 * rebuilds the view. A command's result goes from a worker to the proxy, which counts a wakeup;
 * deliver() takes it from there and posts it to the cycle. Tests that need a result therefore call
 * end_batch(), deliver() and end_batch() in that order.
 */
#include "gui/toolkit/cycle.hpp"
#include "gui/toolkit/headless.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using toolkit::Command;
using toolkit::Cycle;
using toolkit::Element;
using toolkit::Event;
using toolkit::Kind;

using M = std::string;

// Counts down to zero; waiting gives up after a while so that a broken pool fails the test
// instead of hanging it.
class Latch {
public:
    explicit Latch(int count) : count_(count) {}
    void arrive() {
        std::lock_guard lock(mutex_);
        --count_;
        changed_.notify_all();
    }
    // True once the count is reached, false after five seconds without it. The condition is tested
    // before sleeping, so an arrival ahead of this call is not missed.
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return count_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_;
};

// Records what the cycle does to it; commands are given per message by the test.
struct TestApp {
    using Message = M;

    std::vector<M> updates;
    int views = 0;
    // Kept in the app rather than in the view, so that a press outlasts a rebuild of the view.
    toolkit::button::State button;
    // Tests replace this through cycle.app(), since the app lives inside the cycle.
    std::function<Command<M>(const M&)> command_for = [](const M&) { return Command<M>::none(); };

    static std::pair<TestApp, Command<M>> create() { return {TestApp{}, Command<M>::none()}; }
    std::string title() const { return "Korvale"; }
    Command<M> update(M message) {
        updates.push_back(message);
        return command_for(message);
    }
    Element<M> view() {
        ++views;
        return toolkit::widget::button<M>(button, toolkit::widget::text<M>("Press"))
            .on_press(M("pressed"));
    }
};
static_assert(toolkit::Application<TestApp>);

// The cycle with a real pool; the loop's part (taking posted messages off the proxy) is played by
// `deliver`.
struct Harness {
    // The pool and the proxy stand before the cycle because its initialiser uses both, and members
    // are built in the order of declaration.
    toolkit::ThreadPool pool = *toolkit::ThreadPool::create(4);
    Latch posted{0};
    // Raised by the proxy's callback when a worker posts, while the test's thread reads it, hence
    // atomic.
    std::atomic<int> wakeups = 0;
    std::shared_ptr<toolkit::Proxy<M>> proxy =
        std::make_shared<toolkit::Proxy<M>>([this] { ++wakeups; });
    Cycle<TestApp> cycle{TestApp{},
                         toolkit::Runtime<M>(pool, proxy),
                         std::make_shared<toolkit::FixedWidthMeasurer>(),
                         17.0F,
                         {400, 300}};

    // Waits until `count` messages were posted, then hands them to the cycle.
    void deliver(int count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (wakeups < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        // Too many messages fail here as well as too few. The loop below is reached only with the
        // right count, so each take() has a message to give.
        ASSERT_EQ(wakeups, count);
        for (int i = 0; i < count; ++i) {
            cycle.post(*proxy->take());
        }
        // Lets the next call count from zero again.
        wakeups -= count;
    }
    void click_button() {
        // The button is the root of the view, so the centre of the layout lies on it. The press
        // and the release carry no position and apply where the last move went.
        const auto center = cycle.layout().bounds.center();
        cycle.push(Event::moved(center));
        cycle.push(Event::pressed());
        cycle.push(Event::released());
    }
};

TEST(Cycle, BuildsTheFirstViewAndDoesNothingForAnEmptyBatch) {
    Harness h;
    EXPECT_EQ(h.cycle.app().views, 1);
    EXPECT_EQ(h.cycle.title(), "Korvale");
    EXPECT_FALSE(h.cycle.end_batch());
    // Moving over the window emits nothing: no update and no view.
    h.cycle.push(Event::moved({5, 5}));
    // The event alone makes this a batch with work in it, though nothing reaches update().
    EXPECT_TRUE(h.cycle.end_batch());
    EXPECT_EQ(h.cycle.app().views, 1);
    EXPECT_TRUE(h.cycle.app().updates.empty());
}

TEST(Cycle, CommandMessagesComeBeforeWidgetMessagesAndTheViewIsBuiltOncePerBatch) {
    Harness h;
    h.cycle.post("first");
    h.click_button();
    h.cycle.post("second");
    EXPECT_TRUE(h.cycle.end_batch());
    // The click came between the two posts, yet its message is handled last. Two views are the one
    // built at the start and a single one for all three updates.
    EXPECT_THAT(h.cycle.app().updates, ElementsAre("first", "second", "pressed"));
    EXPECT_EQ(h.cycle.app().views, 2);
}

TEST(Cycle, EachCommandIsOnThePoolBeforeTheNextUpdate) {
    Harness h;
    Latch started(1);
    bool seen_started = false;
    h.cycle.app().command_for = [&](const M& message) {
        if (message == "one") {
            return Command<M>::perform([&] {
                started.arrive();
                return M("one done");
            });
        }
        if (message == "two") {
            // Holds up the update of "two" until the future of "one" has begun. Were commands kept
            // back until the batch ended, this would time out and give false.
            seen_started = started.wait();
        }
        return Command<M>::none();
    };
    h.cycle.post("one");
    h.cycle.post("two");
    h.cycle.end_batch();
    EXPECT_TRUE(seen_started);
    h.deliver(1);
    h.cycle.end_batch();
    EXPECT_THAT(h.cycle.app().updates, ElementsAre("one", "two", "one done"));
}

TEST(Cycle, TheFuturesOfABatchRunConcurrently) {
    Harness h;
    Latch both(2);
    h.cycle.app().command_for = [&](const M& message) {
        if (message != "scan") {
            return Command<M>::none();
        }
        // Each future waits for the other: only concurrent workers finish them.
        const auto future = [&](M name) {
            return [&both, name] {
                both.arrive();
                return both.wait() ? name : M("timed out");
            };
        };
        return Command<M>::batch(
            {Command<M>::perform(future("a")), Command<M>::perform(future("b"))});
    };
    h.cycle.post("scan");
    h.cycle.end_batch();
    h.deliver(2);
    h.cycle.end_batch();
    // Checked first because begin() + 1 below needs an element to step over. The workers finish in
    // no fixed order, so the rest is compared without one.
    ASSERT_EQ(h.cycle.app().updates.size(), 3U);
    EXPECT_THAT(std::vector<M>(h.cycle.app().updates.begin() + 1, h.cycle.app().updates.end()),
                testing::UnorderedElementsAre("a", "b"));
}

TEST(Cycle, AClosedProxyDropsLateMessages) {
    Harness h;
    Latch release(1);
    h.cycle.app().command_for = [&](const M&) {
        return Command<M>::perform([&] {
            // Keeps the worker busy until the proxy is closed, so that its result comes too late.
            release.wait();
            return M("late");
        });
    };
    h.cycle.post("action");
    h.cycle.end_batch();
    h.proxy->close();
    release.arrive();
    // Nothing signals a dropped message, so the worker is simply given a moment to finish.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(h.wakeups, 0);
    EXPECT_FALSE(h.proxy->take());
}

TEST(Command, BatchFlattensAndMapWrapsEveryFuture) {
    auto command =
        Command<int>::batch({Command<int>::perform([] { return 1; }), Command<int>::none(),
                             Command<int>::perform([] { return 2; })});
    // none() adds no future, so the batch of three yields two, still in their order.
    auto mapped = std::move(command).map([](int value) { return fmt::format("m{}", value); });
    std::vector<M> results;
    for (auto& future : std::move(mapped).into_futures()) {
        results.push_back(future());
    }
    EXPECT_THAT(results, ElementsAre("m1", "m2"));
    EXPECT_TRUE(Command<int>::none().is_none());
}

TEST(ThreadPool, HasOneWorkerPerLogicalProcessorAndOneWhenTheSystemSaysNone) {
    // Zero is what the standard library reports when it cannot tell the number of processors; one
    // worker is then the least that can run anything.
    EXPECT_EQ(toolkit::ThreadPool::worker_count(0), 1U);
    EXPECT_EQ(toolkit::ThreadPool::worker_count(8), 8U);
    EXPECT_EQ(toolkit::ThreadPool::create(3)->workers(), 3U);
}

TEST(ThreadPool, AFutureThatThrowsPostsNothingAndTheWorkerGoesOn) {
    Harness h;
    h.cycle.app().command_for = [](const M& message) {
        if (message == "boom") {
            return Command<M>::batch(
                {Command<M>::perform([]() -> M { throw std::runtime_error("x"); }),
                 Command<M>::perform([] { return M("fine"); })});
        }
        return Command<M>::none();
    };
    h.cycle.post("boom");
    h.cycle.end_batch();
    // Two futures were started but one message is expected, as the one that throws has no result
    // to post.
    h.deliver(1);
    h.cycle.end_batch();
    EXPECT_THAT(h.cycle.app().updates, ElementsAre("boom", "fine"));
}

} // namespace
