// Sound: the world's audio facility with the global pause, and the backend that
// makes the noise (a null one records for headless runs and tests).
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class SoundSource;

// One sound being started: the source it belongs to, what and how.
struct Voice {
    Handle source;
    std::string_view clip;
    float volume = 1;
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const Voice& voice) = 0;
    virtual void stop(Handle source) = 0;
    virtual void setPaused(bool paused) = 0;
};

// Plays nothing; keeps what it was asked, for tests.
class NullAudio : public AudioBackend {
public:
    void play(const Voice& voice) override { played.emplace_back(voice.clip); }
    void stop(Handle) override { ++stops; }
    void setPaused(bool p) override { paused = p; }

    std::vector<std::string> played;
    int stops = 0;
    bool paused = false;
};

class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(World& world, std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudio>());

    // Pauses every sound at once (the pause menu); each change is traced.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    AudioBackend& backend() { return *backend_; }

private:
    friend class SoundSource;
    void play(const SoundSource& source);
    void stop(const SoundSource& source);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    bool paused_ = false;
};

// The world's audio system; a world without one is a setup mistake (std::logic_error).
AudioSystem& audio(World& world);

}  // namespace dm
