// SettingRow: steps its setting through the player's settings, which store it, and
// keeps its value text in step with changes made anywhere.
#include "menus/setting_row.hpp"

#include "platform/content/fields.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/text.hpp"


namespace dm {

void SettingRow::increase() { step(+1); }
void SettingRow::decrease() { step(-1); }

void SettingRow::step(int direction) {
    PlayerSettings* settings = mutablePlayerSettings(world());
    if (!settings || !PlayerSettings::find(key)) return;
    settings->step(key, direction);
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
