// Rigid bodies against known answers: free fall, the four force modes, a jump's apex,
// drag, explosions, teleports by code, riding a moving platform, and fast bodies
// stopped by thin walls.
#include "physics_scene.hpp"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <functional>

namespace dm {
namespace {

using test::PhysicsScene;

// Runs a call in every physics tick, before the simulation step.
struct EachStep : Component {
    std::function<void()> run;
    void fixedUpdate() override {
        if (run) run();
    }
};

// Moves its object at a constant speed every frame, the way level scripts move platforms.
struct Mover : Component {
    Vec3 speed{0, 0, 0};
    void update() override { transform().translate(speed * time().deltaTime(), Space::World); }
};

TEST(RigidbodyTest, FreeFallDropsHalfGTSquared) {
    PhysicsScene s;
    SceneObject& ball = s.ball("ball", {0, 100, 0});
    const int steps = 150;  // 3 s: the stepping error, one part in the step count, stays under 1%
    s.steps(steps);
    const float t = steps * s.dt();
    const float g = 9.81f;
    EXPECT_NEAR(100 - ball.transform().position().y, 0.5f * g * t * t, 0.01f * 0.5f * g * t * t);
    EXPECT_NEAR(PhysicsScene::body(ball).velocity().y, -g * t, 0.01f * g * t);
}

struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, with F = 10 on a mass of 2 and dt = 0.02
};

TEST(RigidbodyTest, EachForceModeChangesTheSpeedByItsRuleForOneStepOnly) {
    const ModeCase cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10},
        {ForceMode::Acceleration, 10 * 0.02f},
    };
    for (const ModeCase& c : cases) {
        PhysicsScene s;
        Rigidbody& rb = PhysicsScene::body(s.ball("ball", {0, 0, 0}));
        rb.setUseGravity(false);
        rb.setMass(2);
        rb.addForce({0, 0, 10}, c.mode);
        EXPECT_EQ(rb.velocity().z, 0) << "forces wait for the step";
        s.steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        s.steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-4f) << "applied once: " << static_cast<int>(c.mode);
    }
}

// The player's controls read the velocity, add a velocity change, then set a new
// vertical speed: both must take effect in the same step.
TEST(RigidbodyTest, AVelocityChangeAddsToAVelocitySetInTheSameStep) {
    PhysicsScene s;
    SceneObject& o = s.ball("player", {0, 0, 0});
    Rigidbody& rb = PhysicsScene::body(o);
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 2});
    s.steps(1);
    o.addComponent<EachStep>().run = [&] {
        Vec3 v = rb.velocity();
        rb.addForce({3, 0, -2}, ForceMode::VelocityChange);
        rb.setVelocity({v.x, 5, v.z});
    };
    s.steps(1);
    EXPECT_NEAR(rb.velocity().x, 4, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 5, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0, 1e-4f);
}

TEST(RigidbodyTest, AJumpAtTheTakeOffSpeedForItsHeightPeaksAtThatHeight) {
    const float h = 6, g = 10;  // the player's own gravity, applied as a force each step
    PhysicsScene s;
    SceneObject& o = s.ball("player", {0, 0, 0});
    Rigidbody& rb = PhysicsScene::body(o);
    rb.setUseGravity(false);
    rb.setMass(3);
    o.addComponent<EachStep>().run = [&] { rb.addForce({0, -g * rb.mass(), 0}); };
    rb.setVelocity({0, std::sqrt(2 * h * g), 0});
    float peak = 0;
    for (int i = 0; i < 150; ++i) {
        s.steps(1);
        peak = std::max(peak, o.transform().position().y);
    }
    EXPECT_NEAR(peak, h, 0.02f * h);
    EXPECT_LT(o.transform().position().y, 0) << "and comes down again";
}

TEST(RigidbodyTest, DragScalesTheVelocityByOneOverOnePlusDragTimesTheStep) {
    PhysicsScene s;
    Rigidbody& rb = PhysicsScene::body(s.ball("ball", {0, 0, 0}));
    rb.setUseGravity(false);
    rb.setDrag(2);
    rb.setVelocity({10, 0, 0});
    s.steps(10);
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + 2 * s.dt()), 10.0f), 1e-3f);
}

