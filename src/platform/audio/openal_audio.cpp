// OpenAL Soft behind the audio backend: a fixed pool of voices, one buffer per
// clip loaded on first use, the listener on the head camera.
#include "platform/audio/openal_audio.hpp"

#include "platform/audio/al_ext.hpp"
#include "platform/audio/wav_clip.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace dm {

namespace {

// The game's axes are left-handed (+Z forward); OpenAL's are right-handed
// (-Z forward), so depth flips on the way in.
void toAl(Vec3 v, ALfloat out[3]) {
    // A point with z = 3 reaches OpenAL as z = -3. Positions and directions take the same flip,
    // which keeps the listener and the sources in one frame.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

// Holds the OpenAL objects of one output: device, context, voices and clip buffers. A unique_ptr
// owns it before the device is opened, so an exception while opening or starting still runs the
// destructor and releases what exists by then.
struct OpenAlAudio::State {
    // One voice of the pool. Its OpenAL source is made once and reused; the other fields describe
    // the current sound and count only while used is true.
    struct Slot {
        ALuint source = 0;
        Handle owner;
        bool used = false;
        bool loop = false;
        std::uint64_t started = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 48000;
    bool paused = false;
    // Counts the plays. Each slot keeps its number in started, so the lowest number marks the
    // oldest sound.
    std::uint64_t plays = 0;
    std::array<Slot, kVoices> slots{};
    std::map<std::string, ALuint, std::less<>> buffers;  // 0: could not be read
    // Null means the function was not found. The loopback opener refuses to go on without the
    // first two, and the other two are tested where they are used.
    LPALCLOOPBACKOPENDEVICESOFT openLoopback = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALCRESETDEVICESOFT resetDevice = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64 = nullptr;

    std::vector<ALCint> attributes(const AudioSettings& s) const {
        // The list is made of key and value pairs closed by a 0. A loopback device has no output
        // format of its own, so stereo and float are named for it, matching what render takes.
        std::vector<ALCint> a = {ALC_FREQUENCY, rate, ALC_HRTF_SOFT, s.hrtf ? ALC_TRUE : ALC_FALSE};
        if (loopback) a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
        a.push_back(0);
        return a;
    }

    // Each looked up only where its extension is offered: the browser's OpenAL has no
    // loopback or device clock and logs every name it does not know.
    void loadExtensions() {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        }
        resetDevice = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(nullptr, "alcResetDeviceSOFT"));
    }

    // The clock is an extension of the device, so it is asked once one is open.
    void loadDeviceClock() {
        if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
            getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    }

    void start(const AudioSettings& s) {
        loadDeviceClock();
        std::vector<ALCint> attrs = attributes(s);
        context = alcCreateContext(device, attrs.data());
        // OpenAL's al calls act on the current context, so this must succeed before the distance
        // model and the voices are set up.
        if (!context || !alcMakeContextCurrent(context)) throw AudioDeviceError("OpenAL: cannot create a sound context");
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        for (Slot& slot : slots) alGenSources(1, &slot.source);
        // One check covers all the voices, because OpenAL keeps the first error until it is read.
        if (alGetError() != AL_NO_ERROR) throw AudioDeviceError("OpenAL: cannot make the voices");
    }

    ~State() {
        if (context) {
            // The voices go before the buffers, since OpenAL will not delete a buffer that is
            // still attached to a source. The context follows, and the device closes last.
            for (Slot& slot : slots) {
                alSourceStop(slot.source);
                alDeleteSources(1, &slot.source);
            }
            for (auto& [name, buffer] : buffers)
                if (buffer) alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // An owner has at most one voice in use, because play stops its earlier one first; the first
    // match is therefore the only one.
    Slot* slotOf(Handle owner) {
        for (Slot& s : slots)
            if (s.used && s.owner == owner) return &s;
        return nullptr;
    }

    // A one-shot that ran out gives its voice back.
    void collect() {
        for (Slot& s : slots) {
            if (!s.used) continue;
            ALint state = 0;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            // A paused source reports AL_PAUSED and keeps its voice, and a looping one does not
            // stop by itself.
            if (state == AL_STOPPED) s.used = false;
        }
    }
};

OpenAlAudio::OpenAlAudio(std::filesystem::path clips, AudioSettings settings, std::unique_ptr<State> state)
    : clips_(std::move(clips)), settings_(settings), state_(std::move(state)) {
    // The device is already open here. The context must exist before apply, which sends the master
    // volume to it.
    state_->start(settings_);
    apply();
}

OpenAlAudio::~OpenAlAudio() = default;

std::unique_ptr<OpenAlAudio> OpenAlAudio::openDevice(std::filesystem::path clips, AudioSettings settings) {
    auto state = std::make_unique<State>();
    state->loadExtensions();
    // Null asks for the default output device.
    state->device = alcOpenDevice(nullptr);
    if (!state->device) throw AudioDeviceError("OpenAL: no sound output device");
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(clips), settings, std::move(state)));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::openLoopback(std::filesystem::path clips, AudioSettings settings,
                                                       int sampleRate) {
    auto state = std::make_unique<State>();
    state->loadExtensions();
    if (!state->openLoopback || !state->renderSamples) throw AudioDeviceError("OpenAL: no loopback device");
    // The flag and the rate are set before the constructor runs, because the context attributes
    // are built from them there.
    state->loopback = true;
    state->rate = sampleRate;
    state->device = state->openLoopback(nullptr);
    if (!state->device) throw AudioDeviceError("OpenAL: cannot open the loopback device");
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(clips), settings, std::move(state)));
}

