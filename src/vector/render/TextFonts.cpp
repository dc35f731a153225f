/*
 * Runs a preparer on first need, under one process-wide state. The preparer runs with the mutex
 * held, so it must not call ensure() or setPreparer() itself.
 */
#include "render/TextFonts.h"

#include <atomic>
#include <mutex>

namespace tv {

namespace {

struct State {
    std::mutex mutex;
    std::function<void()> prepare;
    std::atomic<bool> done{false};
};

State& state() {
    static State s;
    return s;
}

} // namespace

void TextFonts::setPreparer(std::function<void()> prepare) {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.prepare = std::move(prepare);
    // A new preparer makes the next ensure() run again.
    s.done = false;
}

void TextFonts::ensure() {
    State& s = state();
    // Every run asks; after the first time this is one load.
    if (s.done.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(s.mutex);
    // Another thread may have finished while this one waited for the lock.
    if (s.done) return;
    // If this throws, done stays false and the next call tries again.
    if (s.prepare) s.prepare();
    s.done.store(true, std::memory_order_release);
}

bool TextFonts::prepared() {
    return state().done.load(std::memory_order_acquire);
}

} // namespace tv
