/*
 * Runs posted jobs on a fixed set of threads, started in order of posting. Threads sleep on a
 * condition variable until a job or a stop arrives.
 */
#include "WorkerPool.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tovika::demo {

WorkerPool::WorkerPool(std::size_t threads, int niceness) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this, niceness] { run(niceness); });
}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// Drops jobs still queued but waits for running ones, so a job must not call it: its thread would
// join itself. A second call finds nothing left to join.
void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

void WorkerPool::run(int niceness) {
#ifdef __linux__
    // On Linux a thread's niceness is its own; raising it needs no privilege.
    if (niceness > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), niceness);
#else
    (void)niceness;
#endif
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so a job may post another.
        job();
    }
}

} // namespace tovika::demo
