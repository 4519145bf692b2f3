// SettingRow: steps its setting through the player's settings, which store it, and
// keeps its value text in step with changes made anywhere.
#include "menus/setting_row.hpp"

#include "platform/content/fields.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <cmath>

namespace dm {

float steppedValue(const SettingSpec& spec, float value, int direction) {
    if (spec.kind == SettingKind::toggle) return value != 0 ? 0.0f : 1.0f;
    if (spec.kind == SettingKind::number) {
        // Counted in whole steps from the bottom, so repeated steps do not drift.
        float steps = std::round((value - spec.min) / spec.step) + static_cast<float>(direction);
        return std::clamp(spec.min + steps * spec.step, spec.min, spec.max);
    }
    const auto n = static_cast<int>(spec.choices.size());
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (static_cast<float>(spec.choices[static_cast<std::size_t>(i)].value) == value) at = i;
    return static_cast<float>(spec.choices[static_cast<std::size_t>((at + direction + n) % n)].value);
}

void SettingRow::increase() { step(+1); }
void SettingRow::decrease() { step(-1); }

void SettingRow::step(int direction) {
    PlayerSettings* settings = mutablePlayerSettings(world());
    const SettingSpec* spec = PlayerSettings::find(key);
    if (!settings || !spec) return;
    const float next = steppedValue(*spec, settings->get(key), direction);
    const std::string_view k = key;
    // A key or gamepad button given to one name is taken from any other.
    if (k.starts_with("controls.key.") && next >= 0)
        settings->remapKey(k.substr(13), static_cast<Key>(static_cast<int>(next)));
    else if (k.starts_with("controls.pad.") && next >= 0)
        settings->remapPad(k.substr(13), static_cast<PadButton>(static_cast<int>(next)));
    else
        settings->change(key, next);
    show();
}

void SettingRow::onEnable() { show(); }

void SettingRow::update() {
    if (playerSettings(world()).revision() != shownRevision_) show();
}

void SettingRow::show() {
    const PlayerSettings& settings = playerSettings(world());
    const SettingSpec* spec = PlayerSettings::find(key);
    Text* text = valueText.get();
    if (!text || !spec) return;
    text->text = PlayerSettings::describeValue(*spec, settings.get(key));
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
