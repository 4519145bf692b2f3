// Sound: the world's audio facility with the global pause, and the backend that
// makes the noise (a null one records for headless runs and tests).
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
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
    bool spatial = true;  // placed in the world; else heard the same from anywhere (music)
    Vec3 position{};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const Voice& voice) = 0;
    virtual void stop(Handle source) = 0;
    virtual void setPaused(bool paused) = 0;
    // Once a frame, after the cameras moved: where the ears are and the sources now.
    virtual void setListener(Vec3 /*position*/, Quat /*rotation*/) {}
    virtual void move(Handle /*source*/, Vec3 /*position*/) {}
    // False once the source's sound has ended (a finished one-shot frees its voice).
    virtual bool playing(Handle /*source*/) const { return true; }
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

    // Pauses every sound at once (the game's mute); each change is traced.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Silences everything while the window is paused or out of focus, apart from
    // the game's own pause: lifting one never lifts the other.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    AudioBackend& backend() { return *backend_; }
    // The desktop program swaps the null output for a real one before the first scene.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // The listener follows the head camera; playing sources follow their objects.
    void draw() override;

private:
    friend class SoundSource;
    void play(const SoundSource& source);
    void stop(const SoundSource& source);
    void applyPause();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<SoundSource>> playing_;
    bool paused_ = false;
    bool suspended_ = false;
};

// The world's audio system; a world without one is a setup mistake (std::logic_error).
AudioSystem& audio(World& world);

}  // namespace dm
