// The default controls of the desktop devices.
#include "platform/input/device_map.hpp"

#include <cmath>

namespace dm {

DeviceSettings defaultDeviceSettings() {
    using C = Control;
    using F = Feeds;
    DeviceSettings s;
    s.bindings = {
        // Body, keyboard and mouse.
        {C::Key, "W", F::Axis, "Vertical", 1},
        {C::Key, "S", F::Axis, "Vertical", -1},
        {C::Key, "Up", F::Axis, "Vertical", 1},
        {C::Key, "Down", F::Axis, "Vertical", -1},
        {C::Key, "D", F::Axis, "Horizontal", 1},
        {C::Key, "A", F::Axis, "Horizontal", -1},
        {C::Key, "Right", F::Axis, "Horizontal", 1},
        {C::Key, "Left", F::Axis, "Horizontal", -1},
        {C::Key, "Space", F::Button, "Jump"},
        {C::Mouse, "Left", F::Button, "Fire1"},
        {C::Key, "Left Ctrl", F::Button, "Fire1"},
        {C::Mouse, "Right", F::Button, "Fire2"},
        {C::Key, "Q", F::Button, "Fire2"},
        {C::Key, "Tab", F::Button, "Fire2"},
        // Body, gamepad (stick up reads negative in SDL, forward is positive here).
        {C::PadAxis, "leftx", F::Axis, "Horizontal", 1},
        {C::PadAxis, "lefty", F::Axis, "Vertical", -1},
        {C::PadButton, "a", F::Button, "Jump"},
        {C::PadAxis, "righttrigger", F::Button, "Fire1"},
        {C::PadButton, "y", F::Button, "Fire2"},
        {C::PadButton, "rightshoulder", F::Button, "Fire2"},
        // Head, gamepad: stick down looks down, as positive pitch does.
        {C::PadAxis, "rightx", F::HeadYaw, "", 1},
        {C::PadAxis, "righty", F::HeadPitch, "", 1},
        // Window.
        {C::Key, "Escape", F::Command, "pause"},
        {C::PadButton, "start", F::Command, "pause"},
        {C::Key, "R", F::Command, "recenter"},
        {C::PadButton, "back", F::Command, "recenter"},
        {C::Key, "F11", F::Command, "fullscreen"},
        {C::Key, "F12", F::Command, "screenshot"},
        // On the pause panel, pressing presses the button under the gaze at once.
        {C::Mouse, "Left", F::Command, "confirm"},
        {C::Key, "Return", F::Command, "confirm"},
        {C::PadButton, "a", F::Command, "confirm"},
    };
    return s;
}

float applyDeadZone(float value, float deadZone) {
    float magnitude = std::fabs(value);
    if (magnitude <= deadZone || deadZone >= 1) return 0;
    float scaled = std::fmin((magnitude - deadZone) / (1 - deadZone), 1.0f);
    return std::copysign(scaled, value);
}

}  // namespace dm
