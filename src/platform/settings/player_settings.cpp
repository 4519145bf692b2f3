// The table of player settings, and how they are read from, checked against and
// written to the save store.
#include "platform/settings/player_settings.hpp"

#include "platform/audio/openal_audio.hpp"
#include "platform/core/number_text.hpp"
#include "platform/store/pref_store.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dm {

namespace {

using V = PlayerSettingValues;

// A SettingSpec carries three accessors and the kind says which one is set; read() and assign()
// follow the kind, so the other two stay null and must not be used. The spec keeps views of its
// strings, so the text passed in has to outlive the table, as literals do.
SettingSpec number(std::string_view key, std::string_view label, float V::*member, float min, float max, float step,
                   std::string_view unit, std::string_view help) {
    SettingSpec s{key, label, SettingKind::number, min, max, step, {}, unit, help};
    s.number = member;
    return s;
}

SettingSpec toggle(std::string_view key, std::string_view label, bool V::*member, std::string_view help) {
    SettingSpec s{key, label, SettingKind::toggle, 0, 1, 1, {}, {}, help};
    s.toggle = member;
    return s;
}

// Choices are reached through a function, since a member pointer cannot name one element of
// buttonKey or buttonPad. A lambda without captures converts to this pointer type.
SettingSpec choice(std::string_view key, std::string_view label, int& (*member)(V&),
                   std::vector<SettingChoice> choices, std::string_view help) {
    SettingSpec s{key, label, SettingKind::choice, 0, 0, 1, std::move(choices), {}, help};
    s.choice = member;
    return s;
}

// Indexed by PadButton's number, so the names must stand in the enum's order. The assertion below
// catches a missing or extra name, not two that are swapped.
constexpr std::string_view kPadNames[] = {"A",     "B",         "X",          "Y",           "LeftShoulder",
                                          "RightShoulder", "Back", "Start", "LeftStick", "RightStick",
                                          "LeftTrigger",   "RightTrigger"};
static_assert(std::size(kPadNames) == static_cast<std::size_t>(PadButton::Count));

// "none" comes first with value -1, so the entry for key code k sits at index k + 1.
std::vector<SettingChoice> keyChoices() {
    std::vector<SettingChoice> out{{-1, "none"}};
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) out.push_back({k, keyName(static_cast<Key>(k))});
    return out;
}

std::vector<SettingChoice> padChoices() {
    std::vector<SettingChoice> out{{-1, "none"}};
    for (int p = 0; p < static_cast<int>(PadButton::Count); ++p) out.push_back({p, kPadNames[p]});
    return out;
}

// One key and one pad entry per bound button; the keys' strings live as long as the table.
template <std::size_t I>
void addBinding(std::vector<SettingSpec>& out) {
    static const std::string keyKey = "controls.key." + std::string(boundButtons()[I]);
    static const std::string padKey = "controls.pad." + std::string(boundButtons()[I]);
    static const std::string keyLabel = std::string(boundButtons()[I]) + " key";
    static const std::string padLabel = std::string(boundButtons()[I]) + " gamepad";
    out.push_back(choice(keyKey, keyLabel, [](V& v) -> int& { return v.buttonKey[I]; }, keyChoices(),
                         "keyboard key of the named button"));
    out.push_back(choice(padKey, padLabel, [](V& v) -> int& { return v.buttonPad[I]; }, padChoices(),
                         "gamepad button of the named button"));
}

