// Desktop devices: SDL events in, named buttons, axes and the head pose out.
#include "platform/input/sdl_devices.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace dm {

namespace {

// A stall (a breakpoint, a dragged window) must not spin the head.
constexpr float kLongestTurnStep = 0.1f;

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, which a plain char may hold for bytes above
    // 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The game's own keys are named as in input scripts; SDL spells a few apart
// ("Left Ctrl" for "LeftControl") and held controls keep their names in lower case.
std::optional<Key> gameKey(std::string_view sdlName) {
    // Dropping spaces and case makes "Left Shift" and "LeftShift" compare equal. A key the game
    // has no name for falls through the search to nullopt.
    std::string wanted;
    for (char c : sdlName)
        if (c != ' ') wanted += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (wanted == "leftctrl") wanted = "leftcontrol";
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        std::string name;
        for (char c : keyName(static_cast<Key>(k))) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == wanted) return static_cast<Key>(k);
    }
    return std::nullopt;
}

// SDL counts mouse buttons from 1 as left, middle, right; the game reads 0 left,
// 1 right, 2 middle.
int gameMouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // Side buttons have no number in the game; handle takes their events but passes nothing
        // on.
        default: return -1;
    }
}

// By the game's numbering.
const std::string kMouseButtonNames[Input::kMouseButtons] = {"left", "right", "middle"};

// Sint16 reaches one further down than up: -32768 / 32767 is slightly below -1, so it is clamped,
// while 32767 gives exactly 1.
float axisFraction(Sint16 value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

}  // namespace

// Owns one open of the controller and closes it when destroyed. The axes keep the last raw
// fractions; the dead zone is applied when they are read, so a changed setting needs no new stick
// event.
struct SdlDevices::Pad {
    SDL_GameController* controller = nullptr;
    int instance = -1;
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    ~Pad() { SDL_GameControllerClose(controller); }
};

