// One line of the settings panel: a player setting, its value, and the two gaze
// buttons that step it down and up. A keyboard key's row also takes the next key
// pressed once its value is chosen.
#pragma once

#include "platform/core/component.hpp"

#include <cstdint>
#include <string>

namespace dm {

class Text;

class SettingRow : public Component {
public:
    std::string key;     // the setting, as docs/settings.md names it
    Ref<Text> valueText; // shows the current value

    void increase();
    void decrease();
    // On a keyboard key's row: the next key pressed becomes the button's key;
    // Escape leaves it as it was. Other rows ignore it.
    void listen();
    bool listening() const { return listening_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    void step(int direction);
    void show();
    void takePressedKey();
    unsigned shownRevision_ = ~0u;
    bool listening_ = false;
    std::int64_t listenedAt_ = -1;  // the frame listening began
};

// The panel's reset buttons.
class SettingsPanel : public Component {
public:
    void ResetAll();
    void ResetControls();
};

}  // namespace dm
