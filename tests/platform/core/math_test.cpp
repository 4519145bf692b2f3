// The rotation conventions: +Z forward, +Y up, +X right; Euler order Z, X, Y.
#include "platform/core/math.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Pins the vector, quaternion and angle helpers to exact conventions by turning known vectors and
// comparing the results. The vector checks go through expectNear, which compares each component
// within an absolute tolerance, and whole rotations are compared by the angle between them. The
// tests share no state, so each can be run or changed alone.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAxesTurnForwardAsDocumented) {
    expectNear(euler(0, 90, 0) * vec::forward, {1, 0, 0});   // heading right
    expectNear(euler(90, 0, 0) * vec::forward, {0, -1, 0});  // pitch down
    expectNear(euler(0, 0, 90) * vec::right, {0, 1, 0});     // roll
}

TEST(Math, EulerOrderIsRollThenPitchThenHeading) {
    Quat q = euler(30, 40, 50);
    // A quaternion product applies its rightmost factor first, so the 50 degree roll acts before
    // the pitch and the heading comes last.
    Quat expected = angleAxis(40, vec::up) * angleAxis(30, vec::right) * angleAxis(50, vec::forward);
    EXPECT_NEAR(angle(q, expected), 0.0f, 1e-3f);
}

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 0}, {0, 270, 180}, {45, 0, 300}, {80, 120, 10}};
    for (Vec3 e : cases) {
        Vec3 back = eulerAngles(euler(e));
        // Different angle triples can describe one rotation, so the rotations are compared and not
        // the angles themselves.
        EXPECT_NEAR(angle(euler(back), euler(e)), 0.0f, 1e-2f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expectNear(eulerAngles(euler(-10, 0, 0)), {350, 0, 0}, 1e-2f);
}

TEST(Math, AnglesInterpolateTheShortWay) {
    // From 350 to 10 the short way is +20, so halfway gives 360, which is not wrapped to 0. A t of
    // 2 is held at the end value, 90.
    struct Case {
        float a, b, t, expected;
    } cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 90, 2.0f, 90}, {170, -170, 0.5f, 180}};
    for (auto c : cases) EXPECT_NEAR(lerpAngle(c.a, c.b, c.t), c.expected, 1e-3f) << c.a << "->" << c.b;
    EXPECT_NEAR(deltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(deltaAngle(10, 350), -20, 1e-4f);
}

TEST(Math, FromToRotationIsShortestIncludingOpposites) {
    // The third pair is exactly opposite, where the cross product is zero and gives no axis. The
    // last pair is not of unit length, hence the normalizing below.
    const Vec3 pairs[][2] = {{{0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-1, 2, 0}}};
    for (auto& p : pairs) {
        Quat q = fromToRotation(p[0], p[1]);
        expectNear(q * normalized(p[0]), normalized(p[1]));
        EXPECT_NEAR(dm::angle(identityQuat, q), dm::angle(p[0], p[1]), 1e-2f);
    }
}

TEST(Math, LookRotationKeepsWorldUp) {
    Quat q = lookRotation({1, 1, 0});
    expectNear(q * vec::forward, normalized(Vec3{1, 1, 0}));
    EXPECT_NEAR((q * vec::right).y, 0.0f, 1e-5f);  // no roll
}

TEST(Math, MoveTowardsNeverOvershoots) {
    expectNear(moveTowards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 3), {3, 0, 0});
    expectNear(moveTowards(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 3), {1, 0, 0});
    EXPECT_FLOAT_EQ(moveTowards(5.0f, 0.0f, 2.0f), 3.0f);
}

}  // namespace
}  // namespace dm
