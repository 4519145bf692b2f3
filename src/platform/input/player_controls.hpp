// The player's control settings laid over the desktop devices' table: look speed
// and inversion, smooth or snap turning, swapped sticks and remapped buttons.
#pragma once

#include "platform/input/device_map.hpp"
#include "platform/settings/player_settings.hpp"

namespace dm {

// The devices' settings for these player settings, starting from `base`. A button
// the player has not remapped keeps every control the base gives it.
DeviceSettings deviceSettingsFor(const PlayerSettingValues& player,
                                 DeviceSettings base = defaultDeviceSettings());

// The name the device table uses for a key or a gamepad button.
std::string_view deviceKeyName(Key key);
Binding padBinding(PadButton pad, std::string target);

}  // namespace dm
