// The real sound output: OpenAL Soft, 3D voices with distance attenuation and
// panning relative to the head (HRTF where the library offers it). A loopback
// device renders into memory, so tests and benchmarks hear what a player would.
#pragma once

#include "platform/audio/audio_system.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace dm {

// No output could be opened; the message says why. The game then runs silent.
struct AudioDeviceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a settings layer may change while the game runs (then call apply()).
struct AudioSettings {
    float masterVolume = 1;        // 0..1, over every source's own volume
    bool hrtf = true;              // when the device offers it; plain stereo panning otherwise
    float referenceDistance = 3;   // full loudness up to here, in world units
    float maxDistance = 80;        // no quieter beyond here
    float rolloff = 1;             // inverse-distance fall-off between the two
};

class OpenAlAudio : public AudioBackend {
public:
    // Voices playing at once; a new sound past this takes the oldest one-shot's voice.
    static constexpr int kVoices = 48;

    // The system's default output. `clips` is the folder of <clip>.wav files.
    static std::unique_ptr<OpenAlAudio> openDevice(std::filesystem::path clips, AudioSettings settings = {});
    // Renders stereo float samples at `sampleRate` only when render() asks.
    static std::unique_ptr<OpenAlAudio> openLoopback(std::filesystem::path clips, AudioSettings settings = {},
                                                     int sampleRate = 48000);
    ~OpenAlAudio() override;

    void play(const Voice& voice) override;
    void stop(Handle source) override;
    void setPaused(bool paused) override;
    void setListener(Vec3 position, Quat rotation) override;
    void move(Handle source, Vec3 position) override;
    bool playing(Handle source) const override;

    AudioSettings& settings() { return settings_; }
    // Applies changed settings: the volume at once, HRTF by resetting the device.
    void apply();
    bool hrtfActive() const;
    // Loopback only: mixes the next frames into `interleavedStereo` (2 floats a frame).
    void render(std::span<float> interleavedStereo);
    // Voices holding a sound (playing, paused or waiting for the pause to lift).
    int voicesInUse() const;
    // What the mixer is set to: frames a second, frames per update, and the
    // device's own latency where it reports one (else 0).
    int sampleRate() const;
    int updateFrames() const;
    double deviceLatencySeconds() const;
    // One line for the log: the device, the numbers above and whether HRTF is on.
    std::string describe() const;
    // Clips that cannot be read are reported once each, here.
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    struct State;

private:
    OpenAlAudio(std::filesystem::path clips, AudioSettings settings, std::unique_ptr<State> state);
    unsigned bufferFor(std::string_view clip);
    int freeVoice();

    std::filesystem::path clips_;
    AudioSettings settings_;
    std::unique_ptr<State> state_;
    std::function<void(const std::string&)> log_;
};

}  // namespace dm
