// The side table of component bookkeeping.
#include "platform/core/component_records.hpp"

#include <stdexcept>

namespace dm {

// Freed indices are reused first. The table may grow here, so a reference taken through operator[]
// does not outlive the next add.
std::uint32_t ComponentRecords::add(Handle handle, std::uint32_t phases, const TickRuns* runs) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // Stopping at kNone records makes 67108862 the last index handed out, leaving 67108863
        // free to mean "no record".
        if (records_.size() >= kNone) throw std::length_error("too many components alive at once");
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    records_[index] = ComponentRecord{handle, phases, {-1, -1, -1}, runs};
    return index;
}

void ComponentRecords::remove(std::uint32_t index) {
    records_[index] = ComponentRecord{};
    free_.push_back(index);
}

}  // namespace dm
