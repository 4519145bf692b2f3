// Turning the view by a stick, the way the player chose: smoothly at a speed, or in
// snap steps that fire once per push, which many players find easier on the stomach.
#pragma once

#include "platform/core/math.hpp"

namespace dm {

struct PlayerSettingValues;

class StickTurn {
public:
    // A snap fires when the stick is pushed past this, and re-arms once it is back
    // inside the release zone, so holding the stick over gives one step.
    static constexpr float kSnapPush = 0.7f;
    static constexpr float kSnapRelease = 0.3f;

    // Degrees to turn this frame (positive: to the right) for a stick value -1..1.
    float yaw(float axis, float dt, const PlayerSettingValues& settings);
    void reset() { armed_ = true; }

private:
    bool armed_ = true;
};

// The head pose with its roll taken out: yaw and pitch kept, the horizon level.
Quat withoutRoll(Quat pose);

}  // namespace dm
