// Counts heap allocations in a benchmark program: include in exactly one .cpp.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace dm::bench {
// Deletes leave this unchanged, so callers subtract two readings to count a stretch.
inline std::atomic<long long> gAllocations{0};
}

[[gnu::noinline]] void* operator new(std::size_t n) {
    dm::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would end in the throw below, so a zero-byte request asks
    // for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Counted once, in the operator it forwards to.
void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// free needs no size, so it goes unused.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
