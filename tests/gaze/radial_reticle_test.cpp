// The reticle's fill timer and its placement in front of the camera.
#include "gaze_scene.hpp"

#include "platform/ui/pointer_event_data.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

using test::GazeScene;
using test::kFrame;

// Compares axis by axis, so a failure shows which coordinate is off. The 1e-4 tolerance absorbs
// the float rounding that rotations bring in.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The reticle is driven by hand here: each frame runs, then the fill advances
// by that frame's game time, as the gaze controller would in its tick.
struct ReticleTest : ::testing::Test {
    // The controller's own tick works on this same reticle, so left enabled it would disturb the
    // timer between the calls made by hand.
    ReticleTest() { scene.controller->setEnabled(false); }
    GazeScene scene;
    RadialReticle& reticle = *scene.reticle;

    // The number of the frame whose progress call reports completion, or 0.
    int framesToComplete(int limit = 1000, double dt = kFrame) {
        // Frames count from 1, which leaves 0 free to mean that the limit passed without a
        // completion.
        for (int frame = 1; frame <= limit; ++frame) {
            scene.tw.step(1, dt);
            if (reticle.ProgressRadialImage()) return frame;
        }
        return 0;
    }
    // Demands that no call completes, so it suits only runs that stay short of a full fill: fewer
    // than 128 frames from empty at the 2 s duration.
    void progress(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.step();
            EXPECT_FALSE(reticle.ProgressRadialImage());
        }
    }
};

TEST_F(ReticleTest, CompletesOnTheFirstFrameTheGatheredTimeReachesTheDuration) {
    struct Case {
        float duration;
        double dt;
        int frame;
    };
    // The last case does not divide evenly: six frames of 0.3 s give 1.8 s, still short of 2, and
    // the seventh gives 2.1 s.
    const Case cases[] = {{2, kFrame, 128}, {1, 0.25, 4}, {0.5, 0.125, 4}, {2, 0.3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.dt);
        reticle._radialDuration = c.duration;
        // The cases share one reticle, and the case before left it in its done state.
        // StartProgress is what ends that state; ResetProgress clears time and fill but does not
        // arm.
        reticle.ResetProgress();
        reticle.StartProgress();
        EXPECT_EQ(framesToComplete(1000, c.dt), c.frame);
        // The done flag outlives the timer and the fill, so an empty ring alone does not tell a
        // finished reticle from a fresh one.
        EXPECT_TRUE(reticle._isRadialFilled);
        EXPECT_EQ(reticle._timer, 0);
        EXPECT_EQ(scene.radialImage->fillAmount(), 0);  // emptied in the completing call
    }
}

TEST_F(ReticleTest, CompletesOnceUntilArmedAgain) {
    ASSERT_EQ(framesToComplete(), 128);
    // 300 frames would hold two more full fills, so a timer that restarted by itself would show up
    // here.
    EXPECT_EQ(framesToComplete(300), 0);
    reticle.StartProgress();
    EXPECT_EQ(framesToComplete(), 128);  // the completion emptied the timer
}

TEST_F(ReticleTest, FillShowsTheShareOfTheDuration) {
    // 32 frames are 0.5 s of the 2 s, a quarter. The next 64 add to them: 96 frames are 1.5 s,
    // three quarters.
    progress(32);
    EXPECT_FLOAT_EQ(scene.radialImage->fillAmount(), 0.25f);
    progress(64);
    EXPECT_FLOAT_EQ(scene.radialImage->fillAmount(), 0.75f);
}

TEST_F(ReticleTest, StartProgressKeepsThePartialTime) {
    progress(48);
    reticle.StartProgress();
    EXPECT_EQ(framesToComplete(), 128 - 48);
}

TEST_F(ReticleTest, ResetEmptiesTheFillWithoutLeavingTheDoneState) {
    ASSERT_EQ(framesToComplete(), 128);
    reticle.ResetProgress();
    // Had the reset armed the reticle, completion would come at frame 128, well inside these 200.
    EXPECT_EQ(framesToComplete(200), 0);

    reticle.StartProgress();
    progress(100);
    reticle.ResetProgress();
    EXPECT_EQ(scene.radialImage->fillAmount(), 0);
    // The 100 frames before the reset are lost: a kept timer would complete after 28.
    EXPECT_EQ(framesToComplete(), 128);
}

