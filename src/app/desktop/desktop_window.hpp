// The game's window: an SDL2 window with an OpenGL 3.3 core context, vsync on.
// Only the desktop program opens one; headless runs never reach SDL video.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

union SDL_Event;

namespace dm::desktop {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Shown or not: a screenshot run never needs to show itself, but still draws.
    bool visible = true;
    // An OpenGL ES 3.0 context instead of desktop 3.3 core: what a browser or a
    // phone offers, so the renderer can be checked against it on the desktop.
    bool gles = false;
};

class DesktopWindow {
public:
    // Opens the window and makes its context current. Throws WindowError.
    explicit DesktopWindow(const WindowOptions& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Hands every pending event to `handler`; a close request sets closeRequested().
    void pumpEvents(const std::function<void(const SDL_Event&)>& handler);
    bool closeRequested() const { return closeRequested_; }
    void swap();
    // Between a window and the whole screen (at the desktop's own resolution).
    void toggleFullscreen();
    // The drawable size in pixels (it can differ from the window size on high-density screens).
    int width() const;
    int height() const;
    // Seconds on a monotonic clock.
    static double now();

private:
    struct Impl;
    Impl* impl_;
    bool closeRequested_ = false;
};

}  // namespace dm::desktop
