// World and local poses, parenting and the axis helpers.
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Moves, turns and reparents scene objects and checks the world and local poses that result.
// Positions and axes are compared by component within a small tolerance, because composing
// rotations leaves rounding errors.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The test framework builds a new fixture for each test, so no objects carry over from one to the
// next.
struct TransformTest : ::testing::Test {
    test::TestWorld w{{}, false};
};

TEST_F(TransformTest, ChildWorldPoseComposesParentPose) {
    SceneObject& parent = w.make("parent");
    SceneObject& child = w.make("child", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // The parent's scale makes the local (0, 0, 1) into (0, 0, 2), its heading turns that to (2,
    // 0, 0), and adding its position gives (12, 0, 0).
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    child.transform().setPosition({10, 5, 0});
    // The way back undoes the same steps: the world offset is (0, 5, 0), the heading leaves it
    // alone, and dividing by the scale of 2 gives 2.5.
    expectNear(child.transform().localPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseByDefault) {
    SceneObject& a = w.make("a");
    SceneObject& b = w.make("b");
    a.transform().setPosition({1, 2, 3});
    b.transform().setPosition({5, 0, 0});
    b.transform().setRotation(euler(0, 180, 0));
    a.transform().setParent(&b.transform());
    expectNear(a.transform().position(), {1, 2, 3});
    EXPECT_EQ(b.transform().childCount(), 1);
    EXPECT_EQ(&b.transform().child(0), &a.transform());
    a.transform().setParent(nullptr, false);
    expectNear(a.transform().position(), a.transform().localPosition());
}

TEST_F(TransformTest, LookAtPointsForwardWithWorldUp) {
    SceneObject& o = w.make("o");
    o.transform().setPosition({0, 0, 0});
    o.transform().lookAt(Vec3{0, 0, -5});
    expectNear(o.transform().forward(), {0, 0, -1});
    expectNear(o.transform().up(), {0, 1, 0});
}

TEST_F(TransformTest, RotateAndTranslateUseOwnAxes) {
    SceneObject& o = w.make("o");
    o.transform().rotate({0, 90, 0});
    // By default the move is along the object's own axes. After a heading of 90 its +Z is world
    // +X, so it ends at (2, 0, 0).
    o.transform().translate({0, 0, 2});
    expectNear(o.transform().position(), {2, 0, 0});
    o.transform().rotate({90, 0, 0});  // pitch about its own right axis, now world -Z
    expectNear(o.transform().forward(), {0, -1, 0});
    // In world space the pitch no longer matters, and the offset is added as given.
    o.transform().translate({0, 0, 1}, Space::World);
    expectNear(o.transform().position(), {2, 0, 1});
}

TEST_F(TransformTest, MovingAParentChangesTheChildsStamp) {
    SceneObject& parent = w.make("parent");
    SceneObject& child = w.make("child", &parent);
    auto before = child.transform().changeStamp();
    (void)child.transform().position();
    parent.transform().setPosition({1, 0, 0});
    // Only a difference is required, so the stamp's values carry no other meaning here.
    EXPECT_NE(child.transform().changeStamp(), before);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    SceneObject& a = w.make("a");
    SceneObject& b = w.make("b", &a);
    // Accepting this would make a and b each other's ancestor, a cycle with no root to compose
    // poses from.
    EXPECT_THROW(a.transform().setParent(&b.transform()), std::logic_error);
}

}  // namespace
}  // namespace dm
