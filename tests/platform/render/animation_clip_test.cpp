// Keyframe clips, the choice of a clip by animator parameters, and the drawn
// pose an animator lays over its object and its children.
#include "platform/render/animation_clip.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/drawn_pose.hpp"
#include "platform/render/renderer.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Checks clips from the inside out: first the sampling of one clip, then the choice of a clip by
// conditions, then the matrix that reaches the screen. The same small rise-and-fall clip from
// rise() serves both the sampling tests and the drawn-pose fixture. In the fixture the clock is
// only an argument, and drawing is what makes an animator choose its clip and note the start. The
// order and times of the draws are therefore part of each expectation.
void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Height runs 0, 1, 0 at seconds 0, 1 and 2. Rotations and scales get no keys, so those channels
// must fall back to their rest values.
AnimationClip rise(bool loop) {
    AnimationClip c;
    c.length = 2;
    c.loop = loop;
    c.times = {0, 1, 2};
    c.positions = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    return c;
}

TEST(AnimationClipTest, SamplesBetweenKeysWrapsWhenLoopingAndHoldsWhenNot) {
    // At 2.5 the looping clip wraps to 0.5 and reads 0.5, while the other holds its last key and
    // reads 0.
    struct Case {
        bool loop;
        float t;
        float y;
    } cases[] = {{true, 0.5f, 0.5f}, {true, 1.0f, 1.0f}, {true, 1.5f, 0.5f}, {true, 2.5f, 0.5f},
                 {false, 2.5f, 0.0f}, {false, -1.0f, 0.0f}, {false, 1.25f, 0.75f}};
    for (const Case& c : cases) {
        Pose p = rise(c.loop).sample(c.t);
        expectNear(p.position, {0, c.y, 0}, "loop " + std::to_string(c.loop) + " t " + std::to_string(c.t));
        expectNear(p.scale, vec::one, "a channel without keys rests");
    }
}

TEST(AnimationClipTest, RotationKeysTurnPastHalfATurn) {
    AnimationClip spin;
    spin.length = 1;
    spin.times = {0, 1};
    // Halfway is 180 degrees only if the angles themselves are blended. As orientations 0 and 360
    // are equal, and blending those would give no turn.
    spin.rotations = {{0, 0, 0}, {0, 360, 0}};
    Vec3 ahead = spin.sample(0.5f).rotation * vec::forward;
    expectNear(ahead, {0, 0, -1}, "half way round a full spin faces back");
}

TEST(AnimationClipTest, InconsistentKeysAreNamed) {
    AnimationClip c = rise(true);
    EXPECT_EQ(c.problem(), "");
    // One scale key against three times.
    c.scales = {{1, 1, 1}};
    EXPECT_NE(c.problem(), "");
    c = rise(true);
    c.times = {0, 2, 1};
    EXPECT_NE(c.problem(), "");
}

TEST(AnimationSetTest, FirstStateWhoseConditionHoldsIsChosen) {
    AnimationClip a, b, c, d;
    AnimationSet set;
    // The empty condition holds for any parameters, so it stands last as the fallback. Walking and
    // shooting with weapon 0 fails the first three and lands on state 3.
    set.conditions = {"Death", "WalkAR&!ShootAR", "weaponint=2", ""};
    set.clips = {&a, &b, &c, &d};
    struct Case {
        bool death, walk, shoot;
        int weapon;
        int state;
    } cases[] = {{true, true, true, 2, 0}, {false, true, false, 0, 1}, {false, true, true, 2, 2},
                 {false, false, false, 3, 3}, {false, true, true, 0, 3}};
    for (const Case& k : cases) {
        Animator anim;
        anim.setBool("Death", k.death);
        anim.setBool("WalkAR", k.walk);
        anim.setBool("ShootAR", k.shoot);
        anim.setInteger("weaponint", k.weapon);
        EXPECT_EQ(set.choose(anim), k.state) << k.death << k.walk << k.shoot << k.weapon;
    }
    set.conditions = {"Walk"};
    set.clips = {&a};
    EXPECT_EQ(set.choose(Animator{}), -1);
}

struct DrawnPoseTest : ::testing::Test {
    DrawnPoseTest() {
        up = rise(false);
        set.conditions = {"Go"};
        set.clips = {&up};
        body.transform().setLocalPosition({10, 0, 0});
        animator = &body.addComponent<Animator>();
        animator->clips = &set;
        renderer = &hand.addComponent<Renderer>();
        renderer->meshOffset = {0, 0, 1};
        renderer->meshScale = {2, 2, 2};
    }
    Vec3 drawnOrigin(float now) { return Vec3(drawnMeshMatrix(*renderer, now) * glm::vec4(0, 0, 0, 1)); }

    // Must precede body and hand, whose initialisers make their objects in it.
    test::TestWorld w;
    AnimationClip up;
    AnimationSet set;
    SceneObject& body = w.make("Body");
    SceneObject& hand = w.make("Hand", &body);
    Animator* animator;
    Renderer* renderer;
};

TEST_F(DrawnPoseTest, ClipTimesFromItsChoiceAndCarriesTheChildrenWhileTheTransformStays) {
    expectNear(drawnOrigin(5), {10, 0, 1}, "no state holds: at rest");
    animator->setBool("Go", true);
    // Without this draw the clip would start at 5.5 and the height below would be 0.
    drawnOrigin(5);  // chosen at 5
    expectNear(drawnOrigin(5.5f), {10, 0.5f, 1}, "half a second into the clip");
    EXPECT_EQ(hand.transform().position(), Vec3(10, 0, 0));
    animator->setEnabled(false);
    expectNear(drawnOrigin(6), {10, 0, 1}, "switched off: at rest");
    animator->setEnabled(true);
    // Restarts the clip at 8. Counted from 5, time 8.25 would lie past the end and read 0.
    drawnOrigin(8);
    expectNear(drawnOrigin(8.25f), {10, 0.25f, 1}, "switched on again: starts over");
    Vec3 corner = Vec3(drawnMeshMatrix(*renderer, 8.25f) * glm::vec4(1, 0, 0, 1));
    expectNear(corner, {12, 0.25f, 1}, "the mesh pose scales the mesh");
}

}  // namespace
}  // namespace dm
