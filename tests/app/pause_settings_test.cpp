// The pause panel's settings: opened from the board, worked by gaze in real time,
// stored like the menu's; and the board's ring keeps the player's gaze time.
#include "app/desktop/pause_panel.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/settings/player_settings.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// A world with a head, stored settings and an open panel. `panel` is built from `w.world`, so `w`
// must stay declared before it; `settings` points into a system the world holds.
struct PauseWorld {
    explicit PauseWorld(const char* dwell = nullptr) {
        settings = &w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings;
        if (dwell) settings->override("gaze.dwell", dwell);
        settings->setStore(&w.store);
        w.make("Head").addComponent<HeadTracking>();
        w.step();
        panel.open();
    }
    // Turns the head onto `target` and gazes for `seconds` of real time.
    PauseChoice gaze(SceneObject* target, double seconds) {
        // A fatal assertion needs a function returning void, so a missing target is recorded here
        // and then left by an early return.
        EXPECT_NE(target, nullptr);
        PauseChoice got = PauseChoice::None;
        if (!target) return got;
        Vec3 at = target->transform().position();
        // The target's position doubles as the gaze direction, which is right for a head at the
        // origin.
        w.world.input().setHeadPose(lookRotation(at));
        // Adding a half rounds to the nearest frame: 0.1 s gives 6 frames and 2.1 s gives 126.
        const auto frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames && got == PauseChoice::None; ++i) {
            w.step();
            got = panel.update(1.0f / 60);
        }
        return got;
    }
    // Null when the panel has no board or the board no such child; gaze() reports that as a
    // failure.
    SceneObject* named(const char* name) const {
        SceneObject* board = panel.board();
        return board ? board->find(name) : nullptr;
    }
    test::TestWorld w;
    PlayerSettings* settings = nullptr;
    PausePanel panel{w.world};
};

// 2.1 s just outlasts the default two-second ring. Once the first step sets it to 1.5 s, 2.1 s is
// still too short for two full rings, so each gaze is long enough for one press.
TEST(PauseSettings, TheBoardsSettingsAreWorkedByGazeAndStored) {
    PauseWorld p;
    p.gaze(p.named("Settings"), 2.1);
    ASSERT_TRUE(p.panel.settingsShown());
    p.gaze(p.panel.stepButton("gaze.dwell", -1), 2.1);
    EXPECT_EQ(p.settings->get("gaze.dwell"), 1.5f);
    EXPECT_EQ(p.w.store.getFloat("settings.gaze.dwell"), 1.5f);
    p.gaze(p.panel.stepButton("access.subtitles", +1), 2.1);
    EXPECT_TRUE(p.settings->values().subtitles);
    p.gaze(p.named("Back"), 2.1);
    EXPECT_FALSE(p.panel.settingsShown());
    EXPECT_NE(p.named("Resume"), nullptr);
}

// Six frames of gaze only put the button under the eyes, far short of filling the ring, so the
// change must come from pressGazed().
TEST(PauseSettings, APressOnASettingsButtonStepsItAtOnce) {
    PauseWorld p;
    p.gaze(p.named("Settings"), 0.1);
    EXPECT_EQ(p.panel.pressGazed(), PauseChoice::None);
    ASSERT_TRUE(p.panel.settingsShown());
    p.gaze(p.panel.stepButton("comfort.vignette", +1), 0.1);
    p.panel.pressGazed();
    EXPECT_EQ(p.settings->values().vignette, 0.25f);
}

TEST(PauseSettings, TheBoardsRingTakesThePlayersGazeTime) {
    // The cast fixes the pair's first type as const char*, which the other entries then convert
    // to. Null leaves the setting at its default.
    for (auto [dwell, seconds] : {std::pair{(const char*)nullptr, 2.0}, {"1", 1.0}, {"3.5", 3.5}}) {
        PauseWorld p(dwell);
        EXPECT_EQ(p.gaze(p.named("Resume"), seconds - 0.1), PauseChoice::None) << seconds;
        // These 0.2 s are too short for any of the three rings alone: the press comes because the
        // ring keeps what the call before filled, such as 1.9 + 0.2 = 2.1 s against 2.
        EXPECT_EQ(p.gaze(p.named("Resume"), 0.2), PauseChoice::Resume) << seconds;
    }
}

}  // namespace
}  // namespace dm
