// Button edge bookkeeping and name lookups for Input; the key name table.
#include "platform/input/input.hpp"

#include <stdexcept>
#include <string>

namespace dm {

namespace {

// Stores the state of named buttons, axes, keys and mouse buttons between frames. Press and
// release calls change a ButtonState through the slot functions, which create a missing named
// button or throw on a bad key or mouse number; the getters read through the state functions,
// which answer such cases with an unpressed state. beginFrame must run before a frame's new input
// is fed, or it would erase the fresh edges.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
constexpr std::size_t kFirstNamedKey = static_cast<std::size_t>(Key::Space);

// Indexed by the value of Key, so the order must match the enum exactly; a new key needs its name
// at the same position.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Tab", "LeftShift", "RightShift", "LeftControl",
    "Up", "Down", "Left", "Right",
};

// Relies on letters and digits being consecutive in Key: 'd' - 'a' is 3, which is Key::D, and '7'
// gives Alpha0 + 7.
std::optional<Key> singleCharKey(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<Key>(c - 'a');
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
    return std::nullopt;
}

void checkMouseButton(int button) {
    if (button < 0 || button >= Input::kMouseButtons)
        throw std::out_of_range("Input: mouse button " + std::to_string(button) + " is not 0..2");
}

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    if (name.size() == 1) return singleCharKey(name[0]);
    // Single characters were handled above, so the search starts at Space. These names must match
    // in case: "space" finds nothing.
    for (std::size_t i = kFirstNamedKey; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    if (i >= kKeyCount) throw std::logic_error("keyName: not a key");
    return kKeyNames[i];
}

void Input::ButtonState::press() {
    // A repeated press while held, such as key repeat, must not raise a second down edge. Presses
    // are not counted, so one release ends the hold.
    if (held) return;
    held = true;
    down = true;
}

void Input::ButtonState::release() {
    // Releasing something that is not held leaves no up edge.
    if (!held) return;
    held = false;
    up = true;
}

float Input::getAxis(std::string_view name) const {
    for (const auto& axis : axes_)
        if (axis.name == name) return axis.value;
    return 0;
}

void Input::beginFrame() {
    auto clearEdges = [](ButtonState& s) { s.down = s.up = false; };
    for (auto& b : buttons_) clearEdges(b.state);
    for (auto& k : keys_) clearEdges(k);
    for (auto& m : mouse_) clearEdges(m);
}

void Input::pressButton(std::string_view name) { buttonSlot(name).press(); }
void Input::releaseButton(std::string_view name) { buttonSlot(name).release(); }

void Input::setAxis(std::string_view name, float value) {
    for (auto& axis : axes_) {
        if (axis.name == name) {
            axis.value = value;
            return;
        }
    }
    // The first value for a name creates its axis; later ones overwrite it, so values never add up
    // here.
    axes_.push_back({std::string(name), value});
}

void Input::pressKey(Key key) { keySlot(key).press(); }
void Input::releaseKey(Key key) { keySlot(key).release(); }
void Input::pressMouse(int button) { mouseSlot(button).press(); }
void Input::releaseMouse(int button) { mouseSlot(button).release(); }

const Input::ButtonState& Input::buttonState(std::string_view name) const {
    // Shared by all unknown names, so a read returns a valid reference without adding an entry.
    static const ButtonState kUp;
    for (const auto& b : buttons_)
        if (b.name == name) return b.state;
    return kUp;
}

Input::ButtonState& Input::buttonSlot(std::string_view name) {
    for (auto& b : buttons_)
        if (b.name == name) return b.state;
    // Adding a button may move the vector's elements, so a returned reference must be used before
    // the next new name is added.
    return buttons_.emplace_back(NamedButton{std::string(name), {}}).state;
}

const Input::ButtonState& Input::keyState(Key key) const {
    static const ButtonState kUp;
    auto i = static_cast<std::size_t>(key);
    // A negative Key turns into a huge index in the cast, so this one comparison covers both ends.
    return i < keys_.size() ? keys_[i] : kUp;
}

Input::ButtonState& Input::keySlot(Key key) {
    auto i = static_cast<std::size_t>(key);
    if (i >= keys_.size()) throw std::out_of_range("Input: not a key");
    return keys_[i];
}

const Input::ButtonState& Input::mouseState(int button) const {
    static const ButtonState kUp;
    if (button < 0 || button >= kMouseButtons) return kUp;
    return mouse_[static_cast<std::size_t>(button)];
}

Input::ButtonState& Input::mouseSlot(int button) {
    checkMouseButton(button);
    return mouse_[static_cast<std::size_t>(button)];
}

}  // namespace dm
