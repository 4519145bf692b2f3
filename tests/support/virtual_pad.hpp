// A game controller made in software, for device tests under SDL's dummy driver.
#pragma once

#include <SDL.h>

#include <vector>

namespace dm::test {

// A virtual pad that SDL treats as a game controller with every button and axis.
struct VirtualPad {
    // SDL's joystick system must already be running, so an SdlSession has to be created first.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // Sets one bit for each button, and the next line does the same for the axes: 6 axes give
        // binary 111111.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "test pad";
        // SDL hands this pointer back to the rumble callback, so the pad must not be copied or
        // moved while it is plugged in.
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16) {
            // Keeps only the low-frequency strength; returning 0 reports success to SDL.
            static_cast<VirtualPad*>(self)->rumbles.push_back(low);
            return 0;
        };
        index = SDL_JoystickAttachVirtualEx(&desc);
        joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    void unplug() {
        // Makes a second call harmless, as when the destructor runs after a test has unplugged the
        // pad itself.
        if (!joystick) return;
        // Read before closing, because the handle cannot be used afterwards.
        SDL_JoystickID id = instance();
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        // Device indexes shift as pads come and go, so the pad is found by its instance id rather
        // than by the stored index.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickID instance() const { return SDL_JoystickInstanceID(joystick); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }

    int index = -1;
    SDL_Joystick* joystick = nullptr;
    std::vector<Uint16> rumbles;
};

}  // namespace dm::test
