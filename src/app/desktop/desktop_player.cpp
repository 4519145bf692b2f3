// Wiring the devices, the sound and the controls into the desktop loop.
#include "app/desktop/desktop_player.hpp"

#include "app/desktop/desktop_sound.hpp"
#include "platform/core/world.hpp"

#include <SDL.h>

#include <ostream>

namespace dm {

// Ties the devices, the sound and the control keys to the desktop loop. The fullscreen and
// screenshot callbacks do not touch the window: they leave a note in requests_, which the loop
// serves after the frame through the pointer set by attach. The hooks and callbacks capture this,
// so the player must stay in place and outlive the loop that runs them.
DesktopPlayer::DesktopPlayer(World& world, PrefStore& store, const std::filesystem::path& contentDir, bool drivesInput,
                             std::ostream& err)
    : drivesInput_(drivesInput),
      controls_(world, devices_, &store,
                WindowHooks{[this] { requests_.toggleFullscreen = true; },
                            [this](const std::filesystem::path& p) { requests_.screenshot = p.string(); },
                            [&err](const std::string& line) { err << line << '\n'; }}) {
    std::string problem;
    devices_.addControllerMappings(SdlDevices::mappingsFile(), problem);
    if (!problem.empty()) err << "duskmere: controller mappings not read: " << problem << '\n';
    if (drivesInput) world.setInputBackend(&devices_);
    installDesktopSound(world, contentDir, AudioSettings{}, [&err](const std::string& line) { err << line << '\n'; });
}

void DesktopPlayer::attach(desktop::DesktopHooks& hooks) {
    hooks.requests = &requests_;
    hooks.onEvent = [this](const SDL_Event& e) { controls_.handle(e); };
    hooks.beforeFrame = [this](double realDelta) {
        controls_.beforeFrame(realDelta);
        // Dropped after the controls have run and before the world's frame, so pause and the other
        // keys still work while a script or bot plays.
        if (!drivesInput_) devices_.discardInput();
    };
    // A hook set earlier is copied and called from the new one, so attaching does not replace it.
    auto ready = hooks.onRenderReady;
    hooks.onRenderReady = [ready](RenderSystem& render) {
        // The mouse turns the head without limit: the pointer stays inside the window.
        SDL_SetRelativeMouseMode(SDL_TRUE);
        if (ready) ready(render);
    };
}

}  // namespace dm