void OpenAlAudio::apply() {
    alListenerf(AL_GAIN, std::clamp(settings_.masterVolume, 0.0f, 1.0f));
    // The device is reset only when its HRTF state differs from the wanted one, so a change of
    // volume alone does not disturb it.
    if (state_->resetDevice && hrtfActive() != settings_.hrtf) {
        std::vector<ALCint> attrs = state_->attributes(settings_);
        state_->resetDevice(state_->device, attrs.data());
    }
}

bool OpenAlAudio::hrtfActive() const {
    ALCint on = ALC_FALSE;
    // Asks the device and not the settings, as a device may decline the HRTF request.
    alcGetIntegerv(state_->device, ALC_HRTF_SOFT, 1, &on);
    return on == ALC_TRUE;
}

unsigned OpenAlAudio::bufferFor(std::string_view clip) {
    // A clip that could not be read is found here as 0, so its error is logged once and the file
    // is not tried again.
    if (auto it = state_->buffers.find(clip); it != state_->buffers.end()) return it->second;
    ALuint buffer = 0;
    try {
        Clip c = readWav(clips_ / (std::string(clip) + ".wav"));
        alGenBuffers(1, &buffer);
        // The size is given in bytes: 1000 samples of 16 bits are passed as 2000.
        alBufferData(buffer, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                     static_cast<ALsizei>(c.samples.size() * sizeof(std::int16_t)), c.sampleRate);
    } catch (const ClipError& e) {
        if (log_) log_("sound: " + std::string(e.what()));
    }
    state_->buffers.emplace(std::string(clip), buffer);
    return buffer;
}

// A free voice, else the oldest one-shot's, else the oldest of all.
int OpenAlAudio::freeVoice() {
    // Ended one-shots are collected first, so a running sound is cut off only when no voice is
    // free.
    state_->collect();
    int oldest = -1, oldestShot = -1;
    for (int i = 0; i < kVoices; ++i) {
        const State::Slot& s = state_->slots[i];
        if (!s.used) return i;
        if (oldest < 0 || s.started < state_->slots[oldest].started) oldest = i;
        if (!s.loop && (oldestShot < 0 || s.started < state_->slots[oldestShot].started)) oldestShot = i;
    }
    // With all voices busy, loops started as 1 and 2 and one-shots as 3 and later, the one-shot
    // numbered 3 gives way. A loop is taken only when every voice loops.
    return oldestShot >= 0 ? oldestShot : oldest;
}

void OpenAlAudio::play(const Voice& voice) {
    // Done before the clip is looked up, so the source's earlier sound ends even if the new clip
    // cannot be read.
    stop(voice.source);
    ALuint buffer = bufferFor(voice.clip);
    if (!buffer) return;
    State::Slot& slot = state_->slots[freeVoice()];
    // The voice may still be running for another source, and OpenAL refuses a new buffer on a
    // playing or paused one.
    alSourceStop(slot.source);
    // Keeps the OpenAL source and replaces the rest. A previous owner no longer finds a voice, so
    // playing turns false for it.
    slot = {slot.source, voice.source, true, voice.loop, ++state_->plays};
    ALuint s = slot.source;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, std::clamp(voice.volume, 0.0f, 1.0f));
    // A sound that is not spatial sits at the listener's own position without rolloff, so distance
    // does not change its loudness.
    alSourcei(s, AL_SOURCE_RELATIVE, voice.spatial ? AL_FALSE : AL_TRUE);
    alSourcef(s, AL_REFERENCE_DISTANCE, settings_.referenceDistance);
    alSourcef(s, AL_MAX_DISTANCE, settings_.maxDistance);
    alSourcef(s, AL_ROLLOFF_FACTOR, voice.spatial ? settings_.rolloff : 0.0f);
    ALfloat at[3] = {0, 0, 0};
    if (voice.spatial) toAl(voice.position, at);
    alSourcefv(s, AL_POSITION, at);
    // Started while paused: it waits and begins when the pause lifts.
    if (!state_->paused) alSourcePlay(s);
}