// A row's position is also its index in chosen_, but the store goes by key text. Rows can
// therefore be moved freely, while a renamed key leaves its old stored value behind as one that
// load() skips.
std::vector<SettingSpec> makeSpecs() {
    std::vector<SettingSpec> s{
        number("gaze.dwell", "Gaze time", &V::gazeDwell, 1, 4, 0.5f, "s", "seconds of gaze that press a button"),
        number("gaze.grace", "Gaze grace", &V::gazeGrace, 0, 0.5f, 0.1f, "s",
               "the gaze may slip off a button this long and come back without the ring emptying"),
        toggle("gaze.confirm", "Press to confirm", &V::gazeConfirm,
               "Fire1, the gamepad's A or a screen tap presses the gazed button at once, instead of the ring"),
        number("gaze.reticleSize", "Reticle size", &V::reticleSize, 0.5f, 2, 0.25f, "x", "size of the reticle"),
        number("view.ipd", "Eye distance", &V::ipd, 55, 75, 1, "mm", "distance between the eyes in the stereo view"),
        toggle("view.lensDistortion", "Lens correction", &V::lensDistortion,
               "correct the viewer's lens distortion"),
        number("view.distortionK1", "Lens k1", &V::distortionK1, -1, 1, 0.02f, "", "the viewer's first coefficient"),
        number("view.distortionK2", "Lens k2", &V::distortionK2, -1, 1, 0.02f, "", "the viewer's second coefficient"),
        choice("view.mode", "View", [](V& v) -> int& { return v.viewMode; }, {{0, "stereo"}, {1, "mono"}},
               "two eyes for a viewer, or one picture"),
        number("view.monoFov", "Field of view", &V::monoFov, 40, 110, 5, "deg", "vertical field of view, mono only"),
        choice("comfort.turn", "Turning", [](V& v) -> int& { return v.turnMode; }, {{0, "smooth"}, {1, "snap"}},
               "turning by the stick: smoothly or in steps"),
        number("comfort.turnSpeed", "Turn speed", &V::turnSpeed, 30, 360, 15, "deg/s", "smooth turning at full stick"),
        choice("comfort.snapStep", "Snap step", [](V& v) -> int& { return v.snapStep; },
               {{15, "15"}, {30, "30"}, {45, "45"}}, "degrees of one snap turn"),
        number("comfort.vignette", "Vignette", &V::vignette, 0, 1, 0.25f, "",
               "darken the edge of the view while moving or turning by stick; 0 is off"),
        toggle("comfort.levelHorizon", "Level horizon", &V::levelHorizon,
               "keep the third-person camera's horizon level"),
        toggle("controls.invertPitch", "Invert look", &V::invertPitch, "looking up and down by stick and mouse is flipped"),
        number("controls.mouseSensitivity", "Mouse speed", &V::mouseSensitivity, 0.25f, 4, 0.25f, "x",
               "how far the mouse turns"),
        number("controls.stickSensitivity", "Stick speed", &V::stickSensitivity, 0.25f, 4, 0.25f, "x",
               "how far the look stick turns"),
        toggle("controls.leftHanded", "Left-handed", &V::leftHanded, "the gamepad's sticks swap places"),
        number("sound.master", "Volume", &V::masterVolume, 0, 1, 0.1f, "", "every sound"),
        number("sound.music", "Music", &V::musicVolume, 0, 1, 0.1f, "", "music"),
        number("sound.effects", "Effects", &V::effectsVolume, 0, 1, 0.1f, "", "sound effects"),
        toggle("sound.hrtf", "3D sound", &V::hrtf, "head-related sound for headphones"),
        choice("access.textSize", "Text size", [](V& v) -> int& { return v.textSize; },
               {{100, "normal"}, {125, "large"}, {150, "larger"}}, "text in menus and the heads-up display"),
        toggle("access.highContrastReticle", "Bold reticle", &V::highContrastReticle,
               "an opaque, high-contrast reticle and ring"),
        toggle("access.subtitles", "Subtitles", &V::subtitles,
               "announcements stay up until a button is pressed after they have been shown"),
        choice("access.shotPalette", "Shot colours", [](V& v) -> int& { return v.shotPalette; },
               {{0, "standard"}, {1, "colour-blind safe"}}, "colours of enemy and player shots"),
    };
    // One call for each name in boundButtons(). remap() looks up a row for every name there and
    // uses it without a null test, so a name added to that list needs its call here too.
    addBinding<0>(s);
    addBinding<1>(s);
    addBinding<2>(s);
    return s;
}

