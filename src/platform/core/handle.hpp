// Generation-counted handles and the weak references built on them: a reference
// reads as empty once its target is removed, never dangling.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace dm {

class SceneObject;
class Component;

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live target
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Handle, Handle) = default;
};

// One process-wide table of live objects and components. Single-threaded, like the game.
class HandleTable {
public:
    Handle allocate(void* target);
    void release(Handle h);
    void* resolve(Handle h) const {
        if (h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    std::size_t liveCount() const { return slots_.size() - freeList_.size() - 1; }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_{Slot{}};  // slot 0 stays unused
    std::vector<std::uint32_t> freeList_;
};

inline HandleTable gHandles;

// Untyped reference: what content loading and copying write into.
struct RawRef {
    Handle handle;
};

// A weak reference to a scene object or a component of type T.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }

    T* get() const {
        void* p = gHandles.resolve(raw_.handle);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return static_cast<SceneObject*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset(T* target = nullptr) { raw_.handle = target ? target->handle() : Handle{}; }
    RawRef& raw() { return raw_; }
    const RawRef& raw() const { return raw_; }

private:
    RawRef raw_;
};

}  // namespace dm
