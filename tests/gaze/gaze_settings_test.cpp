// The player's gaze settings at work: the dwell time of the ring, the grace for a
// slipping gaze, pressing by a button instead of the ring, the reticle's size and
// its high-contrast look.
#include "gaze_scene.hpp"

#include "platform/settings/player_settings.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace dm {
namespace {

using test::GazeScene;
using test::kFrame;
using Kind = GazeScene::Kind;

constexpr Vec3 kCentre{0, 0, 0};

using Set = std::vector<std::pair<const char*, const char*>>;

// Runs one feeding step at the start of the next frame, as a device would.
struct OnePress : InputBackend {
    std::function<void(Input&)> next;
    void poll(Input& input, double) override {
        if (next) next(input);
        next = nullptr;
    }
};

// A gaze scene whose world has the player's settings, set as for `--set`, and a
// button in the middle of the view.
struct SettingsScene : GazeScene {
    explicit SettingsScene(const Set& set) {
        settings = &tw.world.addSystem(std::make_unique<PlayerSettingsSystem>(tw.world)).settings;
        for (auto [key, value] : set) settings->override(key, value);
        button = addItem("Play", kCentre, Kind::Button).object().getComponent<Button>();
        button->onClick.addListener([this] { ++presses; });
        tw.world.setInputBackend(&pad);
    }
    int framesUntilPressed(int limit) {
        for (int f = 1; f <= limit; ++f) {
            step();
            if (presses > 0) return f;
        }
        return -1;
    }
    PlayerSettings* settings = nullptr;
    Button* button = nullptr;
    OnePress pad;
    int presses = 0;
};

TEST(GazeSettings, TheRingFillsInThePlayersDwellTime) {
    struct Case {
        const char* dwell;  // null: not chosen, the scene's own 2 s
        int frames;         // of 1/64 s, the first of which is the gaze arriving
    };
    const Case cases[] = {{nullptr, 129}, {"1", 65}, {"2", 129}, {"4", 257}, {"1.5", 97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwell ? c.dwell : "default");
        SettingsScene scene(c.dwell ? Set{{"gaze.dwell", c.dwell}} : Set{});
        EXPECT_EQ(scene.framesUntilPressed(400), c.frames);
    }
}

TEST(GazeSettings, AGraceForgivesAShortSlipButNotALongerOne) {
    struct Case {
        const char* grace;
        double slipSeconds;
        bool survives;
    };
    const Case cases[] = {{"0.3", 0.2, true}, {"0.3", 0.4, false}, {"0", 1 / 64.0, false}, {"0.5", 0.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grace) + " / " + std::to_string(c.slipSeconds));
        SettingsScene scene(Set{{"gaze.grace", c.grace}});
        ASSERT_TRUE(scene.button);
        scene.step(65);  // the arrival and a second of fill
        const float filled = scene.radialImage->fillAmount();
        scene.lookAway();
        scene.step(static_cast<int>(c.slipSeconds / kFrame + 0.5));
        EXPECT_EQ(scene.button->isHighlighted(), c.survives);
        scene.lookAt(0);
        scene.step();
        // What was filled before the slip still counts: one more frame is added to it.
        if (c.survives) {
            EXPECT_NEAR(scene.radialImage->fillAmount(), filled + 1.0f / 128, 1e-6f);
        } else {
            EXPECT_LT(scene.radialImage->fillAmount(), filled);
        }
        EXPECT_EQ(scene.presses, 0);
    }
}

TEST(GazeSettings, WithConfirmAButtonPressPressesAtOnceAndTheRingDoesNot) {
    struct Case {
        const char* what;
        void (*press)(Input&);
    };
    const Case cases[] = {
        {"Fire1", [](Input& in) { in.pressButton("Fire1"); }},
        {"gamepad A", [](Input& in) { in.pressButton("Jump"); }},
        {"screen tap", [](Input& in) { in.pressMouse(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsScene scene(Set{{"gaze.confirm", "on"}});
        scene.step(300);  // far past the ring's time
        EXPECT_EQ(scene.presses, 0);
        scene.pad.next = c.press;
        scene.step();
        EXPECT_EQ(scene.presses, 1);
        scene.step(10);  // held, not pressed again
        EXPECT_EQ(scene.presses, 1);
    }
    // Off, a press does nothing but the ring still works.
    SettingsScene scene(Set{});
    scene.step();
    scene.pad.next = [](Input& in) { in.pressButton("Fire1"); };
    scene.step();
    EXPECT_EQ(scene.presses, 0);
}

TEST(GazeSettings, TheReticleGrowsWithItsSizeAndTakesTheHighContrastLook) {
    for (auto [size, scale] : {std::pair{"1", 1.0f}, {"0.5", 0.5f}, {"2", 2.0f}}) {
        SCOPED_TRACE(size);
        SettingsScene scene(Set{{"gaze.reticleSize", size}});
        scene.reticle->SetPosition();
        const Vec3 s = scene.reticle->ReticleTransform()->localScale();
        EXPECT_FLOAT_EQ(s.x, scene.reticle->_defaultDistance * scale);
    }
    SettingsScene scene(Set{});
    Image& dot = scene.reticle->ReticleTransform()->object().addComponent<Image>();
    const Color own{0.3f, 0.6f, 0.9f, 0.5f};
    dot.color = own;
    scene.radialImage->color = own;
    scene.reticle->awake();  // takes the colours as the scene made them
    scene.settings->change("access.highContrastReticle", 1);
    scene.step();
    EXPECT_EQ(dot.color.a, 1);
    EXPECT_EQ(scene.radialImage->color.a, 1);
    EXPECT_NE(dot.color.r, own.r);
    scene.settings->change("access.highContrastReticle", 0);
    scene.lookAway();
    scene.step();
    EXPECT_EQ(dot.color.r, own.r);
    EXPECT_EQ(scene.radialImage->color.a, own.a);
}

}  // namespace
}  // namespace dm
