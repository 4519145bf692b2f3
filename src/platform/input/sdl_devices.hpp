// The desktop devices: keyboard, mouse and gamepads read through SDL's events and
// turned, by the device table, into the game's named buttons and axes and the head
// pose. Only the desktop program includes this; game code reads Input.
#pragma once

#include "platform/input/device_map.hpp"
#include "platform/input/input.hpp"
#include "platform/input/snap_turn.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace dm {

class SdlDevices : public InputBackend {
public:
    // Starts SDL's game controller subsystem (and stops it again when done).
    explicit SdlDevices(DeviceSettings settings = defaultDeviceSettings());
    ~SdlDevices() override;
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    // Read at every event and every poll, so changes apply at once.
    DeviceSettings& settings() { return settings_; }

    // Adds the player's own controller mappings from a gamecontrollerdb.txt, if
    // there is one; SDL_GAMECONTROLLERCONFIG is read by SDL itself. Returns how
    // many were added; a bad file is reported in `problem`.
    int addControllerMappings(const std::filesystem::path& file, std::string& problem);
    // Where a player's own mappings live: gamecontrollerdb.txt in the game's config
    // folder ($XDG_CONFIG_HOME/duskmere, else ~/.config/duskmere).
    static std::filesystem::path mappingsFile(const char* xdgConfigHome, const char* home);
    static std::filesystem::path mappingsFile();

    // Takes an event of the keyboard, the mouse or a gamepad (true), or leaves it
    // to the window (false). Its effect reaches the game at the next poll.
    bool handle(const SDL_Event& event);
    void poll(Input& input, double realTime) override;

    // Yaw back to straight ahead of the body; the pitch stays where the head is.
    void recenter() { yaw_ = 0; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // 0..1: how hard the stick turns the view smoothly now. Turning the view with
    // a stick, not the head, is what unsettles players, so the comfort vignette
    // follows it; a snap turn is the comfortable way and counts nothing.
    float stickTurning() const;
    // Window commands ("pause", "recenter", ...) pressed since the last call.
    std::vector<std::string> takeCommands();
    // Lets go of everything held (the window lost focus): releases reach the game
    // at the next poll, and nothing stays stuck down.
    void releaseAll();
    // Forgets what arrived since the last poll, for runs where a script or the bot
    // plays and the devices only give the window's commands.
    void discardInput() {
        edges_.clear();
        mouseDx_ = mouseDy_ = 0;
    }
    int padCount() const { return static_cast<int>(pads_.size()); }
    // How many pads took the last rumble request (some cannot rumble).
    int lastRumbled() const { return lastRumbled_; }

private:
    struct Held {
        Control control;
        std::string name;  // lower case
        int device;        // the pad's instance id; -1 for keyboard and mouse
    };
    struct Pad;
    enum class EdgeKind { Button, Key, Mouse };
    struct Edge {
        EdgeKind kind;
        std::string button;
        Key key = Key::A;
        int mouse = 0;
        bool down = false;
    };

    void controlChanged(Control control, std::string name, int device, bool down);
    bool heldTarget(const std::string& button) const;
    void padAdded(int deviceIndex);
    void padRemoved(int instance);
    void padAxis(int instance, int axis, float value);
    void rumble();
    float axisValue(const std::string& axis) const;
    float padAxisValue(const std::string& name) const;
    float headStick(Feeds feeds) const;
    float headRate(Feeds feeds) const;
    float stickYaw(float dt);
    void feedAxes(Input& input) const;
    void turnHead(Input& input, float dt);

    DeviceSettings settings_;
    std::vector<Held> held_;
    std::vector<Edge> edges_;
    std::vector<std::unique_ptr<Pad>> pads_;
    std::vector<std::string> commands_;
    float mouseDx_ = 0, mouseDy_ = 0;
    float yaw_ = 0, pitch_ = 0;
    double lastPoll_ = -1;
    int lastRumbled_ = 0;
    SnapTurn snap_;
};

}  // namespace dm
