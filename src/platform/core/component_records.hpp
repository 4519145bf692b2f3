// What the world keeps about each component apart from the component itself: its
// handle, the callbacks it overrides and its places in the tick lists. The frame
// loop never reads these, so they stay out of the component, whose own memory is
// then little more than its class's fields (most ticks touch one small block).
#pragma once

#include "platform/core/handle.hpp"

#include <cstdint>
#include <vector>

namespace dm {

struct TickRuns;

struct ComponentRecord {
    Handle handle;
    std::uint32_t phases = 0;
    std::int32_t slot[3] = {-1, -1, -1};  // index in each tick list, -1 when not listed
    const TickRuns* runs = nullptr;       // its class's direct tick runs; null: virtual calls
};

// One process-wide table, like the handle table; single-threaded, like the game.
class ComponentRecords {
public:
    // Indices fit the bits a component keeps for them; this one names no record.
    static constexpr std::uint32_t kBits = 26;
    static constexpr std::uint32_t kNone = (1u << kBits) - 1;

    std::uint32_t add(Handle handle, std::uint32_t phases, const TickRuns* runs);
    void remove(std::uint32_t index);
    ComponentRecord& operator[](std::uint32_t index) { return records_[index]; }
    const ComponentRecord& operator[](std::uint32_t index) const { return records_[index]; }
    std::size_t liveCount() const { return records_.size() - free_.size(); }

private:
    std::vector<ComponentRecord> records_;
    std::vector<std::uint32_t> free_;
};

inline ComponentRecords gComponentRecords;

}  // namespace dm
