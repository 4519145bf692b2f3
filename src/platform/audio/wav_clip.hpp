// Sound clips as the project's tools write them: RIFF WAVE, 16-bit PCM, mono or stereo.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

// A clip that cannot be used; the message names the file and what is wrong.
struct ClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Clip {
    int channels = 1;
    int sampleRate = 48000;
    std::vector<std::int16_t> samples;  // interleaved
    double seconds() const { return samples.empty() ? 0 : double(samples.size()) / channels / sampleRate; }
};

// Total over any bytes: a bad file gives a ClipError, never a crash.
Clip parseWav(std::string_view bytes, std::string_view sourceName);
Clip readWav(const std::filesystem::path& file);

}  // namespace dm
