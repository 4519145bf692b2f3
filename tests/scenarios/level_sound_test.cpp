// The game's level heard through OpenAL Soft's loopback device: the music plays,
// a firing pistol adds its shots, and the game's mute silences it all.
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_audio.hpp"
#include "support/content_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dm {
namespace {

struct LevelSoundTest : ::testing::Test {
    LevelSoundTest() {
        AudioSettings settings;
        settings.hrtf = false;
        auto owned = OpenAlAudio::openLoopback(test::sourceContent() + "/sounds", settings);
        out = owned.get();
        out->setLog([this](const std::string& line) { problems.push_back(line); });
        audio(*w.world).setBackend(std::move(owned));
        w.store.setInt("curlvl", 1);
        w.load(2);
    }
    // Frames of game, each followed by its 1/60 s of mixed sound; the mean level.
    double play(int frames) {
        std::vector<float> samples(2 * 800);
        double sum = 0;
        for (int f = 0; f < frames; ++f) {
            w.step();
            out->render(samples);
            mostVoices = std::max(mostVoices, out->voicesInUse());
            for (float s : samples) sum += std::fabs(s);
        }
        return sum / (frames * 1600.0);
    }

    test::ContentWorld w;
    OpenAlAudio* out = nullptr;
    int mostVoices = 0;
    std::vector<std::string> problems;
};

TEST_F(LevelSoundTest, FiringAddsShotsOverTheMusicAndTheMuteSilencesAll) {
    double music = play(30);
    EXPECT_GT(music, 0.001) << "the level's music loop";
    int voices = out->voicesInUse();
    mostVoices = 0;
    w.world->input().pressButton("Fire1");
    double firing = play(30);
    EXPECT_GT(firing, music * 1.2);
    EXPECT_GT(mostVoices, voices) << "the pistol's shots";
    w.world->input().releaseButton("Fire1");
    play(60);
    EXPECT_EQ(out->voicesInUse(), voices) << "finished shots give their voices back";
    audio(*w.world).setPaused(true);
    EXPECT_LT(play(5), 1e-6);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace dm
