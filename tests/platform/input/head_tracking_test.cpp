// Head tracking: the head pose turns the head object's local rotation at the start
// of each frame, before any tick, and only while the marker is live.
#include "platform/input/head_tracking.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dm {
namespace {

// Feeds a different head pose each frame.
struct TurningHead : InputBackend {
    // The counter holds the number of the next pose to hand out, so after n polls the head shows
    // poseAt(n - 1).
    int frame = 0;
    void poll(Input& input, double) override { input.setHeadPose(poseAt(frame++)); }
    // Pitch grows by 5 and yaw by 10 per frame: frame 0 is the identity pose and frame 2 is
    // euler(10, 20, 0). Since neighbouring frames differ, a pose applied one frame late fails the
    // comparisons.
    static Quat poseAt(int frame) { return euler(5.0f * static_cast<float>(frame), 10.0f * static_cast<float>(frame), 0); }
};

// What game code sees of the head during its ticks.
struct HeadReader : Component {
    std::vector<Quat> fixed, frame;
    void fixedUpdate() override { fixed.push_back(transform().localRotation()); }
    void update() override { frame.push_back(transform().localRotation()); }
};

// Compares by the angle between the rotations, which absorbs rounding from the matrix or
// quaternion maths.
bool same(Quat a, Quat b) { return angle(a, b) < 1e-3f; }

struct HeadTrackingTest : ::testing::Test {
    // The system joins the world before any head exists, so the heads made by these tests are
    // picked up as they come live. The reverse order has its own test at the end.
    HeadTrackingTest() {
        w.world.addSystem(std::make_unique<HeadTrackingSystem>(w.world));
        w.world.setInputBackend(&input);
    }
    SceneObject& head(const char* name) {
        SceneObject& o = w.make(name, &body);
        o.addComponent<HeadTracking>();
        return o;
    }
    test::TestWorld w{{}, false};
    TurningHead input;
    SceneObject& body = w.make("Player");
};

TEST_F(HeadTrackingTest, TicksSeeThisFramesPose) {
    body.transform().setRotation(euler(0, 90, 0));
    SceneObject& cam = head("Camera");
    HeadReader& reader = cam.addComponent<HeadReader>();
    for (int f = 0; f < 3; ++f) w.step(1, 0.02);
    ASSERT_EQ(reader.frame.size(), 3u);
    ASSERT_FALSE(reader.fixed.empty());
    // Sample f must equal pose f. If the system ran after the ticks, update() would still see pose
    // f - 1 here.
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(same(reader.frame[static_cast<std::size_t>(f)], TurningHead::poseAt(f))) << f;
    // Only the last fixed sample is compared, because the test does not assume how many fixed
    // ticks fall into each frame.
    EXPECT_TRUE(same(reader.fixed.back(), TurningHead::poseAt(2)));
    EXPECT_TRUE(same(cam.transform().rotation(), euler(0, 90, 0) * TurningHead::poseAt(2)))
        << "the pose is local: the body's heading still counts";
}

TEST_F(HeadTrackingTest, OnlyLiveHeadsTurn) {
    SceneObject& disabled = head("Disabled");
    SceneObject& inactive = head("Inactive");
    disabled.getComponent<HeadTracking>()->setEnabled(false);
    inactive.setActive(false);
    // Two frames, not one: pose 0 is the identity, so only pose 1 can show that a head was turned
    // by mistake.
    w.step(2);
    EXPECT_TRUE(same(disabled.transform().localRotation(), identityQuat));
    EXPECT_TRUE(same(inactive.transform().localRotation(), identityQuat));
    disabled.getComponent<HeadTracking>()->setEnabled(true);
    inactive.setActive(true);
    // This is the third poll, hence pose 2 below. A head that comes back takes the current pose at
    // once and does not replay those it missed.
    w.step();
    EXPECT_TRUE(same(disabled.transform().localRotation(), TurningHead::poseAt(2)));
    EXPECT_TRUE(same(inactive.transform().localRotation(), TurningHead::poseAt(2)));
}

TEST_F(HeadTrackingTest, RemovedHeadsAreForgotten) {
    SceneObject& cam = head("Camera");
    w.step();
    w.world.destroy(cam);
    // These frames run the system after the head is gone, so a leftover reference to it would be
    // used here. They consume poses 1 and 2, which leaves pose 3 for the new head.
    w.step(2);
    SceneObject& again = head("Camera2");
    w.step();
    EXPECT_TRUE(same(again.transform().localRotation(), TurningHead::poseAt(3)));
}

TEST(HeadTrackingSetupTest, HeadsLiveBeforeTheSystemAreTurned) {
    test::TestWorld w{{}, false};
    SceneObject& cam = w.make("Camera");
    cam.addComponent<HeadTracking>();
    w.world.addSystem(std::make_unique<HeadTrackingSystem>(w.world));
    // No backend is set in this test, so the pose goes straight into Input and is still there when
    // the step begins.
    w.world.input().setHeadPose(euler(0, 30, 0));
    w.step();
    EXPECT_TRUE(same(cam.transform().localRotation(), euler(0, 30, 0)));
}

}  // namespace
}  // namespace dm
