// What the desktop program does with the keys every player expects and with the
// window's focus: pause (with the pause panel), recenter, fullscreen, screenshot.
// The desktop loop hands it every SDL event and calls beforeFrame once a frame.
#pragma once

#include "app/desktop/pause_panel.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

union SDL_Event;

namespace dm {

class PrefStore;
class SdlDevices;
class World;

// What the window does for the controls.
struct WindowHooks {
    std::function<void()> toggleFullscreen;
    // Writes the next drawn frame as a PNG there, and says where it went.
    std::function<void(const std::filesystem::path&)> requestScreenshot;
    // A line for the player (the terminal).
    std::function<void(const std::string&)> say;
};

// The user's pictures folder: XDG_PICTURES_DIR from the environment or from
// user-dirs.dirs in the config folder, else ~/Pictures; a relative or unset
// answer falls back to the next one.
std::filesystem::path picturesDirectory(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home);
std::filesystem::path picturesDirectory();
// A file name there that no earlier screenshot has taken: duskmere-<stamp>[-n].png.
std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::string& stamp);

class DesktopControls {
public:
    DesktopControls(World& world, SdlDevices& devices, PrefStore* store, WindowHooks hooks);

    // Every event of the window's queue: devices take theirs, focus is handled here.
    void handle(const SDL_Event& event);
    // Before each World::frame: acts on the keys pressed and works the pause panel.
    void beforeFrame(double realDelta);

    // Time stands still and every sound is held; progress is written down first.
    void pause();
    // Back to the time scale the game had, and its sound (a muted game stays muted).
    void resume();
    bool paused() const { return paused_; }
    PausePanel& panel() { return panel_; }

private:
    void command(const std::string& name);
    void choose(PauseChoice choice);
    void keepProgress();
    void screenshot();

    World& world_;
    SdlDevices& devices_;
    PrefStore* store_;
    WindowHooks hooks_;
    PausePanel panel_;
    bool paused_ = false;
    float timeScale_ = 1;
};

}  // namespace dm
