// Turning the head so that the character points where the bot wants. The character
// turns toward a far point ahead of the head camera, which rides behind it, so the
// head's direction and the body's differ by a parallax the bot cannot know in
// advance: it looks straight at the point, then corrects by what it sees the body do.
#pragma once

#include "platform/core/transform.hpp"

namespace dm::bot {

class HeadAim {
public:
    void reset();
    // The world rotation for the head camera at `headPosition` so that `body` ends up
    // pointing from `origin` at `point`.
    Quat toward(Vec3 headPosition, Vec3 point, Vec3 origin, const Transform& body);
    // How far, in degrees, the body's aim is off the line from `origin` to `point`.
    static float error(Vec3 point, Vec3 origin, const Transform& body);

private:
    float yawFix_ = 0;
    float pitchFix_ = 0;
};

}  // namespace dm::bot
