// Movement, jumping and aiming: the clamped velocity change, the own gravity, the
// jump off walkable surfaces only, the walking animation and the two-level aim.
#include "player/player_rig.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace dm {
namespace {

using test::PlayerRig;
using test::PlayerWorld;

// The constructor body runs after both members are built, so its two frames step a complete rig.
// `w` has to stay declared above `rig`, which takes it by reference on construction.
struct Started {
    Started() { w.frames(2); }
    PlayerWorld w;
    PlayerRig rig{w};
};

TEST(PlayerMovement, OneStepFromRestReachesWalkingSpeedAndDiagonalsAreFaster) {
    struct Case {
        float horizontal, vertical;
        Vec3 velocity;
    };
    // Each axis is scaled by 10 on its own: -0.5 gives -5, and (1, 1) gives 10 on both axes, a
    // combined speed of about 14.1. A fresh `Started` per case keeps one case's motion out of the
    // next.
    for (Case c : {Case{0, 1, {0, 0, 10}}, Case{0, -0.5f, {0, 0, -5}}, Case{1, 1, {10, 0, 10}},
                   Case{-1, 0, {-10, 0, 0}}}) {
        Started s;
        s.w.axes(c.horizontal, c.vertical);
        s.w.frames(1);
        SCOPED_TRACE(testing::Message() << c.horizontal << "," << c.vertical);
        EXPECT_NEAR(s.rig.velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(s.rig.velocity().z, c.velocity.z, 1e-3f);
    }
}

TEST(PlayerMovement, BrakesByAtMostTheVelocityChangePerStepAndAxis) {
    Started s;
    // The axes are untouched, so the target velocity is zero. One step may change an axis by at
    // most 10: 25 becomes 15 and -25 becomes -15.
    s.rig.body->setVelocity({25, 0, -25});
    s.w.frames(1);
    EXPECT_NEAR(s.rig.velocity().x, 15, 1e-3f);
    EXPECT_NEAR(s.rig.velocity().z, -15, 1e-3f);
    // Both 10 and 4 lie within the limit of 10, so each axis lands on zero without overshooting.
    s.rig.body->setVelocity({10, 0, 4});
    s.w.frames(1);
    EXPECT_NEAR(s.rig.velocity().x, 0, 1e-3f) << "running at 10 stops within one step";
    EXPECT_NEAR(s.rig.velocity().z, 0, 1e-3f);
}

TEST(PlayerMovement, WalkingAnimatesAndStepsSoundOnlyOnTheGround) {
    Started s;
    EXPECT_FALSE(s.rig.torso->getBool("WalkAR"));
    EXPECT_FALSE(s.rig.footstep->activeSelf()) << "standing still is silent";
    s.w.axes(0.3f, 0);
    s.w.frames(3);
    EXPECT_TRUE(s.rig.torso->getBool("WalkAR"));
    EXPECT_TRUE(s.rig.legs->getBool("WalkAR"));
    EXPECT_TRUE(s.rig.footstep->activeSelf());
    s.w.axes(0, 0);
    s.w.frames(1);
    EXPECT_FALSE(s.rig.legs->getBool("WalkAR"));
    EXPECT_FALSE(s.rig.footstep->activeSelf());
}

struct Flight {
    int takeOffs = 0;
    float apex = 0;
    // Starts true and is only ever narrowed, so it also reads true when there was no take-off;
    // check it together with `takeOffs`.
    bool allFromTheFloor = true;
};

// Holds "Jump" for `seconds` and records every take-off and the highest point.
Flight holdJump(PlayerWorld& w, PlayerRig& rig, double seconds) {
    Flight f;
    // Pressed once and not released here, so the button is still down when the function returns.
    w.hold("Jump");
    float lastY = rig.velocity().y;
    for (int i = 0; i < static_cast<int>(seconds / test::kStep); ++i) {
        // Read before the step: at a take-off speed near 10.95 the body is already about 0.22 up
        // after one step of 0.02 s, which would fail the 0.05 floor check.
        float height = rig.player->transform().position().y;
        w.frames(1);
        float vy = rig.velocity().y;
        // A take-off is the upward crossing of speed 5. In flight the speed only falls from its
        // peak, so one jump is counted once.
        if (vy > 5 && lastY < 5) {
            ++f.takeOffs;
            f.allFromTheFloor = f.allFromTheFloor && height < 0.05f;
        }
        lastY = vy;
        f.apex = std::max(f.apex, rig.player->transform().position().y);
    }
    return f;
}

TEST(PlayerMovement, JumpsOncePerLandingToTheApexHeightOffWalkableSurfacesOnly) {
    struct Case {
        const char* tag;
        bool jumps;
    };
    // "Ground" differs from "ground" only in case, which pins the tag comparison as
    // case-sensitive.
    for (Case c : {Case{"ground", true}, Case{"platform", true}, Case{"crate", false}, Case{"Ground", false}}) {
        PlayerWorld w;
        PlayerRig rig(w);
        // Retagged before the first frame, since the rig builds its ground with the walkable tag.
        rig.ground->setTag(c.tag);
        w.frames(2);
        SCOPED_TRACE(c.tag);
        Flight f = holdJump(w, rig, 5);
        if (!c.jumps) {
            EXPECT_EQ(f.takeOffs, 0);
            EXPECT_LT(f.apex, 0.05f);
            w.axes(0, 1);
            w.frames(2);
            EXPECT_NEAR(rig.velocity().z, 10, 1e-3f) << "walking still works";
            EXPECT_FALSE(rig.footstep->activeSelf()) << "no footsteps off walkable ground";
            continue;
        }
        // Each flight lasts 2 * sqrt(120) / 10, about 2.2 s: two landings in 5 s.
        EXPECT_EQ(f.takeOffs, 3);
        EXPECT_TRUE(f.allFromTheFloor) << "no jump in the air";
        // A take-off speed of sqrt(120) against a gravity of 10 rises 120 / 20 = 6; the margin
        // covers the stepping.
        EXPECT_NEAR(f.apex, 6, 0.15f);
    }
}

TEST(PlayerMovement, JumpKeepsTheWalkingMotion) {
    Started s;
    s.w.axes(0, 1);
    s.w.hold("Jump");
    s.w.frames(1);
    EXPECT_NEAR(s.rig.velocity().z, 10, 1e-3f);
    EXPECT_GT(s.rig.velocity().y, 10);
}

TEST(PlayerMovement, BodyTurnsLevelToTheFarPointAndTheUpperBodyStraightAtIt) {
    Started s;
    // Seen from the origin this is 45 degrees to the right, hence sqrt(0.5). From the upper body
    // at height 1 the direction is (10, 5, 10), so only that part tilts upwards.
    s.rig.far->transform().setPosition({10, 6, 10});
    s.w.frames(1);
    Vec3 body = s.rig.player->transform().forward();
    EXPECT_NEAR(body.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(body.y, 0, 1e-3f);
    Vec3 upper = s.rig.upper->transform().forward();
    Vec3 toFar = glm::normalize(Vec3{10, 6, 10} - s.rig.upper->transform().position());
    EXPECT_NEAR(glm::dot(upper, toFar), 1, 1e-4f);
}

TEST(PlayerMovement, ThePlaneOfTheTurnIsHeightZeroNotThePlayers) {
    Started s;
    // Kinematic, so that falling does not change the height set on the next line.
    s.rig.body->setKinematic(true);
    s.rig.player->transform().setPosition({0, 10, 0});
    s.w.frames(1);
    // The far point stands at (0, 1, 20), but its height is replaced by 0: from (0, 10, 0) to (0,
    // 0, 20) is (0, -10, 20), and the body tilts down.
    Vec3 expected = glm::normalize(Vec3{0, -10, 20});
    EXPECT_NEAR(glm::dot(s.rig.player->transform().forward(), expected), 1, 1e-4f);
}

}  // namespace
}  // namespace dm
