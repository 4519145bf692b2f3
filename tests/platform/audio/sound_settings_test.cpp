// The player's sound settings heard through OpenAL Soft's loopback device: the
// master, music and effects volumes, and HRTF handed to the output.
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_audio.hpp"
#include "platform/audio/sound_source.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/settings/player_settings.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace dm {
namespace {

const std::filesystem::path kClips = std::filesystem::path(DUSKMERE_SOURCE_DIR) / "content" / "sounds";

// Plays a looping clip ahead of the head with the given settings and returns the
// mean absolute level of 50 ms of what comes out.
double loudness(const char* clip, std::vector<std::pair<const char*, const char*>> set) {
    test::TestWorld w;
    AudioSettings plain;
    plain.hrtf = false;
    auto owned = OpenAlAudio::openLoopback(kClips, plain);
    OpenAlAudio* out = owned.get();
    w.world.system<AudioSystem>()->setBackend(std::move(owned));
    auto& settings = w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings;
    settings.override("sound.hrtf", "off");
    for (auto [key, value] : set) settings.override(key, value);
    w.make("Head").addComponent<HeadTracking>();
    SceneObject& o = w.make(clip);
    o.transform().setPosition({0, 0, 1});
    o.setActive(false);
    SoundSource& s = o.addComponent<SoundSource>();
    s.clip = clip;
    s.loop = true;
    s.spatial = false;
    o.setActive(true);
    w.step();
    std::vector<float> samples(2 * 2400);
    out->render(samples);
    double sum = 0;
    for (float v : samples) sum += std::fabs(v);
    return sum / static_cast<double>(samples.size());
}

TEST(SoundSettings, EachVolumeScalesWhatIsHeardOfItsOwnSounds) {
    struct Case {
        const char* clip;
        const char* key;
        const char* value;
        double ratio;  // to the level at the defaults
    };
    const Case cases[] = {
        {"rifle_shot", "sound.master", "0.5", 0.5}, {"music_menu", "sound.master", "0", 0},
        {"rifle_shot", "sound.effects", "0.2", 0.2}, {"music_menu", "sound.effects", "0", 1},
        {"music_menu", "sound.music", "0.5", 0.5},   {"rifle_shot", "sound.music", "0", 1},
    };
    for (const Case& c : cases) {
        const double full = loudness(c.clip, {});
        ASSERT_GT(full, 1e-3) << c.clip;
        EXPECT_NEAR(loudness(c.clip, {{c.key, c.value}}) / full, c.ratio, 0.02) << c.clip << " " << c.key;
    }
}

TEST(SoundSettings, HrtfIsHandedToTheOutputWhenTheSettingChanges) {
    test::TestWorld w;
    auto owned = OpenAlAudio::openLoopback(kClips);
    OpenAlAudio* out = owned.get();
    w.world.system<AudioSystem>()->setBackend(std::move(owned));
    auto& system = w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world));
    w.step();
    EXPECT_TRUE(out->settings().hrtf);
    system.settings.change("sound.hrtf", 0);
    w.step();
    EXPECT_FALSE(out->settings().hrtf);
    EXPECT_FALSE(out->hrtfActive());
}

}  // namespace
}  // namespace dm
