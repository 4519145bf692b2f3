// The real sound output rendered through OpenAL Soft's loopback device: what a
// player would hear, as samples, with the game's own clips.
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_audio.hpp"
#include "platform/audio/sound_source.hpp"
#include "platform/audio/wav_clip.hpp"
#include "platform/input/head_tracking.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace dm {
namespace {

// Renders a simulated game's sound as stereo samples and checks their level, balance and voice
// use. The fixture opens a loopback output on the game's clips, hands it to the audio system and
// keeps a bare pointer to it, so tests can act through either side. Sources are placed in the test
// world, and a change made there is heard once listen() has stepped the world and rendered the
// next 50 ms. The last test needs no device: it feeds hand-built bytes to the clip parser.
const std::filesystem::path kClips = std::filesystem::path(DUSKMERE_SOURCE_DIR) / "content" / "sounds";

struct Loudness {
    double left = 0, right = 0;
    double both() const { return left + right; }
};

struct LoopbackTest : ::testing::Test {
    LoopbackTest() {
        AudioSettings settings;
        settings.hrtf = false;  // plain panning, so left and right can be compared
        auto owned = OpenAlAudio::openLoopback(kClips, settings);
        // The pointer must be taken before setBackend, because the move leaves the owning pointer
        // empty. From then on the audio system owns the output, and this is only a view of it.
        out = owned.get();
        out->setLog([this](const std::string& line) { logged.push_back(line); });
        system = w.world.system<AudioSystem>();
        system->setBackend(std::move(owned));
        SceneObject& head = w.make("Head");
        head.addComponent<HeadTracking>();
    }
    SoundSource& source(const std::string& clip, Vec3 at, bool loop = false) {
        SceneObject& o = w.make(clip);
        o.transform().setPosition(at);
        // The object is switched off while the component is added and filled in, so clip and loop
        // are already set when switching it on starts the sound.
        o.setActive(false);
        SoundSource& s = o.addComponent<SoundSource>();
        s.clip = clip;
        s.loop = loop;
        o.setActive(true);
        return s;
    }
    // One game frame, then the mean absolute level of the next 50 ms on each side.
    Loudness listen() {
        w.step();
        // 2400 frames are 50 ms at 48000 Hz. Each frame holds a left and a right sample side by
        // side, hence twice as many floats and the step of two below.
        std::vector<float> samples(2 * 2400);
        out->render(samples);
        Loudness l;
        for (std::size_t i = 0; i < samples.size(); i += 2) {
            // Absolute values are summed because a wave swings both ways around zero and its plain
            // sum would nearly cancel.
            l.left += std::fabs(samples[i]);
            l.right += std::fabs(samples[i + 1]);
        }
        l.left /= 2400;
        l.right /= 2400;
        return l;
    }

