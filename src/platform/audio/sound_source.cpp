// Sound sources: playing on activation and telling the audio system.
#include "platform/audio/sound_source.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/content/fields.hpp"

#include <algorithm>
#include <cctype>

namespace dm {

// A source that is already playing is stopped in the system before it starts again, so the clip
// restarts instead of being asked for twice. The state and the count change even when the world
// has no audio system.
void SoundSource::play() {
    if (!isActiveAndEnabled()) {
        log("sound '" + clip + "' not played: its source is inactive");
        return;
    }
    AudioSystem* system = world().system<AudioSystem>();
    if (playing_ && system) system->stop(*this);
    playing_ = true;
    ++playCount_;
    if (system) system->play(*this);
}

void SoundSource::stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioSystem* system = world().system<AudioSystem>()) system->stop(*this);
}

void SoundSource::onEnable() {
    if (playOnAwake) play();
}

void SoundSource::onDisable() { stop(); }

void SoundSource::describe(Fields& f) {
    f.field("clip", clip);
    f.field("playOnAwake", playOnAwake);
    f.field("loop", loop);
    f.field("volume", volume);
    f.field("spatial", spatial);
}

std::string SoundSource::validate() const {
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0 && volume <= 1)) return "volume must be within 0..1";
    // A clip is a file name in content/sounds, never a path out of it.
    auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    // A dot or slash fails this, so neither '..' nor a subfolder gets through; an empty clip
    // passes, since all_of holds for no characters.
    if (!std::all_of(clip.begin(), clip.end(), plain))
        return "clip '" + clip + "' must be a plain name (letters, digits, _ and -) of a file in content/sounds";
    return {};
}

}  // namespace dm
