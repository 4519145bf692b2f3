// Reading RIFF WAVE clips: the "fmt " and "data" chunks, everything else skipped.
#include "platform/audio/wav_clip.hpp"

#include <fstream>
#include <sstream>

namespace dm {

namespace {

// Reads four bytes, lowest first, so 80 BB 00 00 gives 0xBB80 = 48000. Each goes through uint8_t,
// because a plain char may be signed and would spread its sign over the higher bits. The caller
// makes sure that at + 3 lies inside b.
std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}  // namespace

Clip parseWav(std::string_view b, std::string_view sourceName) {
    auto fail = [&](const std::string& what) { return ClipError(std::string(sourceName) + ": " + what); };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") throw fail("not a RIFF WAVE file");
    Clip clip;
    bool haveFormat = false, haveData = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::uint32_t size = le32(b, at + 4);
        at += 8;
        // Compared with what is left, not as at + size, so a huge size cannot wrap; at is no more
        // than b.size() here, so the subtraction cannot wrap either.
        if (size > b.size() - at) throw fail("chunk '" + std::string(id) + "' runs past the end of the file");
        std::string_view body = b.substr(at, size);
        if (id == "fmt ") {
            if (size < 16) throw fail("format chunk too short");
            if (le16(body, 0) != 1) throw fail("not PCM (format " + std::to_string(le16(body, 0)) + ")");
            clip.channels = le16(body, 2);
            clip.sampleRate = static_cast<int>(le32(body, 4));
            int bits = le16(body, 14);
            if (clip.channels != 1 && clip.channels != 2) throw fail(std::to_string(clip.channels) + " channels; 1 or 2 wanted");
            if (bits != 16) throw fail(std::to_string(bits) + "-bit samples; 16-bit wanted");
            // A rate of 2^31 or more turned negative in the cast above and is refused by the lower
            // bound.
            if (clip.sampleRate < 8000 || clip.sampleRate > 192000)
                throw fail("sample rate " + std::to_string(clip.sampleRate) + " out of range");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) throw fail("data before the format chunk");
            // An odd last byte is dropped: 7 bytes give 3 samples.
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<std::int16_t>(le16(body, i * 2));
            haveData = true;
        }
        at += size + (size & 1);  // chunks are padded to even lengths
    }
    if (!haveFormat) throw fail("no format chunk");
    if (!haveData || clip.samples.empty()) throw fail("no samples");
    // Cuts an incomplete last frame: 7 stereo samples become 7 / 2 * 2 = 6, so the samples divide
    // evenly by the channels.
    clip.samples.resize(clip.samples.size() / clip.channels * clip.channels);
    return clip;
}

Clip readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ClipError(file.string() + ": cannot read the clip");
    std::ostringstream ss;
    // An empty file leaves ss empty, and parseWav then refuses it as not a RIFF WAVE file.
    ss << in.rdbuf();
    return parseWav(ss.str(), file.string());
}

}  // namespace dm
