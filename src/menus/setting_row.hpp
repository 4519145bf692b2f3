// One line of the settings panel: a player setting, its value, and the two gaze
// buttons that step it down and up.
#pragma once

#include "platform/core/component.hpp"

#include <string>

namespace dm {

class Text;

class SettingRow : public Component {
public:
    std::string key;     // the setting, as docs/settings.md names it
    Ref<Text> valueText; // shows the current value

    void increase();
    void decrease();

    void onEnable() override;
    void update() override;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    void step(int direction);
    void show();
    unsigned shownRevision_ = ~0u;
};

// The panel's reset buttons.
class SettingsPanel : public Component {
public:
    void ResetAll();
    void ResetControls();
};

}  // namespace dm
