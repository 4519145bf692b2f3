// Pause, recenter, fullscreen, screenshot and focus on the desktop.
#include "app/desktop/desktop_controls.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/input/sdl_devices.hpp"
#include "platform/store/pref_store.hpp"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace dm {

namespace {

// Turns window events and named commands into pausing, recentering, fullscreen and screenshots.
// Events go to the devices first; the commands they gather are drained once a frame, before the
// pause panel is updated. Pausing remembers the time scale, sets it to zero, suspends sound and
// opens the panel, and resuming undoes this. Choices made on the panel, by its own update or by a
// confirm command, take one common path. Screenshots only get their folder and a free name here; a
// window hook is asked for the picture.
constexpr int kMenuScene = 1;

// user-dirs.dirs writes XDG_PICTURES_DIR="$HOME/Pictures"; only $HOME is expanded.
std::optional<std::string> userDirsPictures(const std::filesystem::path& file, const char* home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The five characters of $HOME are cut off and the rest appended to the home folder: with
        // home /home/a, "$HOME/Pictures" becomes /home/a/Pictures. Without a home the entry cannot
        // be resolved, so the search ends with nothing.
        if (value.rfind("$HOME", 0) == 0) {
            if (!home || !*home) return std::nullopt;
            value = home + value.substr(5);
        }
        return value;
    }
    return std::nullopt;
}

// Relative paths are refused, since they would depend on the folder the program was started in.
bool usable(const std::filesystem::path& p) { return !p.empty() && p.is_absolute(); }

}  // namespace

// Tries the environment value, then the user-dirs file, then Pictures under home, and last the
// current folder. An unusable value at one stage falls through to the next, and each argument may
// be null.
std::filesystem::path picturesDirectory(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home) {
    if (xdgPicturesDir && usable(xdgPicturesDir)) return xdgPicturesDir;
    std::filesystem::path config;
    if (xdgConfigHome && usable(xdgConfigHome))
        config = xdgConfigHome;
    else if (home && *home)
        config = std::filesystem::path(home) / ".config";
    if (!config.empty())
        if (auto dir = userDirsPictures(config / "user-dirs.dirs", home); dir && usable(*dir)) return *dir;
    if (home && *home) return std::filesystem::path(home) / "Pictures";
    return std::filesystem::current_path();
}

std::filesystem::path picturesDirectory() {
    return picturesDirectory(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::string& stamp) {
    std::filesystem::path path = folder / ("duskmere-" + stamp + ".png");
    // Numbering starts at 2 because the plain name counts as the first: a second shot within the
    // same second ends in "-2", a third in "-3".
    for (int n = 2; std::filesystem::exists(path); ++n) path = folder / ("duskmere-" + stamp + "-" + std::to_string(n) + ".png");
    return path;
}

DesktopControls::DesktopControls(World& world, SdlDevices& devices, PrefStore* store, WindowHooks hooks)
    : world_(world), devices_(devices), store_(store), hooks_(std::move(hooks)), panel_(world) {}

void DesktopControls::handle(const SDL_Event& e) {
    if (devices_.handle(e)) return;
    if (e.type != SDL_WINDOWEVENT) return;
    // Out of focus nothing may stay held, and the game waits; coming back does not
    // start it again by itself: the player resumes when ready.
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        devices_.releaseAll();
        pause();
    }
}

void DesktopControls::beforeFrame(double realDelta) {
    // Commands run before the paused check, so a resume takes effect at once and a fresh pause
    // gets its first panel update in this same frame.
    for (const std::string& name : devices_.takeCommands()) command(name);
    if (!paused_) return;
    // The game may set the time scale itself while paused (the end of the victory
    // freeze): keep what it asked for until the player resumes.
    if (world_.time().timeScale() != 0) {
        timeScale_ = world_.time().timeScale();
        world_.setTimeScale(0);
    }
    if (!panel_.isOpen()) panel_.open();  // the scene it stood in was replaced
    choose(panel_.update(static_cast<float>(realDelta)));
}

void DesktopControls::command(const std::string& name) {
    if (name == "pause") {
        paused_ ? resume() : pause();
    } else if (name == "recenter") {
        devices_.recenter();
    } else if (name == "fullscreen") {
        if (hooks_.toggleFullscreen) hooks_.toggleFullscreen();
    } else if (name == "screenshot") {
        screenshot();
    } else if (name == "confirm" && paused_) {
        choose(panel_.pressGazed());
    }
}

void DesktopControls::choose(PauseChoice choice) {
    switch (choice) {
        case PauseChoice::None:
        case PauseChoice::Settings: return;
        case PauseChoice::Resume: return resume();
        case PauseChoice::Recenter:
            // The board stands where the head looked; once turned, it would be behind.
            devices_.recenter();
            return resume();
        case PauseChoice::ToMenu:
            // Resuming must come first: it restores the remembered scale, which the lines below
            // override with 1, and while still paused the next frame would set the scale back to
            // zero.
            resume();
            timeScale_ = 1;
            world_.setTimeScale(1);
            world_.loadScene(kMenuScene);
            return;
        case PauseChoice::Quit:
            // Pausing has saved already; this catches anything written to the store since then.
            keepProgress();
            world_.requestQuit();
            return;
    }
}

void DesktopControls::pause() {
    // A second pause, such as losing focus while paused, would otherwise remember a scale of 0,
    // and resuming would leave the game frozen.
    if (paused_) return;
    paused_ = true;
    timeScale_ = world_.time().timeScale();
    world_.setTimeScale(0);
    if (auto* sound = world_.system<AudioSystem>()) sound->setSuspended(true);
    keepProgress();
    panel_.open();
}

void DesktopControls::resume() {
    if (!paused_) return;
    paused_ = false;
    panel_.close();
    world_.setTimeScale(timeScale_);
    if (auto* sound = world_.system<AudioSystem>()) sound->setSuspended(false);
}

// Whatever the game has written survives a pause that ends in a closed window.
void DesktopControls::keepProgress() {
    if (!store_ || !store_->dirty()) return;
    try {
        store_->flush();
    } catch (const StoreError& e) {
        if (hooks_.say) hooks_.say(std::string("duskmere: could not save: ") + e.what());
    }
}

void DesktopControls::screenshot() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    // The stamp takes 15 characters plus the terminator, and sorts by time as a file name.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path folder = picturesDirectory();
    std::error_code ec;
    // A folder that already exists is no error; ec is set only when it could not be made.
    std::filesystem::create_directories(folder, ec);
    if (ec || !hooks_.requestScreenshot) {
        if (hooks_.say) hooks_.say("duskmere: could not save a screenshot in " + folder.string());
        return;
    }
    hooks_.requestScreenshot(screenshotPath(folder, stamp));
}

}  // namespace dm