// Gives every kind as a float, the common form that checking, stepping and describing work on. The
// integers in the choices are small enough for a float to hold exactly, so comparing them with ==
// is sound.
float read(const SettingSpec& spec, const V& values) {
    switch (spec.kind) {
        case SettingKind::number: return values.*spec.number;
        case SettingKind::toggle: return values.*spec.toggle ? 1.0f : 0.0f;
        case SettingKind::choice: {
            V copy = values;  // the accessor hands out a reference; this only reads
            return static_cast<float>(spec.choice(copy));
        }
    }
    return 0;
}

// The length comes from the end pointer, as nothing here puts a terminating zero in the buffer.
std::string shortNumber(float value) {
    char buf[32];
    auto res = formatFloating(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string storeKey(const SettingSpec& spec) {
    return std::string(PlayerSettings::kStorePrefix) + std::string(spec.key);
}

}  // namespace

// The button must be below Count, which has no name in the array.
std::string_view padButtonName(PadButton button) { return kPadNames[static_cast<std::size_t>(button)]; }

// Built on the first call and not changed afterwards, so the pointers find() returns stay good and
// indexOf() can subtract addresses. Making a PlayerSettings already calls this, to size chosen_.
const std::vector<SettingSpec>& PlayerSettings::specs() {
    static const std::vector<SettingSpec> table = makeSpecs();
    return table;
}

const SettingSpec* PlayerSettings::find(std::string_view key) {
    for (const SettingSpec& s : specs())
        if (s.key == key) return &s;
    return nullptr;
}

// A new group of settings has to be added to this list as well as to the table. The dot is part of
// the match, so "viewport" does not count as "view.".
bool PlayerSettings::ownsKey(std::string_view key) {
    for (std::string_view group : {"gaze.", "view.", "comfort.", "controls.", "sound.", "access."})
        if (key.starts_with(group)) return true;
    return false;
}

// The spec must be the element inside specs() itself, not a copy of it, because the index is the
// distance from the table's start.
std::size_t PlayerSettings::indexOf(const SettingSpec& spec) const {
    return static_cast<std::size_t>(&spec - specs().data());
}

float PlayerSettings::get(std::string_view key) const {
    const SettingSpec* spec = find(key);
    // An unknown key here is a mistake in the calling code, so it is a logic_error, which a
    // handler for SettingError does not catch.
    if (!spec) throw std::logic_error("PlayerSettings::get: no setting '" + std::string(key) + "'");
    return read(*spec, values_);
}

bool PlayerSettings::chosen(std::string_view key) const {
    const SettingSpec* spec = find(key);
    return spec && chosen_[indexOf(*spec)];
}

std::string PlayerSettings::checkValue(const SettingSpec& spec, float value) {
    // This has to come before the range test: NaN compares false with both limits and would pass
    // as being inside them.
    if (!std::isfinite(value)) return "is not a number";
    switch (spec.kind) {
        case SettingKind::number:
            if (value < spec.min || value > spec.max)
                return shortNumber(value) + " is outside " + shortNumber(spec.min) + ".." + shortNumber(spec.max);
            return {};
        case SettingKind::toggle:
            if (value != 0 && value != 1) return shortNumber(value) + " is neither 0 (off) nor 1 (on)";
            return {};
        case SettingKind::choice:
            // The match is exact: for comfort.snapStep 30 fits, while 20 and 30.5 do not. That is
            // why assign() can cast a checked value to int without losing anything.
            for (const SettingChoice& c : spec.choices)
                if (static_cast<float>(c.value) == value) return {};
            return shortNumber(value) + " is not one of its choices";
    }
    return {};
}

// Turns text into a number without judging its range; the caller runs checkValue() on the result.
// A toggle given "2" parses here and is refused there.
float PlayerSettings::parseValue(const SettingSpec& spec, std::string_view text) {
    if (spec.kind == SettingKind::toggle) {
        if (text == "on" || text == "true" || text == "1") return 1;
        if (text == "off" || text == "false" || text == "0") return 0;
    }
    // Labels are tried before numbers, so view.mode takes "mono" as 1, and "1" reaches the same
    // value through the number parser below.
    for (const SettingChoice& c : spec.choices)
        if (c.label == text) return static_cast<float>(c.value);
    float value = 0;
    auto [p, ec] = parseFloating(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.5s" stops at the "s" and is refused.
    if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        throw SettingError("setting '" + std::string(spec.key) + "' does not take '" + std::string(text) + "'");
    return value;
}

std::string PlayerSettings::describeValue(const SettingSpec& spec, float value) {
    if (spec.kind == SettingKind::toggle) return value != 0 ? "on" : "off";
    for (const SettingChoice& c : spec.choices)
        if (static_cast<float>(c.value) == value) return std::string(c.label);
    // Rounding to hundredths hides the float error that steps leave, so a value just under 0.36
    // shows as 0.36.
    std::string out = shortNumber(std::round(value * 100) / 100);
    if (!spec.unit.empty()) {
        out += ' ';
        out += spec.unit;
    }
    return out;
}

// Every write to values_ goes through here, and this is what raises the revision. Nothing is
// checked, so callers pass a value that already fits. Assigning the same value again still counts
// as a change.
void PlayerSettings::assign(const SettingSpec& spec, float value) {
    switch (spec.kind) {
        case SettingKind::number: values_.*spec.number = value; break;
        case SettingKind::toggle: values_.*spec.toggle = value != 0; break;
        case SettingKind::choice: spec.choice(values_) = static_cast<int>(value); break;
    }
    ++revision_;
}

// Settings without a stored entry keep the value they have, while a stored one replaces whatever
// is in memory, so overrides have to come after loading. Nothing is flushed here: a removed entry
// leaves the file at the store's next flush.
void PlayerSettings::load(PrefStore& store, const std::function<void(const std::string&)>& report) {
    // entries() returns a copy, so deleting a key inside the loop does not disturb it.
    for (const PrefStore::Entry& e : store.entries()) {
        if (!std::string_view(e.key).starts_with(kStorePrefix)) continue;
        const SettingSpec* spec = find(std::string_view(e.key).substr(kStorePrefix.size()));
        // A setting this version does not know may come from a newer one: leave it.
        if (!spec) continue;
        // Must agree with store(): numbers are written as floats, toggles and choices as integers.
        // An integer 2 under gaze.dwell is therefore refused although 2 is in range.
        const bool wantFloat = spec->kind == SettingKind::number;
        const float value = e.isFloat ? e.floatValue : static_cast<float>(e.intValue);
        std::string why = e.isFloat != wantFloat ? std::string(e.isFloat ? "is a float" : "is an integer")
                                                 : checkValue(*spec, value);
        if (why.empty()) {
            assign(*spec, value);
            chosen_[indexOf(*spec)] = true;
            continue;
        }
        report("settings: stored '" + std::string(spec->key) + "' " + why + "; using the default " +
               describeValue(*spec, read(*spec, PlayerSettingValues{})));
        store.deleteKey(e.key);
    }
}

void PlayerSettings::override(std::string_view key, std::string_view text) {
    const SettingSpec* spec = find(key);
    if (!spec) throw SettingError("no player setting '" + std::string(key) + "' (docs/settings.md lists them)");
    // Parsing and checking both throw before anything is assigned, so a bad value leaves the
    // settings as they were.
    const float value = parseValue(*spec, text);
    if (std::string why = checkValue(*spec, value); !why.empty())
        throw SettingError("setting '" + std::string(key) + "': " + why);
    assign(*spec, value);
    chosen_[indexOf(*spec)] = true;
}

// Puts the present value in the store's memory; it reaches the file with flushStore().
void PlayerSettings::store(const SettingSpec& spec) {
    if (!store_) return;
    const float value = read(spec, values_);
    if (spec.kind == SettingKind::number)
        store_->setFloat(storeKey(spec), value);
    else
        store_->setInt(storeKey(spec), static_cast<int>(value));
}

// A flush rewrites the whole store and its backup, so callers store all they changed first and
// flush once.
void PlayerSettings::flushStore() {
    if (store_) store_->flush();
}

void PlayerSettings::change(std::string_view key, float value) {
    const SettingSpec* spec = find(key);
    if (!spec) throw SettingError("no player setting '" + std::string(key) + "'");
    if (std::string why = checkValue(*spec, value); !why.empty())
        throw SettingError("setting '" + std::string(key) + "': " + why);
    assign(*spec, value);
    chosen_[indexOf(*spec)] = true;
    // Memory is updated first, so if the flush throws, the new value is still in effect for this
    // run.
    store(*spec);
    flushStore();
}

// The defaults go back in memory; their keys leave the store, which is how a
// store that never had them reads.
void PlayerSettings::reset(std::string_view prefix) {
    const PlayerSettingValues defaults;
    for (const SettingSpec& spec : specs()) {
        // Every key starts with the empty prefix, which is how "" resets all of them.
        // "controls.key." resets the keyboard bindings and leaves the gamepad's alone.
        if (!spec.key.starts_with(prefix)) continue;
        assign(spec, read(spec, defaults));
        chosen_[indexOf(spec)] = false;
        if (store_) store_->deleteKey(storeKey(spec));
    }
    flushStore();
}

// For gaze.dwell at 2, one step up is round((2 - 1) / 0.5) + 1 = 3 steps, so 1 + 3 * 0.5 = 2.5. A
// value between steps is first rounded to the nearest: 1.6 goes up to 2. At either end the clamp
// holds it.
float steppedValue(const SettingSpec& spec, float value, int direction) {
    if (spec.kind == SettingKind::toggle) return value != 0 ? 0.0f : 1.0f;
    if (spec.kind == SettingKind::number) {
        // Counted in whole steps from the bottom, so repeated steps do not drift.
        float steps = std::round((value - spec.min) / spec.step) + static_cast<float>(direction);
        return std::clamp(spec.min + steps * spec.step, spec.min, spec.max);
    }
    const auto n = static_cast<int>(spec.choices.size());
    // A value that is not among the choices counts as the first one.
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (static_cast<float>(spec.choices[static_cast<std::size_t>(i)].value) == value) at = i;
    // Adding n keeps the index from going negative: with the 13 gamepad choices, one step down
    // from "none" gives (0 - 1 + 13) % 13 = 12, the right trigger.
    return static_cast<float>(spec.choices[static_cast<std::size_t>((at + direction + n) % n)].value);
}

void PlayerSettings::step(std::string_view key, int direction) {
    const SettingSpec* spec = find(key);
    if (!spec) throw SettingError("no player setting '" + std::string(key) + "'");
    const float next = steppedValue(*spec, get(key), direction);
    constexpr std::string_view keys = "controls.key.", pads = "controls.pad.";
    // Landing on "none" (-1) goes through change() instead, since there is no key to take from
    // another button.
    if (key.starts_with(keys) && next >= 0)
        remapKey(key.substr(keys.size()), static_cast<Key>(static_cast<int>(next)));
    else if (key.starts_with(pads) && next >= 0)
        remapPad(key.substr(pads.size()), static_cast<PadButton>(static_cast<int>(next)));
    else
        change(key, next);
}

// With the default keys, moving Fire2 to Space sets Jump to -1 and Fire2 to Space, and leaves Tab
// unbound. The code is not run through checkValue(), so it must be one of the listed choices, or
// the next load() will refuse what was stored.
void PlayerSettings::remap(std::string_view button, std::string_view family, int code) {
    const std::string own = std::string(family) + std::string(button);
    const SettingSpec* target = find(own);
    if (!target) throw SettingError("no named button '" + std::string(button) + "' to remap");
    for (std::string_view other : boundButtons()) {
        const SettingSpec* spec = find(std::string(family) + std::string(other));
        // The target is left out, so remapping a button to the key it already has does not clear
        // it first.
        if (spec != target && read(*spec, values_) == static_cast<float>(code)) {
            assign(*spec, -1);
            chosen_[indexOf(*spec)] = true;
            store(*spec);
        }
    }
    assign(*target, static_cast<float>(code));
    chosen_[indexOf(*target)] = true;
    store(*target);
    // One flush after both writes puts the freed button and the moved one into the file in the
    // same transaction.
    flushStore();
}

void PlayerSettings::remapKey(std::string_view button, Key key) { remap(button, "controls.key.", static_cast<int>(key)); }
void PlayerSettings::remapPad(std::string_view button, PadButton pad) {
    remap(button, "controls.pad.", static_cast<int>(pad));
}

// change(), override() and load() can leave two names on one key; the first in boundButtons()
// order then wins.
std::string_view PlayerSettings::buttonForKey(Key key) const {
    for (std::size_t i = 0; i < boundButtons().size(); ++i)
        if (values_.buttonKey[i] == static_cast<int>(key)) return boundButtons()[i];
    return {};
}

std::string_view PlayerSettings::buttonForPad(PadButton pad) const {
    for (std::size_t i = 0; i < boundButtons().size(); ++i)
        if (values_.buttonPad[i] == static_cast<int>(pad)) return boundButtons()[i];
    return {};
}

// The master volume is not mixed in, because applySound() hands it to the output.
float PlayerSettingValues::volumeFor(std::string_view clip) const {
    return clip.starts_with("music") ? musicVolume : effectsVolume;
}

// Several changes since the last frame cost one round of applying, as revisions are compared and
// not counted.
void PlayerSettingsSystem::beginFrame() {
    if (settings.revision() == appliedRevision_) return;
    // Recorded before the appliers run, so a change made by one of them is picked up on the next
    // frame.
    appliedRevision_ = settings.revision();
    applySound();
    for (const Applier& applier : appliers_) applier(settings);
}

// Calling it at once matters because beginFrame() stays quiet until the revision moves. If a
// change is still waiting, the applier runs again at the next frame.
void PlayerSettingsSystem::addApplier(Applier applier) {
    applier(settings);
    appliers_.push_back(std::move(applier));
}

// The master volume and HRTF belong to the output device; headless runs have none.
void PlayerSettingsSystem::applySound() const {
    auto* audio = world_.system<AudioSystem>();
    // The cast gives null for any other backend, and then there is nothing to set.
    auto* output = audio ? dynamic_cast<OpenAlAudio*>(&audio->backend()) : nullptr;
    if (!output) return;
    const PlayerSettingValues& v = settings.values();
    // Most settings have no bearing on the output, so apply() is skipped unless one of these two
    // differs.
    if (output->settings().masterVolume == v.masterVolume && output->settings().hrtf == v.hrtf) return;
    output->settings().masterVolume = v.masterVolume;
    output->settings().hrtf = v.hrtf;
    output->apply();
}

// The shared defaults are const and made on first use, so the returned reference is valid with or
// without a system.
const PlayerSettings& playerSettings(const World& world) {
    static const PlayerSettings defaults;
    const auto* system = world.system<PlayerSettingsSystem>();
    return system ? system->settings : defaults;
}

// Returns null when no system is installed, rather than the shared defaults, which must not be
// changed.
PlayerSettings* mutablePlayerSettings(World& world) {
    auto* system = world.system<PlayerSettingsSystem>();
    return system ? &system->settings : nullptr;
}

}  // namespace dm
