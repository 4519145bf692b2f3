// The follow cameras: the shoulder probe of CameraFollow, the short-way swing of
// CameraCollision, the pitch stop of LookCamera and the two modes of cameraPotFix.
#include "cameras/camera_collision.hpp"
#include "cameras/camera_direction.hpp"
#include "cameras/camera_follow.hpp"
#include "cameras/camera_pot_fix.hpp"
#include "cameras/look_camera.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace dm {
namespace {

// Runs five camera components in small test worlds and compares the resulting position and
// rotation with hand-worked numbers. The rigs build the scene and wire the component's references
// in their constructors; a test then adjusts fields or input, steps the world and reads the
// camera's transform back. Nothing is placed until the first step, so each check on a transform
// comes after one. Vectors are compared per axis within a tolerance, while rotations that must not
// change are compared exactly.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A player at the origin with its shoulder pivot and close pivot, both facing the
// player's way, and a thin wall some distance behind the shoulder.
struct FollowRig {
    // The pivots are children of the player, so turning the player first makes their world
    // positions and forward axes follow the heading. The wall is measured from the shoulder along
    // that same axis, which keeps its distance equal to wallBehind at whatever heading the case
    // uses.
    FollowRig(float wallBehind, float heading) {
        SceneObject& player = w.make("Player");
        player.transform().setRotation(euler(0, heading, 0));
        SceneObject& pivot = w.make("Shoulder", &player);
        pivot.transform().setLocalPosition({0, 1.5f, 0});
        SceneObject& close = w.make("Close", &player);
        close.transform().setLocalPosition({0.5f, 1.5f, -0.5f});
        SceneObject& wall = w.make("Wall");
        wall.transform().setPosition(pivot.transform().position() - pivot.transform().forward() * wallBehind);
        wall.transform().setRotation(euler(0, heading, 0));
        wall.addComponent<BoxCollider>().setSize({6, 6, 0.1f});
        camera = &w.make("Camera");
        auto& follow = camera->addComponent<CameraFollow>();
        follow.player = player;
        follow.CameraPivotLocation = pivot;
        follow.CameraPivotLocation2 = close;
        // The expected spot lies 0.01 behind the close pivot along its own forward axis. At
        // heading 0 that is (0.5, 1.5, -0.51).
        closeAt = close.transform().position() - close.transform().forward() * 0.01f;
    }
    test::TestWorld w;
    SceneObject* camera;
    Vec3 closeAt;
};

// The wall is 0.1 thick, so its near face is 1.95 behind the shoulder, within the probe's reach.
// The next test puts that face at 3.95 and expects the normal placement; together they bracket the
// reach without fixing it exactly.
TEST(CameraFollow, AWallRightBehindTheShoulderPullsTheCameraToTheClosePivot) {
    FollowRig r(2, 0);
    r.w.step(2);
    expectNear(r.camera->transform().position(), r.closeAt);
}

TEST(CameraFollow, WithRoomBehindItSitsTenBackWithTheOffsetsAlongTheWorldAxes) {
    struct Case {
        float heading;
        // Ten units back from the player's origin plus (2, 1, 0). At heading 90 the way back is
        // (-10, 0, 0), which gives (-8, 1, 0); offsets turned with the player would land
        // elsewhere.
        Vec3 expected;
    };
    // Facing +x, "behind" is -x, yet the offsets still go to world +x and +y.
    for (Case c : {Case{0, {2, 1, -10}}, Case{90, {-8, 1, 0}}}) {
        SCOPED_TRACE(c.heading);
        FollowRig r(4, c.heading);
        Quat before = r.camera->transform().rotation();
        r.w.step(2);
        expectNear(r.camera->transform().position(), c.expected);
        EXPECT_EQ(r.camera->transform().rotation(), before) << "placement never turns the camera";
    }
}

TEST(CameraCollision, SwingsTheShortWayRoundAtDampingTimesFrameTime) {
    test::TestWorld w;
    SceneObject& target = w.make("Target");
    SceneObject& camera = w.make("Camera");
    camera.transform().setPosition({0, 0, -10});
    auto& swing = camera.addComponent<CameraCollision>();
    swing.target = target;
    w.step(1);
    // The offset is target minus camera, captured on the first frame: (0, 0, 0) - (0, 0, -10). The
    // target must still be unturned here, because the turn that follows is measured against this
    // starting pose.
    expectNear(swing.offset, {0, 0, 10});
    // Yaw 350 is 10 degrees away in one direction and 350 in the other, so interpolating the raw
    // angles would take the long way.
    target.transform().setRotation(euler(0, 350, 0));
    w.step(1);
    // Of the 10 degrees the short way, one sixtieth in a frame of 1/60 s.
    EXPECT_NEAR(camera.transform().eulerAngles().y, 360 - 10.0f / 60, 1e-2f);
    // Each frame closes a sixtieth of what remains, so after ten seconds 10 * (59/60)^601 degrees
    // are left, well under 0.001.
    for (int i = 0; i < 600; ++i) {
        w.step(1);
        // On the short arc z stays between -10 and about -9.85, while the long way would pass
        // through z = +10. Checking inside the loop catches that, since both ways end in the same
        // place.
        ASSERT_LT(camera.transform().position().z, -9) << "never swings round the far side";
    }
    EXPECT_NEAR(camera.transform().eulerAngles().y, 350, 0.1f);
    float h = glm::radians(350.0f);
    // The camera stands ten units behind the target's new forward axis, at about (1.74, 0, -9.85).
    expectNear(camera.transform().position(), -(Vec3{std::sin(h), 0, std::cos(h)} * 10.0f), 1e-2f);
}

TEST(CameraDirection, StaysAFixedDistanceInFrontOfItsTargetWithoutTurning) {
    test::TestWorld w;
    SceneObject& player = w.make("Player");
    player.transform().setPositionAndRotation({1, 2, 3}, euler(0, 90, 0));
    SceneObject& camera = w.make("Camera");
    camera.addComponent<CameraDirection>().basePlayer = player;
    w.step(1);
    // Yaw 90 faces +x, so five units in front of (1, 2, 3) is (6, 2, 3).
    expectNear(camera.transform().position(), {6, 2, 3});
    EXPECT_EQ(camera.transform().rotation(), identityQuat);
}

struct LookRig {
    LookRig() {
        camera = &w.make("Camera");
        body = &camera->addComponent<Rigidbody>();
        // With gravity on, the body would sink during the steps and spoil the exact height checked
        // at the end.
        body->setUseGravity(false);
        look = &camera->addComponent<LookCamera>();
    }
    Input& input() { return w.world.input(); }
    test::TestWorld w;
    SceneObject* camera;
    Rigidbody* body;
    LookCamera* look;
};

TEST(LookCamera, PitchStopsShortOfStraightUpAndDownAndOnlyTurnsWhileTheButtonIsHeld) {
    LookRig r;
    // The freeze on the body is set by the component itself, so a frame has to run before it can
    // be seen.
    r.w.step(1);
    EXPECT_TRUE(r.body->freezeRotation()) << "physics never turns it";
    r.input().pressMouse(1);
    r.input().setAxis("Mouse X", 2);
    // Far more than the range allows, so the result shows the stop and not the sensitivity. The
    // horizontal axis has no such stop in play: 2 units give 10 degrees of yaw.
    r.input().setAxis("Mouse Y", 1000);
    r.w.step(1);
    EXPECT_FLOAT_EQ(r.look->rotY, 89.5f);
    Vec3 forward = r.camera->transform().forward();
    EXPECT_NEAR(forward.y, std::sin(glm::radians(89.5f)), 1e-4f) << "mouse up looks up";
    EXPECT_NEAR(r.camera->transform().localEulerAngles().y, 10, 1e-2f);
    // The stop holds the stored angle itself, not just the view. A total left to run past 89.5
    // would come back to a different value here.
    r.input().setAxis("Mouse Y", -5000);
    r.w.step(1);
    EXPECT_FLOAT_EQ(r.look->rotY, -89.5f);
    r.input().releaseMouse(1);
    // Taken after the release but before the next step. The test does not zero the axes, so it is
    // the button that has to hold the view still.
    Quat held = r.camera->transform().rotation();
    r.w.step(3);
    EXPECT_EQ(r.camera->transform().rotation(), held) << "released: the view freezes";
    r.input().pressKey(Key::U);
    r.w.step(1);
    expectNear(r.camera->transform().localPosition(), {0, 3500, 0});
}

struct PotFixRig {
    // Position, turn and scale are all different from their defaults, so leaving any of them out
    // of the placement changes the expected numbers.
    PotFixRig() {
        target = &w.make("Target");
        target->transform().setPositionAndRotation({1, 0, 1}, euler(0, 90, 0));
        target->transform().setLocalScale({2, 2, 2});
        camera = &w.make("Camera");
        fix = &camera->addComponent<cameraPotFix>();
        fix->target = target;
        fix->offsetPosition = {0, 1, -3};
    }
    test::TestWorld w;
    SceneObject *target, *camera;
    cameraPotFix* fix;
};

TEST(cameraPotFix, OwnAxesModeScalesAndTurnsTheOffsetWithTheTarget) {
    PotFixRig r;
    SceneObject& look = r.w.make("Look");
    // Level with the expected camera position and on the same z, so that looking at it gives
    // exactly +x.
    look.transform().setPosition({20, 2, 1});
    r.fix->Looktarget = look;
    r.w.step(1);
    // The offset (0, 1, -3) is doubled by the scale to (0, 2, -6), turned by yaw 90 to (-6, 2, 0),
    // then added to (1, 0, 1).
    expectNear(r.camera->transform().position(), {-5, 2, 1});
    expectNear(r.camera->transform().forward(), {1, 0, 0});
}

TEST(cameraPotFix, WorldAxesModeWithoutALookTargetKeepsTheFixedRotation) {
    PotFixRig r;
    r.fix->offsetPositionSpace = "World";
    r.fix->rotX = 30, r.fix->rotY = 45, r.fix->rotZ = 0;
    r.w.step(1);
    // In this mode scale and turn are ignored: (1, 0, 1) + (0, 1, -3). With no Looktarget the
    // three angles set above give the rotation.
    expectNear(r.camera->transform().position(), {1, 1, -2});
    EXPECT_LT(angle(r.camera->transform().rotation(), euler(30, 45, 0)), 0.01f);
}

TEST(cameraPotFix, WithoutATargetItComplainsEveryLateTickAndStaysPut) {
    PotFixRig r;
    r.fix->target = nullptr;
    r.camera->transform().setPosition({7, 7, 7});
    r.w.step(3);
    expectNear(r.camera->transform().position(), {7, 7, 7});
    int warnings = 0;
    // The comparison adds 1 for each log line holding the text. Three steps must give three
    // warnings, so a warning given just once would fail.
    for (const auto& line : r.w.logLines) warnings += line.find("Missing target ref !") != std::string::npos;
    EXPECT_EQ(warnings, 3);
}

TEST(cameraPotFix, AnUnknownSpaceIsAContentError) {
    // Validation looks at the fields alone, so the component needs no object or world. The default
    // space passes, and the message for a bad one names the field to correct.
    cameraPotFix fix;
    EXPECT_TRUE(fix.validate().empty());
    fix.offsetPositionSpace = "Local";
    EXPECT_NE(fix.validate().find("offsetPositionSpace"), std::string::npos);
}

}  // namespace
}  // namespace dm
