// SDL with its dummy video driver: a real event queue and real (virtual) game
// controllers, no display and no devices needed.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace dm::test {

struct SdlSession {
    SdlSession() {
        // SDL picks its drivers during SDL_Init, so both variables must be set before it. The 1
        // replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
            throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    }
    ~SdlSession() { SDL_Quit(); }
    // A copy would call SDL_Quit a second time and shut SDL down under the session still in use.
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // SDL copies the event into its queue, so passing a local one is fine.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the scancode is filled in; the key symbol stays 0, so code under test has to read
        // the scancode.
        e.key.keysym.scancode = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    static void mouseButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    static void mouseMotion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // Only the relative movement is set; the absolute position stays at 0.
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        push(e);
    }
    static void window(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        push(e);
    }
};

}  // namespace dm::test
