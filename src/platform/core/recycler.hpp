// Small-block recycling: what comes and goes in play (shots and their objects,
// components, physics records and shapes, routine frames) takes the memory the
// last ones of its size left behind, so a steady fight does not touch the heap.
#pragma once

#include <cstddef>
#include <vector>

namespace dm::recycler {

// Blocks up to this size are kept by size class once given back; larger ones go
// straight to the heap. Every block is aligned for any standard type.
inline constexpr std::size_t kLargestKept = 2048;

void* take(std::size_t size);
void give(void* block, std::size_t size) noexcept;

// A standard allocator over the recycler, for containers that live and die with
// recycled objects.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace dm::recycler

namespace dm {
template <class T>
using RecycledVector = std::vector<T, recycler::Allocator<T>>;
}  // namespace dm