TEST_F(ReticleTest, StandsStillWhileTheTimeScaleIsZero) {
    progress(10);
    scene.tw.world.setTimeScale(0);
    EXPECT_EQ(framesToComplete(500), 0);
    // Frames still run at scale zero but add no game time, so the timer holds 10/64 s, and 118 of
    // the 128 frames remain once time moves again.
    EXPECT_FLOAT_EQ(reticle._timer, 10 * static_cast<float>(kFrame));
    scene.tw.world.setTimeScale(1);
    EXPECT_EQ(framesToComplete(), 118);
}

TEST_F(ReticleTest, ShowRadialImageSwitchesTheImageObject) {
    reticle.ShowRadialImage(false);
    EXPECT_FALSE(scene.radialImage->object().activeSelf());
    reticle.ShowRadialImage(true);
    EXPECT_TRUE(scene.radialImage->object().activeSelf());
}

// Built with a scaled, tilted reticle so that "original" is not the identity.
struct PlacementTest : ::testing::Test {
    // The scale and tilt are in place before the component is added, so the original pose it goes
    // back to is this one and not a default. No gaze controller exists here, so the reticle moves
    // only when a test calls SetPosition.
    PlacementTest() {
        World& w = tw.world;
        w.beginBuild();
        camera = &w.createObject("Eye");
        camera->transform().setPosition({1, 2, 3});
        camera->transform().setEulerAngles({0, 90, 0});  // forward is +X
        reticleObject = &w.createObject("Reticle");
        reticleObject->transform().setLocalScale({0.1f, 0.2f, 0.3f});
        reticleObject->transform().setLocalEulerAngles({0, 0, 30});
        reticle = &reticleObject->addComponent<RadialReticle>();
        reticle->_reticleTransform = reticleObject;
        reticle->_camera = camera;
        w.endBuild({camera, reticleObject});
    }
    test::TestWorld tw;
    SceneObject* camera = nullptr;
    SceneObject* reticleObject = nullptr;
    RadialReticle* reticle = nullptr;
    const Quat tilt = euler(0, 0, 30);
};

TEST_F(PlacementTest, RestsAheadOfTheCameraScaledByTheDistance) {
    // Turns the reticle off its original tilt first; otherwise the rotation check would pass even
    // if SetPosition left the rotation alone.
    reticleObject->transform().setLocalRotation(euler(40, 0, 0));
    reticle->SetPosition();
    const Transform& t = reticleObject->transform();
    // Five units along the camera's +X from (1, 2, 3). The original scale is multiplied by the
    // same 5, so 0.1 becomes 0.5, which keeps the apparent size constant with distance.
    expectNear(t.position(), {6, 2, 3});
    expectNear(t.localScale(), {0.5f, 1.0f, 1.5f});
    EXPECT_NEAR(angle(t.localRotation(), tilt), 0, 1e-3f);
}

TEST_F(PlacementTest, OverAnElementOnlyTheOrientationChanges) {
    // Puts the reticle at rest first, so the checks below can tell an unchanged position and scale
    // from ones that were not yet set.
    reticle->SetPosition();
    RaycastResult hit;
    hit.worldNormal = normalized(Vec3{0, 1, -1});
    const Transform& t = reticleObject->transform();

    reticle->IsNormalUsed(true);
    reticle->SetPosition(hit);
    expectNear(t.forward(), hit.worldNormal);
    expectNear(t.position(), {6, 2, 3});

    // Switching the normal off has to bring back the original tilt, not keep the orientation taken
    // from the last hit.
    reticle->IsNormalUsed(false);
    reticle->SetPosition(hit);
    EXPECT_NEAR(angle(t.localRotation(), tilt), 0, 1e-3f);
    expectNear(t.position(), {6, 2, 3});
    expectNear(t.localScale(), {0.5f, 1.0f, 1.5f});
}

TEST_F(PlacementTest, AMissingCameraIsReportedOnceAndNothingMoves) {
    reticle->_camera.reset();
    reticle->SetPosition();
    reticle->SetPosition();
    // Two calls leave one line: the report is not repeated on later calls, which matters for a
    // method that can run each frame.
    EXPECT_EQ(tw.logLines.size(), 1u);
    expectNear(reticleObject->transform().position(), {0, 0, 0});
}

}  // namespace
}  // namespace dm
