// The global pause, handing sounds to the backend and keeping them in place.
#include "platform/audio/audio_system.hpp"

#include "platform/audio/sound_source.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/settings/player_settings.hpp"

#include <algorithm>
#include <stdexcept>

namespace dm {

// Stands between the sound sources and the backend that makes the output, and keeps a list of the
// sources it has started. Playing or stopping a source updates both, and draw then places the
// listener, moves spatial sounds and drops those that ended. Two separate pause flags reach the
// backend as one state. A null backend is refused at both places where one can be set, so other
// calls use it unchecked.
AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {
    if (!backend_) throw std::logic_error("AudioSystem needs a backend");
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    applyPause();
    world_.traceEvent("audio_pause", {{"value", paused}});
}

void AudioSystem::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    applyPause();
}

// If the game is muted while suspended, lifting the suspension still leaves the backend paused.
void AudioSystem::applyPause() { backend_->setPaused(paused_ || suspended_); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) throw std::logic_error("AudioSystem needs a backend");
    backend_ = std::move(backend);
    playing_.clear();
    // A new backend has not heard of a pause already in force, so it is told here.
    applyPause();
}

void AudioSystem::play(const SoundSource& source) {
    // A source volume of 0.5 under a player volume of 0.8 reaches the backend as 0.4.
    const float volume = source.volume * playerSettings(world_).values().volumeFor(source.clip);
    backend_->play(Voice{source.handle(), source.clip, volume, source.loop, source.spatial,
                         source.transform().position()});
    // A source that is played again keeps its single entry.
    if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end())
        playing_.emplace_back(const_cast<SoundSource&>(source));
}

void AudioSystem::stop(const SoundSource& source) {
    backend_->stop(source.handle());
    std::erase_if(playing_, [&](const Ref<SoundSource>& r) { return r == &source; });
}

void AudioSystem::draw() {
    if (auto* heads = world_.system<HeadTrackingSystem>())
        if (HeadTracking* head = heads->firstHead())
            backend_->setListener(head->transform().position(), head->transform().rotation());
    std::erase_if(playing_, [&](const Ref<SoundSource>& r) {
        SoundSource* s = r.get();
        if (!s) return true;
        if (!backend_->playing(s->handle())) {
            s->playing_ = false;
            return true;
        }
        if (s->spatial) backend_->move(s->handle(), s->transform().position());
        return false;
    });
}

AudioSystem& audio(World& world) {
    AudioSystem* system = world.system<AudioSystem>();
    if (!system) throw std::logic_error("this world has no AudioSystem");
    return *system;
}

}  // namespace dm
