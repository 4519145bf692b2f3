// What the game reads from the player each frame: named buttons and axes, keys,
// mouse buttons and the head pose, fed once a frame by an InputBackend.
#pragma once

#include "platform/core/math.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dm {

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, LeftShift, RightShift, LeftControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Count
};

// Names as written in input scripts: "A".."Z" (or "a".."z"), "0".."9", "Space",
// "Return", "Escape", "Tab", "LeftShift", "RightShift", "LeftControl", "Up",
// "Down", "Left", "Right".
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);  // the canonical (upper case) name

class Input {
public:
    static constexpr int kMouseButtons = 3;

    bool getButton(std::string_view name) const { return buttonState(name).held; }
    bool getButtonDown(std::string_view name) const { return buttonState(name).down; }
    bool getButtonUp(std::string_view name) const { return buttonState(name).up; }
    float getAxis(std::string_view name) const;  // 0 when never set

    bool getKey(Key key) const { return keyState(key).held; }
    bool getKeyDown(Key key) const { return keyState(key).down; }
    bool getKeyUp(Key key) const { return keyState(key).up; }

    // Buttons 0..2; any other number reads as up.
    bool getMouseButton(int button) const { return mouseState(button).held; }
    bool getMouseButtonDown(int button) const { return mouseState(button).down; }
    bool getMouseButtonUp(int button) const { return mouseState(button).up; }

    Quat headPose() const { return headPose_; }

    // Asks the devices for a short rumble (the player was hurt). It waits for the
    // next poll; devices that cannot rumble, and headless runs, let it go.
    void requestRumble() { rumbleRequested_ = true; }
    bool takeRumbleRequest() { return std::exchange(rumbleRequested_, false); }

    // Feeding, for backends and tests. beginFrame forgets this frame's edges and
    // keeps what is held, the axes and the head pose.
    void beginFrame();
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    void setAxis(std::string_view name, float value);
    void pressKey(Key key);
    void releaseKey(Key key);
    void pressMouse(int button);    // 0..2, else std::out_of_range
    void releaseMouse(int button);  // 0..2, else std::out_of_range
    void setHeadPose(Quat pose) { headPose_ = pose; }

private:
    // A press and a release in one frame leave both edges set, so a tap is seen.
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        void press();
        void release();
    };
    struct NamedButton {
        std::string name;
        ButtonState state;
    };
    struct NamedAxis {
        std::string name;
        float value = 0;
    };

    const ButtonState& buttonState(std::string_view name) const;
    ButtonState& buttonSlot(std::string_view name);
    const ButtonState& keyState(Key key) const;
    ButtonState& keySlot(Key key);
    const ButtonState& mouseState(int button) const;
    ButtonState& mouseSlot(int button);

    // Few names, read many times a step: a linear scan with no allocation beats hashing.
    std::vector<NamedButton> buttons_;
    std::vector<NamedAxis> axes_;
    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<ButtonState, kMouseButtons> mouse_{};
    Quat headPose_ = identityQuat;
    bool rumbleRequested_ = false;
};

// Where input comes from: desktop devices, an input script, the demo bot.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once at the start of each frame, after Input::beginFrame, with the
    // unscaled time in seconds since the program began.
    virtual void poll(Input& input, double realTime) = 0;
};

class NullInput : public InputBackend {
public:
    void poll(Input&, double) override {}
};

}  // namespace dm
