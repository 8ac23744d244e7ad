/*
 * Runs tasks on detached threads that take them from one locked queue. Each thread holds its own
 * reference to the shared state, so the mutex and queue outlive the ThreadPool while a task is
 * still running. spawn adds a task and wakes one worker; the destructor raises the stop flag and
 * wakes them all.
 */
#include "gui/toolkit/thread_pool.hpp"

#include "gui/toolkit/log.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace toolkit {

struct ThreadPool::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    unsigned workers = 0;
};

namespace {

void work(const std::shared_ptr<ThreadPool::Shared>& shared);

} // namespace

unsigned ThreadPool::worker_count(unsigned logical_processors) {
    return logical_processors == 0 ? 1 : logical_processors;
}

ThreadPool::ThreadPool(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
ThreadPool::ThreadPool(ThreadPool&&) noexcept = default;
ThreadPool& ThreadPool::operator=(ThreadPool&&) noexcept = default;

tl::expected<ThreadPool, std::string> ThreadPool::create(unsigned workers) {
    auto shared = std::make_shared<Shared>();
    ThreadPool pool(shared);
    for (unsigned i = 0; i < workers; ++i) {
        try {
            std::thread([shared] { work(shared); }).detach();
            ++shared->workers;
        } catch (const std::system_error& error) {
            // Returning destroys the local pool, which stops the workers already running: if the
            // third of four fails, the first two are told to exit.
            return tl::unexpected(std::string(error.what()));
        }
    }
    return pool;
}

ThreadPool::~ThreadPool() {
    // A moved-from pool has no shared state and nothing to stop.
    if (!shared_) {
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->queue.clear();
    }
    shared_->wake.notify_all();
}

void ThreadPool::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back(std::move(task));
    }
    shared_->wake.notify_one();
}

unsigned ThreadPool::workers() const {
    return shared_->workers;
}

namespace {

void work(const std::shared_ptr<ThreadPool::Shared>& shared) {
    while (true) {
        // Declared inside the loop so that a finished task and its captures are released before
        // the next wait.
        std::function<void()> task;
        {
            std::unique_lock lock(shared->mutex);
            // The condition is checked under the lock, so neither a spurious wake-up nor a
            // notification sent while this worker was busy causes trouble.
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping) {
                return;
            }
            task = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        // Runs with the lock released, so other workers can go on; an exception leaving the thread
        // would end the whole program.
        try {
            task();
        } catch (const std::exception& error) {
            log::write(log::Level::Error, "a command stopped without a message: {}", error.what());
        } catch (...) {
            log::write(log::Level::Error, "a command stopped without a message");
        }
    }
}

} // namespace

} // namespace toolkit
