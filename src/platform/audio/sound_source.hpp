// A sound on an object: plays when the object becomes active (if playOnAwake),
// stops when it goes inactive or is removed.
#pragma once

#include "platform/core/component.hpp"

#include <string>

namespace dm {

class SoundSource : public Component {
public:
    std::string clip;
    bool playOnAwake = true;
    bool loop = false;
    float volume = 1;  // 0..1
    bool spatial = true;  // heard from where the object is; false for music and menu ticks

    // Starts the clip from the beginning; an inactive or disabled source stays silent.
    void play();
    void stop();
    // Until stopped, or until a real output says a one-shot has ended.
    bool isPlaying() const { return playing_; }
    // How many times the clip was started.
    int playCount() const { return playCount_; }

    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    friend class AudioSystem;  // tells a source when its one-shot has ended
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace dm
