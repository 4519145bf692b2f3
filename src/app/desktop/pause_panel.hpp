// The pause panel: a board of four buttons that stands in front of the head while
// the game is paused, worked by gaze like every menu. Game time stands still
// under it, so its rings fill in real time.
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

#include <vector>

namespace dm {

class Image;

enum class PauseChoice { None, Resume, Recenter, ToMenu, Quit };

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
    void close();
    bool isOpen() const { return root_.get() != nullptr; }
    // Once a frame: the ring of the button under the gaze fills with real time;
    // gazing away empties it. Returns the button whose ring filled.
    PauseChoice update(float realDelta);
    // The button under the gaze, pressed without waiting for its ring.
    PauseChoice pressGazed() const;
    SceneObject* board() const { return root_.get(); }
    // The button of a choice, to aim a gaze at in tests and by the bot.
    SceneObject* button(PauseChoice choice) const;

private:
    struct Entry {
        Ref<SceneObject> button;
        Ref<Image> ring;
        PauseChoice choice;
    };
    int gazed() const;

    World& world_;
    Ref<SceneObject> root_;
    std::vector<Entry> entries_;
    int gazed_ = -1;
    float dwell_ = 0;
};

}  // namespace dm
