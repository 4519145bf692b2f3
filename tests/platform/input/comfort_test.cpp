// The player's comfort and look settings on the head and the axes: snap and smooth
// turning by the "Turn" stick, a level horizon, inverted and scaled mouse look.
#include "platform/input/head_tracking.hpp"
#include "platform/input/stick_turn.hpp"
#include "platform/settings/player_settings.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace dm {
namespace {

using Set = std::vector<std::pair<const char*, const char*>>;

// Sets the "Turn" stick to the next value each frame, then holds the last.
struct TurnStick : InputBackend {
    std::vector<float> values;
    std::size_t at = 0;
    Quat pose = identityQuat;
    void poll(Input& input, double) override {
        if (at < values.size()) input.setAxis("Turn", values[at++]);
        input.setHeadPose(pose);
    }
};

struct ComfortWorld {
    explicit ComfortWorld(const Set& set) {
        settings = &w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings;
        for (auto [key, value] : set) settings->override(key, value);
        head = &w.make("Head");
        head->addComponent<HeadTracking>();
        w.world.setInputBackend(&stick);
    }
    float headYaw() const {
        Vec3 f = head->transform().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
    test::TestWorld w;
    PlayerSettings* settings = nullptr;
    SceneObject* head = nullptr;
    TurnStick stick;
};

TEST(Comfort, SnapTurningTurnsByExactlyItsStepOncePerPush) {
    for (int step : {15, 30, 45}) {
        SCOPED_TRACE(step);
        const std::string stepText = std::to_string(step);
        ComfortWorld c(Set{{"comfort.turn", "snap"}, {"comfort.snapStep", stepText.c_str()}});
        // Pushed right and held, let back, pushed right again, then left: two steps right, one left.
        c.stick.values = {1, 1, 1, 0.8f, 0.5f, 0.1f, 0.9f, 0, -1, -1};
        auto* system = c.w.world.system<HeadTrackingSystem>();
        std::vector<float> yaws;
        for (std::size_t f = 0; f < c.stick.values.size(); ++f) {
            c.w.step();
            yaws.push_back(system->turnedYaw());
        }
        const float s = static_cast<float>(step);
        EXPECT_EQ(yaws, (std::vector<float>{s, s, s, s, s, s, 2 * s, 2 * s, s, s}));
        EXPECT_NEAR(c.headYaw(), s, 1e-3f);
    }
}

TEST(Comfort, SmoothTurningFollowsTheStickAtItsSpeed) {
    struct Case {
        const char* speed;
        const char* sensitivity;
        float stick;
        float degreesPerSecond;
    };
    const Case cases[] = {{"90", "1", 1, 90}, {"90", "1", -0.5f, -45}, {"180", "2", 0.25f, 90}};
    for (const Case& k : cases) {
        ComfortWorld c(Set{{"comfort.turnSpeed", k.speed}, {"controls.stickSensitivity", k.sensitivity}});
        c.stick.values = {k.stick};
        c.w.step(60, 1.0 / 60);
        EXPECT_NEAR(c.w.world.system<HeadTrackingSystem>()->turnedYaw(), k.degreesPerSecond, 0.01f) << k.speed;
    }
}

TEST(Comfort, WithoutAStickTheHeadFollowsThePoseExactly) {
    ComfortWorld c(Set{});
    c.stick.pose = euler(10, 20, 30);
    c.w.step(3);
    EXPECT_EQ(c.head->transform().localRotation(), c.stick.pose);
}

TEST(Comfort, ALevelHorizonTakesTheRollOutOfTheHead) {
    for (bool level : {false, true}) {
        ComfortWorld c(Set{{"comfort.levelHorizon", level ? "on" : "off"}});
        c.stick.pose = euler(-15, 40, 25);  // looking up and right, head tilted
        c.w.step();
        const Transform& t = c.head->transform();
        EXPECT_EQ(std::abs(t.right().y) < 1e-5f, level);
        EXPECT_NEAR(glm::dot(t.forward(), c.stick.pose * vec::forward), 1, 1e-5f);  // still looks the same way
    }
}

TEST(Comfort, InvertFlipsTheSignOfMouseLookAndSensitivityScalesIt) {
    struct Case {
        const char* invert;
        const char* sensitivity;
        float x, y;  // what the game reads for a mouse move of (1, 1)
    };
    const Case cases[] = {{"off", "1", 1, 1}, {"on", "1", 1, -1}, {"off", "2", 2, 2}, {"on", "0.5", 0.5f, -0.5f}};
    for (const Case& k : cases) {
        ComfortWorld c(Set{{"controls.invertPitch", k.invert}, {"controls.mouseSensitivity", k.sensitivity}});
        c.w.world.input().setAxis("Mouse X", 1);
        c.w.world.input().setAxis("Mouse Y", 1);
        c.w.step();
        EXPECT_EQ(c.w.world.input().getAxis("Mouse X"), k.x) << k.invert << k.sensitivity;
        EXPECT_EQ(c.w.world.input().getAxis("Mouse Y"), k.y) << k.invert << k.sensitivity;
    }
}

}  // namespace
}  // namespace dm