SdlDevices::SdlDevices(DeviceSettings settings) : settings_(std::move(settings)) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlDevices::~SdlDevices() {
    // Members are destroyed after this body, which would close the controllers after their
    // subsystem had stopped, so the pads go first.
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlDevices::addControllerMappings(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    // Having no file is normal, not a problem: the result is 0 and `problem` is left as it was.
    // The error code keeps exists from throwing on an unreadable path.
    if (file.empty() || !std::filesystem::exists(file, ec)) return 0;
    int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    if (added < 0) {
        problem = file.string() + ": " + SDL_GetError();
        return 0;
    }
    return added;
}

// A relative or empty XDG_CONFIG_HOME is passed over for HOME. With neither usable the path is
// empty, which addControllerMappings treats as no file. For example, a home of "/home/p" gives
// "/home/p/.config/duskmere/gamecontrollerdb.txt".
std::filesystem::path SdlDevices::mappingsFile(const char* xdgConfigHome, const char* home) {
    std::filesystem::path config;
    if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
        config = xdgConfigHome;
    else if (home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return {};
    return config / "duskmere" / "gamecontrollerdb.txt";
}

std::filesystem::path SdlDevices::mappingsFile() {
    return mappingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// Records changes without touching Input: buttons become edges, while motion and axes become state
// that poll reads.
bool SdlDevices::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is the keyboard's idea, not the player's.
            if (e.key.repeat) return true;
            // Scancodes name the physical key, not the letter the layout puts there, so bindings
            // keep their place on the keyboard under other layouts.
            controlChanged(Control::Key, SDL_GetScancodeName(e.key.keysym.scancode), -1, e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = gameMouseButton(e.button.button);
            if (button >= 0) controlChanged(Control::Mouse, kMouseButtonNames[button], -1, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            // Several motions can arrive between two polls, so they add up until poll clears the
            // sum.
            mouseDx_ += static_cast<float>(e.motion.xrel);
            mouseDy_ += static_cast<float>(e.motion.yrel);
            return true;
        // SDL gives `which` two meanings: a device index when a pad is added, but an instance id
        // when it is removed.
        case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (name) controlChanged(Control::PadButton, name, e.cbutton.which, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The check keeps the index within Pad::axes.
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) padAxis(e.caxis.which, e.caxis.axis, axisFraction(e.caxis.value));
            return true;
        }
        default: return false;
    }
}

// One control went down or up: every named button it feeds is pressed or released
// when no other control was (or still is) holding it; the game's own keys and mouse
// buttons follow the device directly.
void SdlDevices::controlChanged(Control control, std::string name, int device, bool down) {
    const std::string key = lower(name);
    // The device is part of the match, so the same button held on two pads counts as two holds and
    // letting go of one leaves the other.
    auto same = [&](const Held& h) { return h.control == control && h.name == key && h.device == device; };
    bool wasDown = std::any_of(held_.begin(), held_.end(), same);
    // Reports without a change stop here. padAxis relies on this, as it calls for each motion of a
    // bound trigger.
    if (wasDown == down) return;
    // The targets' state is noted before held_ changes and compared afterwards. If Space and a pad
    // button feed the same target, pressing both gives one press edge, and the release edge comes
    // when the second is let go.
    std::vector<std::pair<std::string, bool>> before;
    for (const Binding& b : settings_.bindings)
        if (b.control == control && lower(b.name) == key && b.feeds == Feeds::Button)
            before.emplace_back(b.target, heldTarget(b.target));
    if (down) {
        held_.push_back({control, key, device});
        // Commands fire on the way down; letting go adds nothing.
        for (const Binding& b : settings_.bindings)
            if (b.control == control && lower(b.name) == key && b.feeds == Feeds::Command) commands_.push_back(b.target);
    } else {
        std::erase_if(held_, same);
    }
    for (const auto& [button, held] : before)
        if (heldTarget(button) != held) edges_.push_back({EdgeKind::Button, button, Key::A, 0, !held});
    if (control == Control::Key) {
        // This edge does not depend on the table, so a key with no binding still reaches the game
        // as a key.
        if (auto k = gameKey(name)) edges_.push_back({EdgeKind::Key, {}, *k, 0, down});
    } else if (control == Control::Mouse) {
        int button = static_cast<int>(std::find(std::begin(kMouseButtonNames), std::end(kMouseButtonNames), key) -
                                      std::begin(kMouseButtonNames));
        if (button < Input::kMouseButtons) edges_.push_back({EdgeKind::Mouse, {}, Key::A, button, down});
    }
}

// Searches the holds of all devices against the current table, so changed bindings count from the
// next call.
bool SdlDevices::heldTarget(const std::string& button) const {
    for (const Held& h : held_)
        for (const Binding& b : settings_.bindings)
            if (b.feeds == Feeds::Button && b.target == button && b.control == h.control && lower(b.name) == h.name)
                return true;
    return false;
}

void SdlDevices::padAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // From here the Pad is responsible for closing the controller. If the instance is already
    // listed, this Pad is destroyed on return, which undoes the extra open.
    auto pad = std::make_unique<Pad>();
    pad->controller = controller;
    pad->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A pad can be announced twice (present at start, and added); SDL counts the opens.
    if (std::none_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p->instance == pad->instance; }))
        pads_.push_back(std::move(pad));
}

// A pad pulled out lets go of whatever it held, so nothing fires on by itself.
void SdlDevices::padRemoved(int instance) {
    // Copied first, because controlChanged erases from held_ and would upset a loop over it.
    std::vector<Held> itsControls;
    for (const Held& h : held_)
        if (h.device == instance) itsControls.push_back(h);
    for (const Held& h : itsControls) controlChanged(h.control, h.name, h.device, false);
    std::erase_if(pads_, [&](const auto& p) { return p->instance == instance; });
}

