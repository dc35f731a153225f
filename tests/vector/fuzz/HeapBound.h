#pragma once
// Holds each fuzz input to the memory a hostile document may take: the heap allocated while
// one input runs, beyond what was live when it started, may not pass kInputHeapBound.
// Past it the target stops with the input as a finding, whatever the process's RSS: the
// RSS limit alone sees the sanitizers' own holdings and the peak of the whole run, so an
// input over the bound passed unseen, or was blamed on a later one.
#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace tvfuzz {

inline constexpr std::size_t kInputHeapBound = std::size_t(300) << 20;

inline std::atomic<long long> heapLive{0};
inline std::atomic<long long> heapStart{0};
inline std::atomic<bool> heapWatching{false};

inline void onMalloc(const volatile void*, std::size_t size) {
    const long long live = heapLive.fetch_add((long long)size, std::memory_order_relaxed) + (long long)size;
    if (heapWatching.load(std::memory_order_relaxed) &&
        live - heapStart.load(std::memory_order_relaxed) > (long long)kInputHeapBound) {
        heapWatching = false;
        std::fprintf(stderr, "==fuzz== this input took more than %zu MB of heap\n", kInputHeapBound >> 20);
        std::abort(); // the fuzzer's crash handler writes the input out
    }
}

inline void onFree(const volatile void* p) {
    // Memory allocated before the hooks were installed is freed too, so the live total
    // may go below zero; only its growth within an input matters.
    heapLive.fetch_sub((long long)__sanitizer_get_allocated_size(const_cast<const void*>(p)),
                       std::memory_order_relaxed);
}

/// Marks one input's run: a target's first statement.
class InputHeap {
public:
    InputHeap() {
        // Allocations before the first input are not counted, which only makes the live
        // total lower than the truth: the bound is on growth during an input.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        (void)installed;
        heapStart = heapLive.load();
        heapWatching = true;
    }
    ~InputHeap() { heapWatching = false; }
};

} // namespace tvfuzz
