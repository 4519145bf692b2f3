// What the desktop devices feed: one table from keys, mouse buttons and gamepad
// controls to the game's named buttons and axes, head turning and window commands,
// with the turning and dead-zone numbers. A settings layer may change any of it
// while the game runs; the devices read it afresh at every event.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dm {

enum class Control {
    Key,        // a keyboard key by SDL's key name: "W", "Left Ctrl", "Space", "F11"
    Mouse,      // a mouse button: "Left", "Middle", "Right"
    PadButton,  // a gamepad button by SDL's game controller name: "a", "y", "back"
    PadAxis,    // a gamepad stick axis or trigger: "leftx", "lefty", "rightx", "righttrigger"
};

enum class Feeds {
    Button,     // a named button, held while the control is down (a trigger: past the threshold)
    Axis,       // a named axis: a key or button adds `scale` while held; a pad axis adds value * scale
    HeadYaw,    // a pad axis turning the head at the stick rate, times `scale`
    HeadPitch,
    Command,    // a window command: "pause", "recenter", "fullscreen", "screenshot", "confirm"
};

struct Binding {
    Control control;
    std::string name;    // the control's name, compared without regard to case
    Feeds feeds;
    std::string target;  // button, axis or command name; empty for head turning
    float scale = 1;
};

struct DeviceSettings {
    std::vector<Binding> bindings;
    float mouseDegreesPerPixel = 0.15f;  // head turn per pixel of relative mouse motion
    float mouseAxisPerPixel = 0.1f;      // "Mouse X" / "Mouse Y" per pixel, as the legacy controllers expect
    float stickDegreesPerSecond = 120;   // head turn at full right stick
    float snapTurnDegrees = 0;           // above 0: the stick turns the yaw in steps of this instead
    bool invertPitch = false;            // mouse up looks down
    float pitchLimit = 85;               // degrees either way; yaw is unlimited
    float stickDeadZone = 0.2f;          // fraction of full travel that reads as zero
    float triggerThreshold = 0.5f;       // fraction of full travel that holds a trigger's button
    float rumbleStrength = 0.6f;         // 0..1, when the player is hurt
    float rumbleSeconds = 0.2f;
};

// The controls a fresh install has; docs/controls.md lists the same table.
DeviceSettings defaultDeviceSettings();

// A stick or trigger value in -1..1 with the dead zone cut out and the rest
// rescaled, so the smallest push past the dead zone starts from zero.
float applyDeadZone(float value, float deadZone);

}  // namespace dm