void SdlDevices::padAxis(int instance, int axis, float value) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const auto& p) { return p->instance == instance; });
    if (it == pads_.end()) return;
    (*it)->axes[axis] = value;
    const std::string name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    // A trigger bound to a button holds it past the threshold.
    bool down = value >= settings_.triggerThreshold;
    for (const Binding& b : settings_.bindings)
        if (b.control == Control::PadAxis && b.feeds == Feeds::Button && lower(b.name) == name) {
            // One call is enough, since controlChanged goes through all the bindings of this axis
            // itself. With a threshold of 0.5, readings of 0.4, 0.6 and 0.7 give one press, at
            // 0.6; falling back to 0.4 releases it.
            controlChanged(Control::PadAxis, name, instance, down);
            break;
        }
}

// The strongest push of any pad, past the dead zone.
float SdlDevices::padAxisValue(const std::string& name) const {
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return 0;
    float strongest = 0;
    for (const auto& pad : pads_) {
        float v = applyDeadZone(pad->axes[axis], settings_.stickDeadZone);
        // Magnitudes are compared but the sign is kept: pads at 0.3 and -0.8 give -0.8.
        if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    }
    return strongest;
}

// The strongest push each way, so W and Up together are not faster than one,
// and opposite keys cancel.
float SdlDevices::axisValue(const std::string& axis) const {
    // Tracked apart so that each direction keeps its strongest push. Two keys of scale 1 give 1,
    // and adding one of scale -1 gives 0. The final clamp covers scales beyond 1.
    float forth = 0, back = 0;
    for (const Binding& b : settings_.bindings) {
        if (b.feeds != Feeds::Axis || b.target != axis) continue;
        float v = 0;
        if (b.control == Control::PadAxis) {
            v = padAxisValue(b.name) * b.scale;
        } else {
            std::string key = lower(b.name);
            if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.control == b.control && h.name == key; }))
                v = b.scale;
        }
        forth = std::max(forth, v);
        back = std::min(back, v);
    }
    return std::clamp(forth + back, -1.0f, 1.0f);
}

void SdlDevices::feedAxes(Input& input) const {
    // An axis can have several bindings, but axisValue already combines them, so each target is
    // set once. The pointers refer into the table, which must not change during this loop.
    std::vector<const std::string*> done;
    for (const Binding& b : settings_.bindings) {
        if (b.feeds != Feeds::Axis) continue;
        if (std::any_of(done.begin(), done.end(), [&](const std::string* t) { return *t == b.target; })) continue;
        done.push_back(&b.target);
        input.setAxis(b.target, axisValue(b.target));
    }
    input.setAxis("Mouse X", mouseDx_ * settings_.mouseAxisPerPixel);
    // SDL's y grows downwards, so it is negated to make an upward movement positive.
    input.setAxis("Mouse Y", -mouseDy_ * settings_.mouseAxisPerPixel);
}

float SdlDevices::headStick(Feeds feeds) const {
    float rate = 0;
    // Bindings add up here, unlike in axisValue: 0.7 and 0.6 make 1.3, clamped to 1. Controls
    // other than pad axes do not turn the head.
    for (const Binding& b : settings_.bindings)
        if (b.feeds == feeds && b.control == Control::PadAxis) rate += padAxisValue(b.name) * b.scale;
    return std::clamp(rate, -1.0f, 1.0f);
}

float SdlDevices::headRate(Feeds feeds) const { return headStick(feeds) * settings_.stickDegreesPerSecond; }

float SdlDevices::stickTurning() const {
    // Snapping removes yaw from the figure, but pitch still moves smoothly and so still counts.
    const float yaw = settings_.snapTurnDegrees > 0 ? 0.0f : std::abs(headStick(Feeds::HeadYaw));
    return std::max(yaw, std::abs(headStick(Feeds::HeadPitch)));
}

