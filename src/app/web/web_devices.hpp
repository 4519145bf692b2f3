// The phone's devices in the browser: the head from the orientation sensor (or a
// touch drag where there is none), the viewer's button as a screen tap, and a
// Bluetooth gamepad through the Gamepad API, mapped like the desktop gamepad.
#pragma once

#include "platform/core/math.hpp"
#include "platform/input/input.hpp"

#include <optional>

namespace dm::web {

// The head pose of a phone held in landscape, from the sensor's angles in degrees
// (alpha about the screen's normal, beta about its long edge, gamma about its short
// edge) and the screen's orientation angle, in the game's frame (+Z forward, +Y up).
Quat headFromOrientation(double alpha, double beta, double gamma, double screenAngle);

// Turns `pose` so that it looks along the game's forward, keeping its pitch: the
// recentered pose is inverse(recenterTurn(pose)) * pose.
Quat recenterTurn(Quat pose);

class WebDevices : public InputBackend {
public:
    // Installs the browser's callbacks on the page's canvas.
    WebDevices();
    void poll(Input& input, double realTime) override;

    // What the callbacks report.
    void orientation(double alpha, double beta, double gamma);
    void drag(float dx, float dy);  // pixels
    void tap(double realTime);
    void recenter() { recenterPending_ = true; }
    // While a headset session lasts its viewer's orientation is the head, in place of
    // the phone's sensor; nullopt hands the head back to the sensor.
    void setHeadsetHead(std::optional<Quat> head) { headsetHead_ = head; }

private:
    void pollGamepad(Input& input);
    Quat rawHead() const;

    bool haveSensor_ = false;
    Quat sensorHead_ = identityQuat;
    std::optional<Quat> headsetHead_;
    float dragYaw_ = 0, dragPitch_ = 0;  // degrees
    Quat center_ = identityQuat;
    bool recenterPending_ = false;
    int pendingTaps_ = 0;
    double lastTap_ = -1;
    bool tapHeld_ = false;
};

}  // namespace dm::web
