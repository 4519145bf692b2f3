// The table behind every weak reference.
#include "platform/core/handle.hpp"

#include <stdexcept>

namespace dm {

Handle HandleTable::allocate(void* target) {
    std::uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.target = target;
    // The count moves on at both allocate and release: a new slot's first handle has generation 1,
    // its release makes it 2 and its reuse 3, so old handles stop matching. Wrapping skips 0,
    // which marks an empty handle.
    if (++s.generation == 0) s.generation = 1;
    return {index, s.generation};
}

void HandleTable::release(Handle h) {
    if (!resolve(h)) throw std::logic_error("handle released twice or never allocated");
    Slot& s = slots_[h.index];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;
    freeList_.push_back(h.index);
}

}  // namespace dm
