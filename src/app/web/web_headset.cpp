#include "app/web/web_headset.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <utility>

extern "C" void dm_web_offer_headset();  // web/headset_library.js

namespace dm::web {

namespace {

HeadsetHooks hooks;

// What the page writes before each frame: the orientation (x, y, z, w), then per eye
// its offset (3), projection (16, column-major) and viewport (x, y, width, height).
constexpr int kEyeFloats = 3 + 16 + 4;
float frameData[4 + 2 * kEyeFloats];

HeadsetEye eyeAt(const float* at) {
    HeadsetEye eye;
    eye.offset = offsetFromXr(Vec3{at[0], at[1], at[2]});
    eye.projection = projectionFromXr(at + 3);
    eye.x = static_cast<int>(at[19]);
    eye.y = static_cast<int>(at[20]);
    eye.width = static_cast<int>(at[21]);
    eye.height = static_cast<int>(at[22]);
    return eye;
}

}  // namespace

void offerHeadset(HeadsetHooks h) {
    hooks = std::move(h);
    dm_web_offer_headset();
}

Quat headFromXr(float x, float y, float z, float w) { return glm::normalize(Quat{w, -x, -y, z}); }

Vec3 offsetFromXr(Vec3 v) { return {v.x, v.y, -v.z}; }

Mat4 projectionFromXr(const float* columnMajor) {
    Mat4 m;
    std::memcpy(&m[0][0], columnMajor, sizeof m);
    m[2] = -m[2];  // the view's depth axis points the other way
    return m;
}

}  // namespace dm::web

using dm::web::hooks;

extern "C" {

EMSCRIPTEN_KEEPALIVE float* dm_web_headset_buffer() { return dm::web::frameData; }

EMSCRIPTEN_KEEPALIVE void dm_web_headset_began() {
    if (hooks.began) hooks.began();
}

EMSCRIPTEN_KEEPALIVE void dm_web_headset_frame(int views, unsigned framebuffer, int width, int height) {
    const float* d = dm::web::frameData;
    dm::web::HeadsetFrame frame;
    frame.head = dm::web::headFromXr(d[0], d[1], d[2], d[3]);
    for (int i = 0; i < std::clamp(views, 0, 2); ++i) frame.eyes.push_back(dm::web::eyeAt(d + 4 + i * dm::web::kEyeFloats));
    frame.framebuffer = framebuffer;
    frame.width = width;
    frame.height = height;
    if (hooks.frame && !frame.eyes.empty()) hooks.frame(frame);
}

EMSCRIPTEN_KEEPALIVE void dm_web_headset_ended() {
    if (hooks.ended) hooks.ended();
}

EMSCRIPTEN_KEEPALIVE void dm_web_headset_select() {
    if (hooks.select) hooks.select();
}

}  // extern "C"
