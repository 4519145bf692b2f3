// The walking step both player controllers take each physics step: the change from
// the current velocity toward the target, each horizontal axis held within
// ±maxChange and nothing vertical (gravity and jumps see to that).
#pragma once

#include "platform/core/math.hpp"

#include <algorithm>

namespace dm {

inline Vec3 clampedVelocityChange(Vec3 target, Vec3 current, float maxChange) {
    Vec3 change = target - current;
    return {std::clamp(change.x, -maxChange, maxChange), 0, std::clamp(change.z, -maxChange, maxChange)};
}

}  // namespace dm