void OpenAlAudio::stop(Handle source) {
    if (State::Slot* slot = state_->slotOf(source)) {
        alSourceStop(slot->source);
        alSourcei(slot->source, AL_BUFFER, 0);
        slot->used = false;
    }
}

void OpenAlAudio::setPaused(bool paused) {
    // Without this return, a repeated resume would call alSourcePlay on running voices and restart
    // them from the beginning.
    if (paused == state_->paused) return;
    state_->paused = paused;
    for (State::Slot& slot : state_->slots) {
        if (!slot.used) continue;
        if (paused) {
            alSourcePause(slot.source);
        } else {
            alSourcePlay(slot.source);  // resumes a paused voice, starts a waiting one
        }
    }
}

void OpenAlAudio::setListener(Vec3 position, Quat rotation) {
    ALfloat at[3];
    toAl(position, at);
    alListenerfv(AL_POSITION, at);
    ALfloat forward[3], up[3];
    toAl(rotation * vec::forward, forward);
    toAl(rotation * vec::up, up);
    // OpenAL expects the forward vector followed by the up vector in one array of six.
    ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    // AudioSystem::draw asks about each sound after setting the listener, so a one-shot freed here
    // is noticed in the same pass.
    state_->collect();
}

void OpenAlAudio::move(Handle source, Vec3 position) {
    State::Slot* slot = state_->slotOf(source);
    ALint relative = AL_FALSE;
    if (!slot) return;
    alGetSourcei(slot->source, AL_SOURCE_RELATIVE, &relative);
    // For a voice relative to the listener, a world position would be taken as an offset from the
    // ears.
    if (relative) return;
    ALfloat at[3];
    toAl(position, at);
    alSourcefv(slot->source, AL_POSITION, at);
}

// Reads only the slot table, so a sound that has run out still counts as playing until the next
// collect.
bool OpenAlAudio::playing(Handle source) const { return state_->slotOf(source) != nullptr; }

void OpenAlAudio::render(std::span<float> interleavedStereo) {
    if (!state_->loopback) throw std::logic_error("render() needs the loopback device");
    // The span alternates left and right samples, while OpenAL counts frames: 960 floats are 480
    // frames.
    state_->renderSamples(state_->device, interleavedStereo.data(), static_cast<ALCsizei>(interleavedStereo.size() / 2));
}

int OpenAlAudio::voicesInUse() const {
    // Leaves ended one-shots out of the count. A const method can do this because the unique_ptr
    // does not pass its constness on to the state.
    state_->collect();
    return static_cast<int>(std::count_if(state_->slots.begin(), state_->slots.end(), [](const State::Slot& s) { return s.used; }));
}

int OpenAlAudio::sampleRate() const {
    ALCint rate = 0;
    alcGetIntegerv(state_->device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

int OpenAlAudio::updateFrames() const {
    ALCint refresh = 0;
    alcGetIntegerv(state_->device, ALC_REFRESH, 1, &refresh);
    // At 48000 Hz and 50 refreshes a second, an update is 960 frames. A device that reports no
    // refresh gives 0, which also avoids a division by zero.
    return refresh > 0 ? sampleRate() / refresh : 0;
}

std::string OpenAlAudio::describe() const {
    const char* name = alcGetString(state_->device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name) name = alcGetString(state_->device, ALC_DEVICE_SPECIFIER);
    char line[256];
    // The buffer bounds the line: a very long device name cuts it off after 255 characters.
    std::snprintf(line, sizeof line, "sound: %s, %d Hz, %d frames an update, %.0f ms latency, HRTF %s",
                  name ? name : "OpenAL", sampleRate(), updateFrames(), deviceLatencySeconds() * 1000,
                  hrtfActive() ? "on" : "off");
    return line;
}

double OpenAlAudio::deviceLatencySeconds() const {
    // Without the device clock the latency is unknown and is given as 0.
    if (!state_->getInteger64) return 0;
    ALCint64SOFT nanoseconds = 0;
    state_->getInteger64(state_->device, ALC_DEVICE_LATENCY_SOFT, 1, &nanoseconds);
    // 20000000 nanoseconds become 0.02 seconds, which describe prints as 20 ms.
    return static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace dm
