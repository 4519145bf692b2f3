// Turning by the stick in snap steps, which many players find easier on the stomach
// than a smooth turn; and a head pose with its roll taken out, for a level horizon.
#pragma once

#include "platform/core/math.hpp"

namespace dm {

class SnapTurn {
public:
    // A snap fires when the stick is pushed past this, and re-arms once it is back
    // inside the release zone, so holding the stick over gives one step.
    static constexpr float kPush = 0.7f;
    static constexpr float kRelease = 0.3f;

    // Degrees to turn now (positive: to the right) for a stick value -1..1.
    float yaw(float stick, float stepDegrees);

private:
    bool armed_ = true;
};

// Yaw and pitch kept, the roll gone.
Quat withoutRoll(Quat pose);

}  // namespace dm
