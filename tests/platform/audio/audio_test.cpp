// The global audio pause and sound sources playing on activation.
#include "platform/audio/audio_system.hpp"
#include "platform/audio/sound_source.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dm {
namespace {

struct AudioTest : ::testing::Test {
    AudioTest() {
        auto owned = std::make_unique<NullAudio>();
        // The raw pointer is taken before the move empties owned. From then on the audio system
        // owns the backend, and both pointers hold as long as w does.
        backend = owned.get();
        system = &w.world.addSystem(std::make_unique<AudioSystem>(w.world, std::move(owned)));
    }
    SoundSource& source(SceneObject& o, bool playOnAwake = true) {
        // The clip and playOnAwake are set while the object is inactive, because activation is
        // what starts the sound.
        o.setActive(false);
        SoundSource& s = o.addComponent<SoundSource>();
        s.clip = "hit";
        s.playOnAwake = playOnAwake;
        o.setActive(true);
        return s;
    }

    test::TestWorld w{{}, false};
    NullAudio* backend = nullptr;
    AudioSystem* system = nullptr;
};

TEST_F(AudioTest, PauseChangesAreTracedOnce) {
    system->setPaused(true);
    system->setPaused(true);
    EXPECT_TRUE(system->paused());
    EXPECT_TRUE(backend->paused);
    system->setPaused(false);
    // Three calls give two lines, since the repeated true changes nothing.
    auto lines = w.traced("audio_pause");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"value\":true"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"value\":false"), std::string::npos) << lines[1];
    EXPECT_FALSE(backend->paused);
    EXPECT_EQ(&audio(w.world), system);
}

TEST_F(AudioTest, PlaysOnActivationAndAgainOnReactivation) {
    SceneObject& o = w.make("Gun");
    SoundSource& s = source(o);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 1);
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(backend->stops, 1);
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 2);
    // Switching the component itself off and on starts the sound again too, which makes the third
    // play.
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_EQ(s.playCount(), 3);
    EXPECT_EQ(backend->played, (std::vector<std::string>{"hit", "hit", "hit"}));
}

TEST_F(AudioTest, WithoutPlayOnAwakeOnlyAnExplicitPlaySounds) {
    SceneObject& o = w.make("Door");
    SoundSource& s = source(o, false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.play();
    EXPECT_EQ(s.playCount(), 2);
    EXPECT_EQ(backend->stops, 1) << "a replay stops the running sound first";
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    o.setActive(false);
    // The refused call is not counted either: the play count stays at 2.
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive source stays silent";
    EXPECT_EQ(s.playCount(), 2);
}

TEST_F(AudioTest, RemovingAPlayingSourceStopsIt) {
    SceneObject& o = w.make("Gun");
    source(o);
    w.world.destroy(o);
    // The stop is checked after a frame has run, by which time the destroyed object is gone.
    w.step();
    EXPECT_EQ(backend->stops, 1);
}

TEST(SoundSourceTest, AVolumeOutsideZeroToOneOrAClipThatIsAPathIsBadContent) {
    // NaN compares false with both bounds, so a check that looked just for values below 0 or above
    // 1 would let it pass.
    for (float v : {-0.1f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SoundSource s;
        s.volume = v;
        EXPECT_FALSE(s.validate().empty()) << v;
    }
    SoundSource s;
    // Silence is a valid volume: the lower bound itself is accepted.
    s.volume = 0;
    EXPECT_TRUE(s.validate().empty());
    // A dot, a slash or a space makes a clip name bad; the accepted name below has letters, a
    // digit, an underscore and a hyphen.
    for (const char* clip : {"../../etc/passwd", "sub/clip", "clip.wav", "a b"}) {
        s.clip = clip;
        EXPECT_NE(s.validate().find("plain name"), std::string::npos) << clip;
    }
    s.clip = "rifle_shot-2";
    EXPECT_TRUE(s.validate().empty());
}

}  // namespace
}  // namespace dm
