// A person at the window: keyboard, mouse and gamepads for the game, the sound
// device, and the keys every player expects, plugged into the desktop loop.
#pragma once

#include "app/desktop/desktop_controls.hpp"
#include "app/desktop/desktop_loop.hpp"
#include "platform/input/sdl_devices.hpp"

#include <filesystem>
#include <iosfwd>

namespace dm {

class PrefStore;
class World;

class DesktopPlayer {
public:
    // `drivesInput`: false when an input script or the bot plays instead; the keys
    // for pause, recenter, fullscreen and screenshot work either way.
    DesktopPlayer(World& world, PrefStore& store, const std::filesystem::path& contentDir, bool drivesInput,
                  std::ostream& err);

    // Sets the loop's event, per-frame and window hooks.
    void attach(desktop::DesktopHooks& hooks);

    SdlDevices& devices() { return devices_; }
    DesktopControls& controls() { return controls_; }

private:
    bool drivesInput_;
    SdlDevices devices_;
    desktop::WindowRequests requests_;
    DesktopControls controls_;
};

}  // namespace dm
