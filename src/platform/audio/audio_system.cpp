// The global pause and handing sounds to the backend.
#include "platform/audio/audio_system.hpp"

#include "platform/audio/sound_source.hpp"

#include <stdexcept>

namespace dm {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {
    if (!backend_) throw std::logic_error("AudioSystem needs a backend");
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->setPaused(paused);
    world_.traceEvent("audio_pause", {{"value", paused}});
}

void AudioSystem::play(const SoundSource& source) {
    backend_->play(Voice{source.handle(), source.clip, source.volume, source.loop});
}

void AudioSystem::stop(const SoundSource& source) { backend_->stop(source.handle()); }

AudioSystem& audio(World& world) {
    AudioSystem* system = world.system<AudioSystem>();
    if (!system) throw std::logic_error("this world has no AudioSystem");
    return *system;
}

}  // namespace dm
