// Particle effects: bursts and steady emission, colour and size over a
// particle's life, trails left by a moving emitter, restarts on switching on.
#include "platform/render/particle_system.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Each case drives one ParticleSystem by hand, passing absolute times to advance() and then
// reading the live count or the billboards. The constructor sets an easily measured look: one
// second of life, no speed, and a change from opaque red at size 1 to clear blue at size 0. Cases
// set their burst or rate before the first advance(), as that call already emits the burst.
struct ParticleTest : ::testing::Test {
    ParticleTest() {
        fx = &emitter.addComponent<ParticleSystem>();
        fx->lifetime = 1;
        fx->speed = 0;
        fx->startSize = 1;
        fx->endSize = 0;
        fx->startColor = {1, 0, 0, 1};
        fx->endColor = {0, 0, 1, 0};
    }
    std::vector<Billboard> drawn() const {
        std::vector<Billboard> out;
        fx->appendBillboards(out);
        return out;
    }
    void run(float from, float to, float dt = 0.05f) {
        // The small slack keeps the last step in when repeated float additions land just above the
        // end time.
        for (float t = from; t <= to + 1e-4f; t += dt) fx->advance(t);
    }

    test::TestWorld w;
    SceneObject& emitter = w.make("Emitter");
    ParticleSystem* fx;
};

TEST_F(ParticleTest, BurstFadesAndShrinksOverItsLifeThenGoes) {
    fx->burst = 12;
    fx->maxParticles = 10;
    fx->advance(3);
    ASSERT_EQ(fx->liveCount(), 10u) << "the cap holds";
    run(3.05f, 3.5f);
    // Born at 3 and seen at 3.5, the particle is halfway through its life, so size, red and alpha
    // are each halfway from 1 to 0.
    Billboard b = drawn().front();
    EXPECT_NEAR(b.size, 0.5f, 1e-3f);
    EXPECT_NEAR(b.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(b.color.a, 0.5f, 1e-3f);
    run(3.55f, 4.05f);
    EXPECT_EQ(fx->liveCount(), 0u);
}

TEST_F(ParticleTest, SteadyRateEmitsForItsDurationAndAMovingEmitterLeavesATrail) {
    fx->rate = 20;
    fx->duration = 0.5f;
    fx->lifetime = 5;
    fx->maxParticles = 100;
    // The steps cover a full second, twice the emission time, so the count also shows that
    // emission stops. The long lifetime and high cap keep all 10 particles alive to be counted.
    for (int i = 0; i <= 20; ++i) {
        emitter.transform().setPosition({0, 0, 0.1f * static_cast<float>(i)});
        fx->advance(0.05f * static_cast<float>(i));
    }
    EXPECT_EQ(fx->liveCount(), 10u) << "20 a second for half a second";
    std::vector<Billboard> b = drawn();
    EXPECT_LT(b.front().position.z, b.back().position.z) << "each particle stays where it was born";
}

TEST_F(ParticleTest, SwitchingOnAgainStartsAFreshBurstWithTheSameLook) {
    fx->burst = 5;
    fx->speed = 2;
    run(0, 0.3f);
    std::vector<Billboard> first = drawn();
    emitter.setActive(false);
    emitter.setActive(true);
    EXPECT_EQ(fx->liveCount(), 0u);
    run(10, 10.3f);
    EXPECT_EQ(fx->liveCount(), 5u);
    EXPECT_EQ(drawn().size(), first.size());
}

TEST_F(ParticleTest, GravityPullsAndALongPauseMovesNoFurtherThanAShortStep) {
    fx->burst = 1;
    fx->gravity = -10;
    fx->lifetime = 100;
    fx->advance(0);
    fx->advance(50);  // a paused game resumed: one short step, not fifty seconds
    // Fifty seconds of free fall at 10 would put it about 12500 below the start.
    float y = drawn().front().position.y;
    EXPECT_LT(y, 0.0f);
    EXPECT_GT(y, -0.2f);
}

}  // namespace
}  // namespace dm
