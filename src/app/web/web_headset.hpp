// A WebXR immersive session where the browser offers one. The page's side of it
// (web/headset_library.js) starts the session on a tap and hands each of its frames
// here; the session's frames then drive the game in place of the page's.
#pragma once

#include "platform/core/math.hpp"
#include "platform/render/eye_views.hpp"

#include <functional>
#include <vector>

namespace dm::web {

// One frame of the session, in the game's axes.
struct HeadsetFrame {
    Quat head = identityQuat;       // the viewer's orientation
    std::vector<HeadsetEye> eyes;   // at most two
    unsigned framebuffer = 0;       // the session layer's, as a GL name (0: the canvas)
    int width = 0, height = 0;      // of that framebuffer
};

struct HeadsetHooks {
    std::function<void()> began;  // the session's frames take over from here on
    std::function<void(const HeadsetFrame&)> frame;
    std::function<void()> ended;   // the page's own loop is due again
    std::function<void()> select;  // the viewer's button, which the session takes from the screen
};

// Makes Module.duskmere.enterVR where the browser has an immersive VR session.
void offerHeadset(HeadsetHooks hooks);

// WebXR is right-handed with -Z ahead; the game is left-handed with +Z ahead, so
// depth flips on the way in.
Quat headFromXr(float x, float y, float z, float w);
Vec3 offsetFromXr(Vec3 v);
Mat4 projectionFromXr(const float* columnMajor);

}  // namespace dm::web