// Smoothly at the stick rate, or a step per push when the player snaps.
float SdlDevices::stickYaw(float dt) {
    // No dt here: the step depends on the push, not on how long the frame took. snap_ carries its
    // state between polls, so this is to be called once a poll.
    if (settings_.snapTurnDegrees > 0) return snap_.yaw(headStick(Feeds::HeadYaw), settings_.snapTurnDegrees);
    return headRate(Feeds::HeadYaw) * dt;
}

// Mouse down, like positive pitch, looks down (unless the player inverts it).
void SdlDevices::turnHead(Input& input, float dt) {
    float pitchSign = settings_.invertPitch ? -1.0f : 1.0f;
    // Mouse movement is already a distance and is not scaled by dt; the stick gives a rate and is.
    yaw_ += mouseDx_ * settings_.mouseDegreesPerPixel + stickYaw(dt);
    pitch_ += pitchSign * (mouseDy_ * settings_.mouseDegreesPerPixel + headRate(Feeds::HeadPitch) * dt);
    // Keeps yaw within -180..180, so 190 becomes -170 and long play does not wear away float
    // precision.
    yaw_ = std::remainder(yaw_, 360.0f);
    // The clamped value is what is stored, so pushing on past the limit builds up nothing that
    // must be undone before the head moves back.
    pitch_ = std::clamp(pitch_, -settings_.pitchLimit, settings_.pitchLimit);
    input.setHeadPose(euler(pitch_, yaw_, 0));
}

void SdlDevices::poll(Input& input, double realTime) {
    // Replayed in order of arrival, so a tap that began and ended between two polls still reaches
    // Input as a press and a release.
    for (const Edge& e : edges_) {
        switch (e.kind) {
            case EdgeKind::Button: e.down ? input.pressButton(e.button) : input.releaseButton(e.button); break;
            case EdgeKind::Key: e.down ? input.pressKey(e.key) : input.releaseKey(e.key); break;
            case EdgeKind::Mouse: e.down ? input.pressMouse(e.mouse) : input.releaseMouse(e.mouse); break;
        }
    }
    edges_.clear();
    // The first poll has no earlier time and turns nothing by stick rate. After that a 2 second
    // gap counts as 0.1, and time running backwards as 0.
    float dt = lastPoll_ < 0 ? 0.0f : std::clamp(static_cast<float>(realTime - lastPoll_), 0.0f, kLongestTurnStep);
    lastPoll_ = realTime;
    feedAxes(input);
    turnHead(input, dt);
    // Cleared only after feedAxes and turnHead, which both read the same movement.
    mouseDx_ = mouseDy_ = 0;
    if (input.takeRumbleRequest()) rumble();
}

void SdlDevices::rumble() {
    lastRumbled_ = 0;
    // Clamped before the cast, since a float outside the range of Uint16 has no defined
    // conversion. Full strength gives 65535, and 0.25 seconds below gives 250 ms.
    auto strength = static_cast<Uint16>(std::clamp(settings_.rumbleStrength, 0.0f, 1.0f) * 65535.0f);
    auto ms = static_cast<Uint32>(std::max(0.0f, settings_.rumbleSeconds) * 1000.0f);
    for (const auto& pad : pads_)
        if (SDL_GameControllerRumble(pad->controller, strength, strength, ms) == 0) ++lastRumbled_;
}

// Leaves the list empty, so a command is handed out once.
std::vector<std::string> SdlDevices::takeCommands() { return std::exchange(commands_, {}); }

void SdlDevices::releaseAll() {
    // A copy, for the same reason as in padRemoved. Triggers bound to buttons are let go through
    // held_, but stick positions live in the pads and need zeroing as well; a stick still pushed
    // then reads 0 until SDL reports it moving again.
    std::vector<Held> all = held_;
    for (const Held& h : all) controlChanged(h.control, h.name, h.device, false);
    for (const auto& pad : pads_) std::fill(std::begin(pad->axes), std::end(pad->axes), 0.0f);
    mouseDx_ = mouseDy_ = 0;
}

}  // namespace dm