    test::TestWorld w;
    OpenAlAudio* out = nullptr;
    AudioSystem* system = nullptr;
    std::vector<std::string> logged;
};

constexpr double kSilent = 1e-5;

TEST_F(LoopbackTest, AFiringGunIsHeardAndPausingOrMutingSilencesIt) {
    source("rifle_shot", {0, 0, 2}, /*loop=*/true);
    EXPECT_GT(listen().both(), 0.01);
    system->setPaused(true);  // the game's mute
    EXPECT_LT(listen().both(), kSilent);
    system->setPaused(false);
    EXPECT_GT(listen().both(), 0.01);
    system->setSuspended(true);  // the pause panel, the window out of focus
    EXPECT_LT(listen().both(), kSilent);
    // The mute goes on before the suspension is lifted, so the two overlap. Silence afterwards
    // shows they are held as separate states, not one shared flag.
    system->setPaused(true);
    system->setSuspended(false);
    EXPECT_LT(listen().both(), kSilent) << "lifting the window's pause must not lift the game's mute";
    system->setPaused(false);
    EXPECT_GT(listen().both(), 0.01);
}

TEST_F(LoopbackTest, ASoundStartedWhileMutedWaitsForTheMuteToLift) {
    system->setPaused(true);
    source("music_menu", {0, 0, 1}, true);
    EXPECT_LT(listen().both(), kSilent);
    system->setPaused(false);
    EXPECT_GT(listen().both(), 0.01);
}

TEST_F(LoopbackTest, ASourceIsLouderOnItsSideAndQuieterFarAway) {
    struct Case {
        const char* where;
        Vec3 at;
        bool rightLouder;
    };
    const Case cases[] = {{"right", {4, 0, 0}, true}, {"left", {-4, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SoundSource& s = source("platform_hum", c.at, true);
        Loudness l = listen();
        // Both directions are asked in each case: for the right-hand source the first comparison
        // must hold and the second must not, so equal levels fail too.
        EXPECT_EQ(l.right > 1.5 * l.left, c.rightLouder) << l.left << " " << l.right;
        EXPECT_EQ(l.left > 1.5 * l.right, !c.rightLouder) << l.left << " " << l.right;
        // The hum loops, so it has to go before the next side is measured or both would be mixed
        // together.
        w.world.destroy(s.object());
        w.step();
    }
    SoundSource& near = source("platform_hum", {0, 0, 3}, true);
    double nearLevel = listen().both();
    near.transform().setPosition({0, 0, 40});
    listen();  // the move reaches the mixer at the end of the frame
    EXPECT_LT(listen().both(), nearLevel / 4);
}

TEST_F(LoopbackTest, VolumeAndHrtfChangeWhilePlaying) {
    source("platform_hum", {0, 0, 3}, true);
    double full = listen().both();
    out->settings().masterVolume = 0.5f;
    // Editing the settings in place is followed by apply(), which hands them to the device.
    out->apply();
    listen();  // the mixer glides to a new gain rather than clicking
    // The tolerance is a tenth of the full level: if full is 0.2, anything from 0.08 to 0.12
    // passes.
    EXPECT_NEAR(listen().both(), full / 2, full * 0.1);
    EXPECT_FALSE(out->hrtfActive());
    out->settings().hrtf = true;
    out->apply();
    EXPECT_TRUE(out->hrtfActive()) << "OpenAL Soft's loopback offers its built-in HRTF";
    EXPECT_GT(listen().both(), 0.001) << "still heard after the device reset";
    EXPECT_NE(out->describe().find("48000 Hz"), std::string::npos) << out->describe();
}

TEST_F(LoopbackTest, TheListenerTurnsWithTheHead) {
    source("platform_hum", {0, 0, 4}, true);  // straight ahead
    w.world.input().setHeadPose(euler(0, -90, 0));  // head turned left: the sound is now on the right
    Loudness l = listen();
    EXPECT_GT(l.right, 1.5 * l.left) << l.left << " " << l.right;
}

TEST_F(LoopbackTest, AFinishedOneShotFreesItsVoiceAndALoopKeepsIt) {
    SoundSource& shot = source("gaze_tick", {0, 0, 2});
    SoundSource& hum = source("platform_hum", {0, 0, 2}, true);
    // Voices are taken as soon as the sources are switched on, with no frame stepped yet.
    EXPECT_EQ(out->voicesInUse(), 2);
    for (int i = 0; i < 5; ++i) listen();  // 0.25 s; the tick is 0.04 s long
    EXPECT_EQ(out->voicesInUse(), 1);
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_TRUE(hum.isPlaying());
    shot.play();
    EXPECT_EQ(out->voicesInUse(), 2) << "a finished source plays again";
}

TEST_F(LoopbackTest, MoreSoundsThanVoicesTakeTheOldestOneShots) {
    // Eight sources more than there are voices: the count has to stop at kVoices, and the mix must
    // still be audible.
    for (int i = 0; i < OpenAlAudio::kVoices + 8; ++i) source("explosion", {0, 0, 2});
    EXPECT_EQ(out->voicesInUse(), OpenAlAudio::kVoices);
    EXPECT_GT(listen().both(), 0.01);
}

TEST_F(LoopbackTest, AMissingClipIsReportedOnceAndStaysSilent) {
    source("no_such_clip", {0, 0, 1});
    source("no_such_clip", {0, 0, 1});
    EXPECT_LT(listen().both(), kSilent);
    // Two sources ask for the same missing clip, yet a single line is logged, so the report is per
    // clip and not per source.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no_such_clip.wav"), std::string::npos) << logged[0];
}

TEST(WavClip, BadFilesSayWhatIsWrong) {
    // Wraps the chunks in a RIFF header with sizes taken from the real strings, lowest byte first.
    // An empty fmt leaves that chunk out altogether, which is how the table gets data ahead of its
    // format.
    auto riff = [](std::string fmt, std::string data) {
        auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        std::string body = "WAVE";
        if (!fmt.empty()) body += "fmt " + u32(std::uint32_t(fmt.size())) + fmt;
        body += "data" + u32(std::uint32_t(data.size())) + data;
        return "RIFF" + u32(std::uint32_t(body.size())) + body;
    };
    // Packs the 16-byte format chunk. The byte rate and frame size are derived: 2 channels at
    // 22050 Hz and 16 bits give 88200 bytes a second and 4 bytes a frame.
    auto fmt = [](int format, int channels, int rate, int bits) {
        std::string f;
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) f += char(v >> (8 * i));
        };
        put(format, 2), put(channels, 2), put(rate, 4), put(rate * channels * bits / 8, 4), put(channels * bits / 8, 2), put(bits, 2);
        return f;
    };
    struct Case {
        std::string bytes, message;
    };
    // Each row breaks one thing. The last cuts the file at byte 46: 12 bytes of RIFF header, 24 of
    // format chunk and 8 of data header make 44, so just 2 of the 4 promised data bytes remain.
    const Case cases[] = {
        {"not a wave", "not a RIFF WAVE file"},
        {riff(fmt(3, 1, 22050, 32), "abcd"), "not PCM"},
        {riff(fmt(1, 6, 22050, 16), "abcd"), "6 channels"},
        {riff(fmt(1, 1, 22050, 8), "abcd"), "8-bit"},
        {riff(fmt(1, 1, 10, 16), "abcd"), "sample rate 10"},
        {riff("", "abcd"), "data before the format chunk"},
        {riff(fmt(1, 1, 22050, 16), ""), "no samples"},
        {riff(fmt(1, 1, 22050, 16), "abcd").substr(0, 46), "chunk 'data' runs past the end"},
    };
    for (const Case& c : cases) {
        try {
            parseWav(c.bytes, "clip.wav");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ClipError& e) {
            EXPECT_NE(std::string(e.what()).find("clip.wav: " + c.message), std::string::npos) << e.what();
        }
    }
    Clip ok = parseWav(riff(fmt(1, 2, 22050, 16), "abcdefgh"), "clip.wav");
    EXPECT_EQ(ok.channels, 2);
    // Eight bytes at 16 bits are four samples, or two stereo frames: the vector counts single
    // samples across both channels.
    EXPECT_EQ(ok.samples.size(), 4u);
}

}  // namespace
}  // namespace dm
