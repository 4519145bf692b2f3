// Free lists by 16-byte size class, one set per thread. Blocks are never handed
// back to the heap while the program runs: play reaches a steady number of them.
#include "platform/core/recycler.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace dm::recycler {

namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestKept / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that it needs no destructor: blocks given back while statics
// are torn down still find their list.
struct Lists {
    FreeBlock* heads[kClasses];
};
thread_local Lists tLists{};

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - (size > 0 ? 1 : 0); }

// New blocks of a class come a slab at a time, in address order: objects of one
// kind made one after another (a scene's components of a type) lie side by side.
constexpr std::size_t kSlab = 16 * 1024;

void* carve(Lists& lists, std::size_t c) {
    const std::size_t block = (c + 1) * kGrain;
    const std::size_t count = std::max<std::size_t>(1, kSlab / block);
    // On a cache line: a block of 64 bytes or a divisor of it never straddles two.
    auto* slab = static_cast<unsigned char*>(::operator new(block * count, std::align_val_t{64}));
    for (std::size_t i = count; i-- > 1;) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
        b->next = lists.heads[c];
        lists.heads[c] = b;
    }
    return slab;
}
}  // namespace

// Under the address sanitizer every block is the heap's own, so that a use after
// removal is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

void* take(std::size_t size) {
    if (!kRecycle || size > kLargestKept) return ::operator new(size);
    Lists& lists = tLists;
    const std::size_t c = classOf(size);
    if (FreeBlock* b = lists.heads[c]) {
        lists.heads[c] = b->next;
        return b;
    }
    return carve(lists, c);
}

void give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kRecycle || size > kLargestKept) return ::operator delete(block);
    Lists& lists = tLists;
    const std::size_t c = classOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.heads[c];
    lists.heads[c] = b;
}

}  // namespace dm::recycler
