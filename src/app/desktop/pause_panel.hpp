// The pause panel: a board of four buttons that stands in front of the head while
// the game is paused, worked by gaze like every menu. Game time stands still
// under it, so its rings fill in real time.
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace dm {

class Image;
class Text;

// Settings opens the player's settings on the board (and its Back closes them);
// the panel handles it and its steps itself.
enum class PauseChoice { None, Resume, Recenter, ToMenu, Quit, Settings };

class PausePanel {
public:
    explicit PausePanel(World& world) : world_(world) {}
    ~PausePanel() { close(); }
    PausePanel(const PausePanel&) = delete;
    PausePanel& operator=(const PausePanel&) = delete;

    // Seconds of gazing that press a button, as the menus' ring.
    float dwellSeconds = 2;

    // Builds the board where the head looks now.
    void open();
    // The board shows the player's settings (a few, with steps down and up) or its buttons.
    void showSettings(bool shown);
    bool settingsShown() const { return settingsShown_; }
    // The step button of a setting on the settings board (+1 up, -1 down), for tests.
    SceneObject* stepButton(std::string_view key, int direction) const;
    void close();
    bool isOpen() const { return root_.get() != nullptr; }
    // Once a frame: the ring of the button under the gaze fills with real time;
    // gazing away empties it. Returns the button whose ring filled.
    PauseChoice update(float realDelta);
    // The button under the gaze, pressed without waiting for its ring.
    PauseChoice pressGazed();
    SceneObject* board() const { return root_.get(); }
    // The button of a choice, to aim a gaze at in tests and by the bot.
    SceneObject* button(PauseChoice choice) const;

private:
    struct Entry {
        Ref<SceneObject> button;
        Ref<Image> ring;
        PauseChoice choice;
        std::string setting;  // a step of this setting, when not empty
        int direction = 0;
        Ref<Text> value;      // where the setting's value shows
    };
    int gazed() const;
    void build(bool settingsPage);
    Entry& addButton(SceneObject& root, const char* name, const char* label, Vec3 at, float width, PauseChoice choice);
    void addSettingRow(SceneObject& root, std::string_view key, float y);
    void stepSetting(Entry& e);
    PauseChoice activate(Entry& e);

    World& world_;
    Ref<SceneObject> root_;
    std::vector<Entry> entries_;
    int gazed_ = -1;
    float dwell_ = 0;
    bool settingsShown_ = false;
    Vec3 position_{};
    Quat rotation_ = identityQuat;
};

}  // namespace dm
