// deviceSettingsFor: each player setting changes the part of the device table it
// is about, and nothing else, so the defaults give back the table unchanged.
#include "platform/input/player_controls.hpp"

#include <algorithm>
#include <array>

namespace dm {

namespace {

// SDL's key names for the keys past the letters and digits, in Key's order.
constexpr std::array<std::string_view, 11> kNamedKeys = {"Space",      "Return",      "Escape", "Tab",
                                                         "Left Shift", "Right Shift", "Left Ctrl", "Up",
                                                         "Down",       "Left",        "Right"};
static_assert(static_cast<int>(Key::Space) + kNamedKeys.size() == static_cast<std::size_t>(Key::Count));

constexpr std::array<std::string_view, 12> kPadControls = {"a",         "b",          "x",    "y",
                                                           "leftshoulder", "rightshoulder", "back", "start",
                                                           "leftstick", "rightstick", "lefttrigger", "righttrigger"};
static_assert(kPadControls.size() == static_cast<std::size_t>(PadButton::Count));

bool isTrigger(PadButton pad) { return pad == PadButton::LeftTrigger || pad == PadButton::RightTrigger; }

// The sticks trade places: each left stick axis becomes the right one and back.
void swapSticks(DeviceSettings& d) {
    for (Binding& b : d.bindings) {
        if (b.control != Control::PadAxis) continue;
        if (b.name.starts_with("left") && !b.name.ends_with("trigger")) b.name.replace(0, 4, "right");
        else if (b.name.starts_with("right") && !b.name.ends_with("trigger")) b.name.replace(0, 5, "left");
    }
}

bool isPadControl(const Binding& b) {
    return b.control == Control::PadButton || (b.control == Control::PadAxis && b.feeds == Feeds::Button);
}

// The named button's own controls of one family go, and the new one arrives; a
// control another name had is taken from it too.
void remap(DeviceSettings& d, const std::string& button, bool pad, const Binding* replacement) {
    std::erase_if(d.bindings, [&](const Binding& b) {
        if (b.feeds != Feeds::Button) return false;
        const bool family = pad ? isPadControl(b) : b.control == Control::Key;
        if (!family) return false;
        return b.target == button || (replacement && b.control == replacement->control && b.name == replacement->name);
    });
    if (replacement) d.bindings.push_back(*replacement);
}

void applyRemaps(DeviceSettings& d, const PlayerSettingValues& player) {
    const PlayerSettingValues defaults;
    for (std::size_t i = 0; i < boundButtons().size(); ++i) {
        const std::string button(boundButtons()[i]);
        if (int key = player.buttonKey[i]; key != defaults.buttonKey[i]) {
            Binding b{Control::Key, std::string(deviceKeyName(static_cast<Key>(key < 0 ? 0 : key))), Feeds::Button,
                      button};
            remap(d, button, false, key < 0 ? nullptr : &b);
        }
        if (int pad = player.buttonPad[i]; pad != defaults.buttonPad[i]) {
            Binding b = padBinding(static_cast<PadButton>(pad < 0 ? 0 : pad), button);
            remap(d, button, true, pad < 0 ? nullptr : &b);
        }
    }
}

}  // namespace

std::string_view deviceKeyName(Key key) {
    const int k = static_cast<int>(key);
    if (k < static_cast<int>(Key::Space)) return keyName(key);  // letters and digits read the same
    return kNamedKeys[static_cast<std::size_t>(k - static_cast<int>(Key::Space))];
}

Binding padBinding(PadButton pad, std::string target) {
    const std::string name(kPadControls[static_cast<std::size_t>(pad)]);
    return {isTrigger(pad) ? Control::PadAxis : Control::PadButton, name, Feeds::Button, std::move(target)};
}

DeviceSettings deviceSettingsFor(const PlayerSettingValues& player, DeviceSettings base) {
    DeviceSettings d = std::move(base);
    const PlayerSettingValues defaults;
    d.invertPitch = player.invertPitch;
    d.mouseDegreesPerPixel *= player.mouseSensitivity;
    d.mouseAxisPerPixel *= player.mouseSensitivity;
    d.stickDegreesPerSecond *= player.turnSpeed / defaults.turnSpeed * player.stickSensitivity;
    d.snapTurnDegrees = player.turnMode == 1 ? static_cast<float>(player.snapStep) : 0;
    if (player.leftHanded) swapSticks(d);
    applyRemaps(d, player);
    return d;
}

}  // namespace dm
