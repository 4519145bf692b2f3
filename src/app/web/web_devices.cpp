// Browser devices through emscripten's HTML5 API; the callbacks only record, poll
// hands it all to the game once a frame.
#include "app/web/web_devices.hpp"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace dm::web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kDoubleTap = 0.35;        // seconds between the taps of a double tap
constexpr float kDragDegreesPerPixel = 0.25f;
constexpr float kStickDegreesPerSecond = 120;
constexpr float kStickDeadZone = 0.15f;
constexpr float kPitchLimit = 85;

// The W3C standard gamepad layout.
enum PadButton { PadA = 0, PadY = 3, PadRightShoulder = 5, PadRightTrigger = 7 };
enum PadAxis { LeftX = 0, LeftY = 1, RightX = 2, RightY = 3 };

double now() { return emscripten_get_now() / 1000.0; }

float deadZone(double v) { return std::abs(v) < kStickDeadZone ? 0.0f : static_cast<float>(v); }

void setButton(Input& input, const char* name, bool down) {
    if (down && !input.getButton(name)) input.pressButton(name);
    if (!down && input.getButton(name)) input.releaseButton(name);
}

EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* user) {
    static_cast<WebDevices*>(user)->orientation(e->alpha, e->beta, e->gamma);
    return EM_FALSE;
}

// One finger: a drag turns the head where there is no sensor; a short touch that
// hardly moved is a tap.
struct TouchTrack {
    double start = 0;
    long x = 0, y = 0, lastX = 0, lastY = 0;
    bool moved = false;
};
TouchTrack touch;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* devices = static_cast<WebDevices*>(user);
    if (e->numTouches < 1) return EM_FALSE;
    const EmscriptenTouchPoint& p = e->touches[0];
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        touch = {now(), p.clientX, p.clientY, p.clientX, p.clientY, false};
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        devices->drag(static_cast<float>(p.clientX - touch.lastX), static_cast<float>(p.clientY - touch.lastY));
        touch.lastX = p.clientX;
        touch.lastY = p.clientY;
        if (std::abs(p.clientX - touch.x) + std::abs(p.clientY - touch.y) > 12) touch.moved = true;
    } else if (type == EMSCRIPTEN_EVENT_TOUCHEND && !touch.moved) {
        devices->tap(now());
    }
    return EM_TRUE;  // no emulated mouse events after a touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* devices = static_cast<WebDevices*>(user);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && (e->buttons & 1)) devices->drag(e->movementX, e->movementY);
    if (type == EMSCRIPTEN_EVENT_CLICK) devices->tap(now());
    return EM_FALSE;
}

}  // namespace

Quat headFromOrientation(double alpha, double beta, double gamma, double screenAngle) {
    const float d2r = 3.14159265f / 180.0f;
    // The sensor's frame is right-handed with -Z ahead of the camera once the phone
    // is turned to face the horizon: yaw (alpha), then pitch (beta), then roll (-gamma).
    Quat q = glm::angleAxis(static_cast<float>(alpha) * d2r, Vec3{0, 1, 0}) *
             glm::angleAxis(static_cast<float>(beta) * d2r, Vec3{1, 0, 0}) *
             glm::angleAxis(static_cast<float>(-gamma) * d2r, Vec3{0, 0, 1});
    q = q * glm::angleAxis(-90 * d2r, Vec3{1, 0, 0});  // the camera looks out of the back of the phone
    q = q * glm::angleAxis(static_cast<float>(-screenAngle) * d2r, Vec3{0, 0, 1});
    // Mirrored along Z into the game's frame, where +Z is ahead.
    return glm::normalize(Quat{q.w, -q.x, -q.y, q.z});
}

Quat recenterTurn(Quat pose) {
    Vec3 f = pose * Vec3{0, 0, 1};
    return glm::angleAxis(std::atan2(f.x, f.z), Vec3{0, 1, 0});
}

WebDevices::WebDevices() {
    emscripten_set_deviceorientation_callback(this, EM_TRUE, onOrientation);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_click_callback(kCanvas, this, EM_TRUE, onMouse);
}

void WebDevices::orientation(double alpha, double beta, double gamma) {
    // A browser with no sensor sends one event of nulls, which arrive here as zeros
    // (a phone lying face up): that is no reading, and the head stays level.
    if (alpha == 0 && beta == 0 && gamma == 0) return;
    EmscriptenOrientationChangeEvent screen{};
    double angle = emscripten_get_orientation_status(&screen) == EMSCRIPTEN_RESULT_SUCCESS ? screen.orientationAngle : 90;
    haveSensor_ = true;
    sensorHead_ = headFromOrientation(alpha, beta, gamma, angle);
}

void WebDevices::drag(float dx, float dy) {
    dragYaw_ += dx * kDragDegreesPerPixel;
    dragPitch_ = std::clamp(dragPitch_ + dy * kDragDegreesPerPixel, -kPitchLimit, kPitchLimit);
}

void WebDevices::tap(double realTime) {
    // The second tap of a double tap recenters instead of pressing again.
    if (lastTap_ >= 0 && realTime - lastTap_ < kDoubleTap) {
        recenterPending_ = true;
        lastTap_ = -1;
        return;
    }
    lastTap_ = realTime;
    ++pendingTaps_;
}

Quat WebDevices::rawHead() const {
    // The drag (and the right stick) turn on top of the sensor or headset: a yaw about the
    // world's up, a pitch about the head's own right.
    Quat turn = angleAxis(dragYaw_, Vec3{0, 1, 0});
    Quat pitch = angleAxis(dragPitch_, Vec3{1, 0, 0});
    const Quat tracked = headsetHead_ ? *headsetHead_ : haveSensor_ ? sensorHead_ : identityQuat;
    return turn * tracked * pitch;
}

void WebDevices::poll(Input& input, double) {
    pollGamepad(input);
    if (recenterPending_) {
        center_ = recenterTurn(rawHead());
        recenterPending_ = false;
    }
    input.setHeadPose(glm::normalize(glm::inverse(center_) * rawHead()));
    // The viewer's button: a tap held for one frame, as a mouse click is.
    if (tapHeld_) input.releaseMouse(0);
    tapHeld_ = pendingTaps_ > 0;
    if (tapHeld_) {
        input.pressMouse(0);
        --pendingTaps_;
    }
}

void WebDevices::pollGamepad(Input& input) {
    static double last = now();
    const double t = now();
    const float dt = static_cast<float>(std::clamp(t - last, 0.0, 0.1));
    last = t;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    EmscriptenGamepadEvent pad{};
    bool found = false;
    for (int i = 0, n = emscripten_get_num_gamepads(); i < n && !found; ++i)
        found = emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected;
    if (!found) return;
    auto axis = [&pad](int a) { return a < pad.numAxes ? deadZone(pad.axis[a]) : 0.0f; };
    auto button = [&pad](int b) { return b < pad.numButtons && pad.digitalButton[b]; };
    // Stick up reads negative in the browser too; forward is positive here.
    input.setAxis("Horizontal", axis(LeftX));
    input.setAxis("Vertical", -axis(LeftY));
    setButton(input, "Jump", button(PadA));
    setButton(input, "Fire1", PadRightTrigger < pad.numButtons && pad.analogButton[PadRightTrigger] > 0.5);
    setButton(input, "Fire2", button(PadY) || button(PadRightShoulder));
    dragYaw_ += axis(RightX) * kStickDegreesPerSecond * dt;
    dragPitch_ = std::clamp(dragPitch_ + axis(RightY) * kStickDegreesPerSecond * dt, -kPitchLimit, kPitchLimit);
}

}  // namespace dm::web