TEST(RigidbodyTest, AnExplosionPushesAwayWithLinearFallOffToNothingAtTheRadius) {
    PhysicsScene s;
    const Vec3 centre{0, 0, 0};
    const float radius = 10;
    struct Placed {
        Vec3 position;
        float push;  // expected speed: strength * (1 - distance / radius), mass 1
    };
    const Placed placed[] = {{{0.1f, 0, 0}, 9.9f}, {{0, 0, -5}, 5}, {{0, 10, 0}, 0}, {{12, 0, 0}, 0}};
    std::vector<Rigidbody*> bodies;
    for (const Placed& p : placed) {
        Rigidbody& rb = PhysicsScene::body(s.ball("b", p.position, 0.05f));
        rb.setUseGravity(false);
        bodies.push_back(&rb);
    }
    for (Rigidbody* rb : bodies) rb->addExplosionForce(10, centre, radius, ForceMode::Impulse);
    s.steps(1);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Vec3 v = bodies[i]->velocity();
        EXPECT_NEAR(glm::length(v), placed[i].push, 1e-3f) << i;
        if (placed[i].push > 0) {
            EXPECT_GT(glm::dot(v, placed[i].position - centre), 0) << "pushed away: " << i;
        }
    }
}

TEST(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    PhysicsScene s;
    SceneObject& o = s.ball("ball", {0, 50, 0});
    Rigidbody& rb = PhysicsScene::body(o);
    rb.setVelocity({3, 0, 0});
    s.steps(10);
    const Vec3 before = rb.velocity();
    o.transform().setPosition({-40, 20, 7});
    s.steps(1);
    Vec3 expected = Vec3{-40, 20, 7} + (before + Vec3{0, -9.81f * s.dt(), 0}) * s.dt();
    EXPECT_NEAR(glm::length(o.transform().position() - expected), 0, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
}

TEST(RigidbodyTest, ABodyParentedUnderAMovingKinematicPlatformRidesAlong) {
    PhysicsScene s;
    SceneObject& platform = s.box("platform", {0, 0, 0}, {6, 0.5f, 6});
    platform.addComponent<Rigidbody>().setKinematic(true);
    SceneObject& crate = s.box("crate", {0, 1, 0}, {1, 1, 1});
    crate.addComponent<Rigidbody>();
    s.steps(50);  // lands and settles on the platform
    const float restingHeight = crate.transform().position().y;
    EXPECT_NEAR(restingHeight, 0.75f, 0.05f);
    crate.transform().setParent(&platform.transform());
    platform.addComponent<Mover>().speed = {2, 0.5f, 0};
    s.steps(50);
    const Vec3 p = platform.transform().position();
    EXPECT_NEAR(p.x, 2, 0.05f);
    EXPECT_NEAR(crate.transform().position().x, p.x, 0.05f);
    EXPECT_NEAR(crate.transform().position().y - p.y, restingHeight, 0.05f);
}

TEST(RigidbodyTest, StaticGeometryMovedByCodeMovesAndWakesWhatSleepsOnIt) {
    PhysicsScene s;
    SceneObject& shelf = s.box("shelf", {0, 0, 0}, {2, 0.2f, 2});
    SceneObject& ball = s.ball("ball", {0, 0.6f, 0});
    s.steps(200);
    ASSERT_TRUE(PhysicsScene::body(ball).isSleeping());
    shelf.transform().setPosition({0, -5, 0});
    s.steps(75);  // a 4.4 fall takes under a second
    EXPECT_NEAR(ball.transform().position().y, -4.4f, 0.05f) << "fell onto the shelf where it is now";
}

// A collider follows the body above it in the hierarchy, whichever way it is moved there.
TEST(RigidbodyTest, AColliderMovedUnderABodyBecomesPartOfItAndLeavesItWhenMovedOut) {
    PhysicsScene s;
    SceneObject& crate = s.box("crate", {0, 5, 0}, {1, 1, 1});
    SceneObject& carrier = s.ball("carrier", {3, 5, 0});
    const auto bodyHit = [&] {
        RaycastHit hit;
        EXPECT_TRUE(s.physics().raycast({0, 5, -5}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.object, &crate);
        return hit.rigidbody;
    };
    s.steps(1);
    EXPECT_EQ(bodyHit(), nullptr);
    crate.transform().setParent(&carrier.transform());
    s.steps(1);
    EXPECT_EQ(bodyHit(), &PhysicsScene::body(carrier));
    crate.transform().setParent(nullptr);
    s.steps(1);
    EXPECT_EQ(bodyHit(), nullptr);
}

// Many sleepers at once (the broadphase finds them) as well as one: those on the moved
// shelf wake and fall, one asleep on another shelf sleeps on.
TEST(RigidbodyTest, MovingAShelfWakesEverySleeperOnItAndNoneElsewhere) {
    for (const int count : {1, 40}) {
        SCOPED_TRACE(count);
        PhysicsScene s;
        SceneObject& shelf = s.box("shelf", {0, 0, 0}, {16, 0.2f, 16});
        s.box("other shelf", {30, 0, 0}, {2, 0.2f, 2});
        std::vector<SceneObject*> balls;
        for (int i = 0; i < count; ++i)
            balls.push_back(&s.ball("ball", {-7.0f + 1.5f * static_cast<float>(i % 10), 0.6f,
                                             -7.0f + 1.5f * static_cast<float>(i / 10)}));
        SceneObject& elsewhere = s.ball("elsewhere", {30, 0.6f, 0});
        s.steps(200);
        for (SceneObject* b : balls) ASSERT_TRUE(PhysicsScene::body(*b).isSleeping());
        ASSERT_TRUE(PhysicsScene::body(elsewhere).isSleeping());
        shelf.transform().setPosition({0, -5, 0});
        s.steps(75);
        for (SceneObject* b : balls) EXPECT_NEAR(b->transform().position().y, -4.4f, 0.05f);
        EXPECT_TRUE(PhysicsScene::body(elsewhere).isSleeping());
    }
}

TEST(RigidbodyTest, AKinematicBodyStopsAndNoLongerMovesUnderPhysics) {
    PhysicsScene s;
    SceneObject& o = s.ball("missile", {0, 10, 0});
    Rigidbody& rb = PhysicsScene::body(o);
    rb.setVelocity({5, 0, 0});
    s.steps(5);
    rb.setKinematic(true);
    const Vec3 stopped = o.transform().position();
    rb.addForce({100, 0, 0}, ForceMode::VelocityChange);
    s.steps(20);
    EXPECT_EQ(rb.velocity(), Vec3(0));
    EXPECT_EQ(o.transform().position(), stopped);
    rb.setKinematic(false);
    s.steps(10);
    EXPECT_LT(o.transform().position().y, stopped.y) << "falls again once dynamic";
}

// A shot far faster than its own size per step passes through a crowd on a layer it
// ignores and is still stopped by the thin wall behind it, whether it flies alone or
// two start from the very same point.
TEST(RigidbodyTest, AFastShotCrossesACrowdItIgnoresAndStopsAtTheThinWallBehind) {
    constexpr int kShotLayer = 11, kCrowdLayer = 9;
    for (int shots : {1, 2}) {
        Settings settings;
        settings.collisionMatrix[kShotLayer] &= ~(1u << kCrowdLayer);
        settings.collisionMatrix[kCrowdLayer] &= ~(1u << kShotLayer);
        PhysicsScene s(settings);
        for (int i = 0; i < 40; ++i)
            s.box("crowd", {static_cast<float>(i % 4) - 1.5f, 0, 2 + 0.15f * static_cast<float>(i)}, {1.2f, 2, 0.1f},
                  kCrowdLayer);
        s.box("wall", {0, 0, 9}, {4, 4, 0.05f});
        std::vector<SceneObject*> flying;
        for (int k = 0; k < shots; ++k) {
            SceneObject& shot = s.ball("shot", {0, 0, 0}, 0.1f);
            shot.setLayer(kShotLayer);
            PhysicsScene::body(shot).setUseGravity(false);
            PhysicsScene::body(shot).setVelocity({0, 0, 100});  // 2 units a step
            flying.push_back(&shot);
        }
        s.steps(15);
        for (SceneObject* shot : flying) {
            EXPECT_GT(shot->transform().position().z, 8.5f) << shots << " shot(s): through the crowd";
            EXPECT_LT(shot->transform().position().z, 9) << shots << " shot(s): not through the wall";
        }
    }
}

}  // namespace
}  // namespace dm
