#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovika::demo {

/// A fixed set of threads that run posted jobs in order. Threads of a pool with a
/// niceness above 0 run at a lower priority, so their work (password hashing) never
/// starves cheap requests of the CPU.
class WorkerPool {
public:
    WorkerPool(std::size_t threads, int niceness);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);
    /// Drops the jobs not started yet and waits for the running ones.
    void stop();

private:
    void run(int niceness);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tovika::demo
