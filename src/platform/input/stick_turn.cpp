// StickTurn: smooth turning scales with the stick and the frame, snap turning
// counts pushes.
#include "platform/input/stick_turn.hpp"

#include "platform/settings/player_settings.hpp"

#include <cmath>

namespace dm {

float StickTurn::yaw(float axis, float dt, const PlayerSettingValues& settings) {
    const float push = std::abs(axis);
    if (settings.turnMode == 0) {
        armed_ = true;
        return axis * settings.turnSpeed * settings.stickSensitivity * dt;
    }
    if (push < kSnapRelease) armed_ = true;
    if (!armed_ || push < kSnapPush) return 0;
    armed_ = false;
    return axis > 0 ? static_cast<float>(settings.snapStep) : -static_cast<float>(settings.snapStep);
}

Quat withoutRoll(Quat pose) {
    Vec3 look = pose * vec::forward;
    // Straight up or down has no heading to keep; the pose is left alone there.
    if (std::abs(look.y) > 0.9999f) return pose;
    return lookRotation(look, vec::up);
}

}  // namespace dm
