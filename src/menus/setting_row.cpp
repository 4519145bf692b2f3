// SettingRow: steps its setting through the player's settings, which store it, and
// keeps its value text in step with changes made anywhere.
#include "menus/setting_row.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/text.hpp"

namespace dm {

void SettingRow::increase() { step(+1); }
void SettingRow::decrease() { step(-1); }

namespace {
constexpr std::string_view kKeyRows = "controls.key.";
}

void SettingRow::step(int direction) {
    PlayerSettings* settings = mutablePlayerSettings(world());
    if (!settings || !PlayerSettings::find(key)) return;
    listening_ = false;
    settings->step(key, direction);
    show();
}

void SettingRow::listen() {
    if (!key.starts_with(kKeyRows) || !mutablePlayerSettings(world())) return;
    listening_ = true;
    listenedAt_ = time().frameCount();
    show();
}

void SettingRow::onEnable() { show(); }

void SettingRow::onDisable() { listening_ = false; }

void SettingRow::update() {
    if (listening_) takePressedKey();
    if (playerSettings(world()).revision() != shownRevision_) show();
}

// The key that chose the row (Return confirms a gaze) is not the answer: only a key
// that goes down in a later frame counts.
void SettingRow::takePressedKey() {
    if (time().frameCount() == listenedAt_) return;
    const Input& input = world().input();
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const auto pressed = static_cast<Key>(k);
        if (!input.getKeyDown(pressed)) continue;
        listening_ = false;
        if (pressed != Key::Escape)
            if (PlayerSettings* settings = mutablePlayerSettings(world())) settings->remapKey(key.substr(kKeyRows.size()), pressed);
        show();
        return;
    }
}

void SettingRow::show() {
    const PlayerSettings& settings = playerSettings(world());
    const SettingSpec* spec = PlayerSettings::find(key);
    Text* text = valueText.get();
    if (!text || !spec) return;
    text->text = listening_ ? "press a key" : PlayerSettings::describeValue(*spec, settings.get(key));
    shownRevision_ = settings.revision();
}

void SettingRow::describe(Fields& f) {
    f.field("key", key);
    f.field("valueText", valueText);
}

std::string SettingRow::validate() const {
    if (!PlayerSettings::find(key)) return "key '" + key + "' is not a player setting";
    return {};
}

void SettingsPanel::ResetAll() {
    if (PlayerSettings* settings = mutablePlayerSettings(world())) settings->reset("");
}

void SettingsPanel::ResetControls() {
    if (PlayerSettings* settings = mutablePlayerSettings(world())) settings->reset("controls.");
}

}  // namespace dm
