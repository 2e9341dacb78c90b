/*
 * Replaces the global operator new and delete so that heap requests made through them are tallied.
 * The new forms funnel into two helpers that bump one shared atomic counter, optionally print a
 * call stack, then take memory from the C heap. Callers read the counter before and after a
 * stretch of work and subtract; direct malloc calls are not counted.
 */
#include "bench/common/alloc_counter.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<std::uint64_t> g_allocations{0};

std::atomic<int> g_trace{0};
// Keeps an operator new reached while a stack is being printed from starting another trace on the
// same thread.
thread_local bool t_inTrace = false;
void Trace() {
    if (g_trace.load(std::memory_order_relaxed) <= 0 || t_inTrace) return;
    t_inTrace = true;
    g_trace.fetch_sub(1);
    void* frames[24];
    int n = backtrace(frames, 24);
    // Writes straight to stderr's descriptor, without building a malloc'd string array first.
    backtrace_symbols_fd(frames, n, 2);
    write(2, "----\n", 5);
    t_inTrace = false;
}

void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    // malloc(0) may return null, which would look like exhaustion here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment: size 40 at alignment 32 gives 71 / 32 * 32 = 64.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAlignedAlloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAlignedAlloc(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace fs::bench {
void TraceAllocations(int count) { g_trace.store(count); }
std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void PrintFigure(const char* name, double value) { std::printf("%s: %.6g\n", name, value); }
}  // namespace fs::bench
