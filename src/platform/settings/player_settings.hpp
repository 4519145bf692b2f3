// The player's own settings (gaze, view, comfort, controls, sound, accessibility):
// each with its range and default, kept in the save store under keys of their own,
// written only when the player changes one.
#pragma once

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class PrefStore;

// The named buttons the player can move to other keys and gamepad buttons, in the
// order of PlayerSettingValues::buttonKey.
inline constexpr std::array<std::string_view, 3> boundButtons() { return {"Fire1", "Fire2", "Jump"}; }
// Gamepad buttons by their usual face and shoulder names.
// Numbers are kept in the store: new ones go at the end.
enum class PadButton {
    A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick, LeftTrigger, RightTrigger, Count
};
std::string_view padButtonName(PadButton button);

// The values themselves; a default-made one is the game as it plays out of the box.
struct PlayerSettingValues {
    // Gaze
    float gazeDwell = 2;     // seconds for the ring to fill
    float gazeGrace = 0;     // seconds the gaze may slip off a button and come back
    bool gazeConfirm = false;  // a button press, not the ring, presses the gazed button
    float reticleSize = 1;   // scale of the reticle and its ring
    // View
    float ipd = 64;  // millimetres between the eyes
    bool lensDistortion = true;
    float distortionK1 = 0.34f;
    float distortionK2 = 0.55f;
    int viewMode = 0;  // 0 stereo, 1 mono
    float monoFov = 60;  // degrees, vertical, mono view only
    // Comfort
    int turnMode = 0;  // 0 smooth, 1 snap
    float turnSpeed = 120;  // degrees a second at full stick, smooth turning
    int snapStep = 30;  // degrees per snap
    float vignette = 0;  // 0 off .. 1 strongest
    bool levelHorizon = false;
    // Controls
    bool invertPitch = false;
    float mouseSensitivity = 1;
    float stickSensitivity = 1;
    bool leftHanded = false;
    // Sound
    float masterVolume = 1;
    float musicVolume = 1;
    float effectsVolume = 1;
    bool hrtf = true;
    // Accessibility
    int textSize = 100;  // per cent of the authored size
    bool highContrastReticle = false;
    bool subtitles = false;
    int shotPalette = 0;  // 0 the game's own colours, 1 colour-blind safe
    // Remapping: a key (Key's number) and a gamepad button (PadButton's number) for
    // each named button, -1 for none; see boundButtons().
    std::array<int, 3> buttonKey{static_cast<int>(Key::LeftControl), static_cast<int>(Key::Tab),
                                 static_cast<int>(Key::Space)};
    std::array<int, 3> buttonPad{static_cast<int>(PadButton::RightTrigger), static_cast<int>(PadButton::Y),
                                 static_cast<int>(PadButton::A)};

    // The volume the player gives sounds of this clip: music clips are "music_...".
    float volumeFor(std::string_view clip) const;
};


enum class SettingKind { number, toggle, choice };

struct SettingChoice {
    int value;
    std::string_view label;
};

// One setting as the store, the command line, the panel and the docs see it.
struct SettingSpec {
    std::string_view key;    // "gaze.dwell"; stored under kStorePrefix + key
    std::string_view label;  // as the panel shows it
    SettingKind kind = SettingKind::number;
    float min = 0, max = 1, step = 0.1f;  // numbers only
    std::vector<SettingChoice> choices;   // choices only
    std::string_view unit;
    std::string_view help;
    float PlayerSettingValues::*number = nullptr;
    bool PlayerSettingValues::*toggle = nullptr;
    int& (*choice)(PlayerSettingValues&) = nullptr;
};

// A value that does not fit its setting, or a setting that does not exist.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value one step from `value` in `direction` (+1 or -1): numbers move by
// their step within their range, toggles flip, choices go round.
float steppedValue(const SettingSpec& spec, float value, int direction);

class PlayerSettings {
public:
    // No game key holds a dot, so "settings." keys cannot meet one.
    static constexpr std::string_view kStorePrefix = "settings.";

    static const std::vector<SettingSpec>& specs();
    static const SettingSpec* find(std::string_view key);
    // Whether a key belongs to the player's settings ("gaze.x" does, even unknown).
    static bool ownsKey(std::string_view key);

    const PlayerSettingValues& values() const { return values_; }
    // The value as a number: toggles 0 or 1, choices their value.
    float get(std::string_view key) const;
    // Whether the player (or --set) chose this one; otherwise it is the default.
    bool chosen(std::string_view key) const;

    // Reads every setting from the store. A stored value of the wrong type or out
    // of range is reported through `report` and taken out, so the default stands.
    void load(PrefStore& store, const std::function<void(const std::string&)>& report);
    // For this run only, not stored: "--set gaze.dwell=1.5". SettingError when bad.
    void override(std::string_view key, std::string_view text);
    // The player's change: kept in memory and the store, then flushed with the rest.
    // Out of range throws SettingError and changes nothing.
    void change(std::string_view key, float value);
    // One step up (+1) or down (-1), as a panel's buttons do; a key or gamepad
    // button is remapped, so it is taken from any other name. Stored.
    void step(std::string_view key, int direction);
    // Back to the defaults of the keys with this prefix ("" for all), stored.
    void reset(std::string_view prefix);
    // Moves a named button to a key (or gamepad button): the key it had is freed,
    // and a name that held the new one loses it. Stored.
    void remapKey(std::string_view button, Key key);
    void remapPad(std::string_view button, PadButton pad);
    // The named button a key or gamepad button drives, or empty.
    std::string_view buttonForKey(Key key) const;
    std::string_view buttonForPad(PadButton pad) const;
    // The store the player's changes go to (null: changes stay in memory).
    void setStore(PrefStore* store) { store_ = store; }

    // Each change bumps this, so views can re-apply only when something moved.
    unsigned revision() const { return revision_; }

    // The value shown on the panel: "2 s", "on", "snap".
    static std::string describeValue(const SettingSpec& spec, float value);
    // Parses a command-line value: a number, on/off, or a choice's label or value.
    static float parseValue(const SettingSpec& spec, std::string_view text);
    // An empty string when the value fits, else why not.
    static std::string checkValue(const SettingSpec& spec, float value);

private:
    void assign(const SettingSpec& spec, float value);
    void store(const SettingSpec& spec);
    void flushStore();
    void remap(std::string_view button, std::string_view family, int code);
    std::size_t indexOf(const SettingSpec& spec) const;

    PlayerSettingValues values_;
    std::vector<bool> chosen_ = std::vector<bool>(specs().size());
    PrefStore* store_ = nullptr;
    unsigned revision_ = 0;
};

// The world's player settings; installed by the program, found by the components
// that apply them.
class PlayerSettingsSystem : public WorldSystem {
public:
    using Applier = std::function<void(const PlayerSettings&)>;

    explicit PlayerSettingsSystem(World& world) : world_(world) {}
    // Whenever the settings change, hands them to the sound output and to the
    // appliers (the desktop's devices and view), before anything reads them.
    void beginFrame() override;
    // Called at once with the present values, then after every change.
    void addApplier(Applier applier);

    PlayerSettings settings;

private:
    void applySound() const;

    World& world_;
    std::vector<Applier> appliers_;
    // Revision 0 is the defaults, which every part of the engine starts with.
    unsigned appliedRevision_ = 0;
};

// The world's settings, or the defaults when none are installed (tests, tools).
const PlayerSettings& playerSettings(const World& world);
PlayerSettings* mutablePlayerSettings(World& world);

}  // namespace dm
