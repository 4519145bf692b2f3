// The windowed run: the same world and frame as headless, paced by the clock and
// drawn after every frame. Devices and sound plug in through the hooks.
#pragma once

#include "platform/render/eye_views.hpp"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

union SDL_Event;

namespace dm {
class World;
class RenderResources;
class RenderSystem;
}  // namespace dm

namespace dm::desktop {

struct DesktopOptions {
    ViewMode view = ViewMode::Stereo;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Write the composed window to this PNG at simulated second `at`, then end.
    // Such a run steps a fixed 1/fps a frame, so its picture is repeatable.
    std::optional<std::string> screenshot;
    double at = 0;
    double fps = 60;
    // End after this much unscaled time.
    std::optional<double> seconds;
};

// What the player's keys ask of the window while it runs (F11, F12); the loop
// carries them out between frames and clears them.
struct WindowRequests {
    bool toggleFullscreen = false;
    // A PNG of the next drawn frame; the loop says where it went, or why not.
    std::optional<std::string> screenshot;
};

struct DesktopHooks {
    WindowRequests* requests = nullptr;
    // Each window event, before the frame that follows it (devices read them here).
    std::function<void(const SDL_Event&)> onEvent;
    // Once a frame, before the world's frame, with that frame's real-time step.
    std::function<void(double)> beforeFrame;
    // Once a frame, after it was drawn and before the window shows it.
    std::function<void()> afterFrame;
    // Once the render system exists: settings may reconfigure the view through it.
    std::function<void(RenderSystem&)> onRenderReady;
    // True when the run should end (a bot that finished its tour).
    std::function<bool()> finished;
};

// Opens the window, draws the world every frame and runs until the window closes,
// the game quits, a hook says it is finished, or the screenshot is written.
// Throws WindowError, GlError or FontError when the window cannot draw.
void runDesktop(World& world, RenderResources& resources, const DesktopOptions& options, DesktopHooks& hooks,
                std::ostream& err);

// The longest frame the loop passes on: what the engine's step cap can catch up.
double maxFrameDelta(const World& world);

}  // namespace dm::desktop
