#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tl/expected.hpp>

namespace toolkit {

// One shared queue, each idle worker taking the next task. Dropping the pool does not wait for
// the tasks that are running: they finish on their own threads, and queued ones never start.
class ThreadPool {
public:
    // One worker per logical processor; 1 when the system reports 0.
    static unsigned worker_count(unsigned logical_processors);

    // Fails with the system's error when a worker cannot be started.
    static tl::expected<ThreadPool, std::string> create(unsigned workers);

    ThreadPool(ThreadPool&&) noexcept;
    ThreadPool& operator=(ThreadPool&&) noexcept;
    ~ThreadPool();

    void spawn(std::function<void()> task);
    unsigned workers() const;

    struct Shared;

private:
    explicit ThreadPool(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;
};

} // namespace toolkit
