// Registers the audio types content may name, with the operations UI events may call.
#include "platform/audio/audio_registry.hpp"

#include "platform/audio/sound_source.hpp"
#include "platform/content/registry.hpp"

namespace dm {

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<SoundSource>("AudioSource").op("Play", &SoundSource::play).op("Stop", &SoundSource::stop);
}

}  // namespace dm
