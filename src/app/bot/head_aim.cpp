// The head-to-body aiming loop of the demo bot.
#include "app/bot/head_aim.hpp"

#include "app/bot/bot_view.hpp"

namespace dm::bot {

namespace {

// Share of the remaining error corrected each frame. The body answers a frame later
// (at the next physics step), and about one to one, so a gain well below 1 settles
// without swinging.
constexpr float kGain = 0.25f;
// The corrections stay bounded, so a body that does not follow the head (dead, or a
// scene without a far point) never spins the head around.
constexpr float kMaxYawFix = 60;
constexpr float kMaxPitchFix = 35;
constexpr float kMaxPitch = 80;

}  // namespace

void HeadAim::reset() { yawFix_ = pitchFix_ = 0; }

Quat HeadAim::toward(Vec3 headPosition, Vec3 point, Vec3 origin, const Transform& body) {
    Vec3 want = point - origin;
    Vec3 have = body.forward();
    yawFix_ = clamp(yawFix_ + kGain * deltaAngle(headingOf(have), headingOf(want)), -kMaxYawFix, kMaxYawFix);
    pitchFix_ = clamp(pitchFix_ + kGain * (pitchOf(want) - pitchOf(have)), -kMaxPitchFix, kMaxPitchFix);
    Vec3 direct = point - headPosition;
    return euler(clamp(pitchOf(direct) + pitchFix_, -kMaxPitch, kMaxPitch), headingOf(direct) + yawFix_, 0);
}

float HeadAim::error(Vec3 point, Vec3 origin, const Transform& body) { return angle(body.forward(), point - origin); }

}  // namespace dm::bot
