// SnapTurn: one step per push of the stick.
#include "platform/input/snap_turn.hpp"

#include <cmath>

namespace dm {

float SnapTurn::yaw(float stick, float stepDegrees) {
    const float push = std::abs(stick);
    if (push < kRelease) armed_ = true;
    if (!armed_ || push < kPush) return 0;
    armed_ = false;
    return stick > 0 ? stepDegrees : -stepDegrees;
}

Quat withoutRoll(Quat pose) {
    Vec3 look = pose * vec::forward;
    // Straight up or down has no heading to keep; the pose is left alone there.
    if (std::abs(look.y) > 0.9999f) return pose;
    return lookRotation(look, vec::up);
}

}  // namespace dm
