// Ray, segment, sphere-cast and overlap queries: what blocks, what the mask and the
// trigger option skip, and how far the hits are.
#include "physics_scene.hpp"

#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

using test::PhysicsScene;

// One row of the table: mask carries one bit per layer, so a wall on layer 3 is met by 1 << 0 | 1
// << 3 (9) and passed over by 1 << 0 (1).
struct WallCase {
    int wallLayer;
    int mask;
    bool blocked;
};

TEST(QueriesTest, AWallBetweenTwoPointsBlocksTheLinecastUnlessTheMaskSkipsIt) {
    const WallCase cases[] = {
        {0, kDefaultRaycastLayers, true},
        {3, 1 << 0 | 1 << 3, true},
        {3, 1 << 0, false},
        {kIgnoreRaycastLayer, kDefaultRaycastLayers, false},
        {kIgnoreRaycastLayer, 1 << kIgnoreRaycastLayer, true},
        {kIgnoreRaycastLayer, kAllLayers, true},
    };
    // A fresh scene per row keeps the wall of one row from blocking the linecast of the next.
    for (const WallCase& c : cases) {
        PhysicsScene s;
        s.box("wall", {5, 0, 0}, {1, 4, 4}, c.wallLayer);  // no step yet: queries see it at once
        RaycastHit hit;
        EXPECT_EQ(s.physics().linecast({0, 0, 0}, {10, 0, 0}, &hit, c.mask), c.blocked)
            << "layer " << c.wallLayer << " mask " << c.mask;
        if (c.blocked) {
            // The wall is 1 thick around x = 5, so its near face is at 4.5. The segment starts at
            // the origin, which makes the distance and the point's x equal, and the normal points
            // back towards the start.
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
            EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
            EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
            EXPECT_EQ(hit.object->name(), "wall");
        }
        // This segment ends at x = 4, half a unit before the face, so it must be clear whatever
        // the mask says. It also covers a call that passes no hit to fill.
        EXPECT_FALSE(s.physics().linecast({0, 0, 0}, {4, 0, 0}, nullptr, c.mask)) << "short of the wall";
    }
}

// A body on the player's layer carrying a collider on another object: what counts
// for a query is each collider's own layer, and a trigger blocks unless left out.
struct CarriedCase {
    const char* what;
    int colliderLayer;
    bool trigger;
    QueryTriggers triggers;
    bool blocked;
};

TEST(QueriesTest, TheYesOrNoLinecastAgreesWithTheNearestHitOneOnCarriedColliders) {
    // kSight holds layers 0 and 3 (value 9). The player's layer 8 is outside it, so neither the
    // nearer box nor the carrier's own layer may decide the result.
    constexpr int kPlayerLayer = 8, kSight = 1 << 0 | 1 << 3;
    const CarriedCase cases[] = {
        {"collider on a wanted layer", 0, false, QueryTriggers::Collide, true},
        {"collider on another layer", 11, false, QueryTriggers::Collide, false},
        {"trigger on a wanted layer", 3, true, QueryTriggers::Collide, true},
        {"trigger left out", 3, true, QueryTriggers::Ignore, false},
    };
    for (const CarriedCase& c : cases) {
        PhysicsScene s;
        // Spans x = 2.5 to 3.5, in front of the carried collider: a query that gave up at the
        // first shape, before looking at its layer, would get the blocked rows wrong.
        s.box("nearer, skipped", {3, 0, 0}, {1, 4, 4}, kPlayerLayer);
        SceneObject& carrier = s.w.make("carrier");
        carrier.setLayer(kPlayerLayer);
        carrier.transform().setPosition({5, 0, 0});
        auto& body = carrier.addComponent<Rigidbody>();
        // Without gravity and kinematic, the body is still at x = 5 after the step below.
        body.setUseGravity(false);
        body.setKinematic(true);
        SceneObject& part = s.w.make("part", &carrier);
        part.setLayer(c.colliderLayer);
        auto& box = part.addComponent<BoxCollider>();
        box.size = {1, 4, 4};
        box.isTrigger = c.trigger;
        s.steps();
        RaycastHit hit;
        // The same segment is asked twice, without and with a hit to fill. Both are held to one
        // expected value, so the two forms cannot drift apart.
        EXPECT_EQ(s.physics().linecast({0, 0, 0}, {10, 0, 0}, nullptr, kSight, c.triggers), c.blocked) << c.what;
        EXPECT_EQ(s.physics().linecast({0, 0, 0}, {10, 0, 0}, &hit, kSight, c.triggers), c.blocked) << c.what;
        if (c.blocked) {
            // The hit names the object that holds the collider, not the parent that holds the
            // body.
            EXPECT_EQ(hit.object, &part) << c.what;
        }
        // Moved onto a wanted layer, the collider blocks at once.
        part.setLayer(0);
        // No step runs after the layer change. On layer 0 just the trigger option can still
        // exclude the collider: the row on layer 11 turns from clear to blocked, while the ignored
        // trigger stays clear.
        EXPECT_EQ(s.physics().linecast({0, 0, 0}, {10, 0, 0}, nullptr, kSight, c.triggers),
                  c.triggers == QueryTriggers::Collide || !c.trigger)
            << c.what << ", moved to layer 0";
    }
}

TEST(QueriesTest, ARayFromInsideABoxMissesThatBoxAndHitsTheNext) {
    PhysicsScene s;
    s.box("inside", {0, 0, 0}, {2, 2, 2});
    s.box("next", {5, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object->name(), "next");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Backwards there is just the box the ray starts in, so its far side at x = -1 must not count
    // as a hit.
    EXPECT_FALSE(s.physics().raycast({0, 0, 0}, {-1, 0, 0}, hit));
}

// The first box hangs beside the ray's line, close enough for the sphere's edge.
TEST(QueriesTest, ASphereCastReportsTheFirstObstacleItsSphereMeets) {
    PhysicsScene s;
    s.box("beside", {5, 0.9f, 0}, {1, 1, 1});  // underside at 0.4
    s.box("ahead", {10.5f, 0, 0}, {1, 4, 4});
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object->name(), "ahead");
    // The ray along y = 0 passes 0.4 under the first box, but a sphere of radius 0.5 reaches 0.1
    // above that underside.
    ASSERT_TRUE(s.physics().sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 20));
    EXPECT_EQ(hit.object->name(), "beside");
    // The sphere meets the lower edge at x = 4.5 when its centre is 0.3 short of it.
    EXPECT_NEAR(hit.distance, 4.2f, 0.01f);
    // The point lies on the box, not on the sphere's path: from the centre at x = 4.2 it is 0.3
    // ahead and 0.4 up, which is exactly the radius of 0.5.
    EXPECT_NEAR(hit.point.x, 4.5f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.4f, 0.01f);
    // The limit applies to the travel of the centre, which needs 4.2 to touch.
    EXPECT_FALSE(s.physics().sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 4)) << "out of reach";
}

TEST(QueriesTest, AnOverlapReturnsEveryColliderOnceAndTheTriggerOptionSkipsTriggers) {
    PhysicsScene s;
    SceneObject& pair = s.w.make("pair");
    // Two colliders on one object, here and on the body below, show that results are counted per
    // collider: each name is expected twice.
    pair.addComponent<BoxCollider>().center = {-0.5f, 0, 0};
    pair.addComponent<BoxCollider>().center = {0.5f, 0, 0};
    SceneObject& body = s.w.make("body");
    body.transform().setPosition({0, 0, 2});
    body.addComponent<Rigidbody>().setUseGravity(false);
    body.addComponent<SphereCollider>().center = {0, 0, -0.5f};
    body.addComponent<SphereCollider>().center = {0, 0, 0.5f};
    s.box("zone", {0, 1.5f, 0}, {1, 1, 1}).getComponent<BoxCollider>()->isTrigger = true;
    s.box("far", {0, 10, 0}, {1, 1, 1});
    s.steps(1);
    // Sorting the names keeps the test independent of the order in which the overlap returns
    // colliders.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // With no trigger option given, the trigger zone is included.
    EXPECT_EQ(names(s.physics().overlapSphere({0, 0, 0}, 3)),
              (std::vector<std::string>{"body", "body", "pair", "pair", "zone"}));
    EXPECT_EQ(names(s.physics().overlapSphere({0, 0, 0}, 3, kDefaultRaycastLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"body", "body", "pair", "pair"}));
    // The far box ends at z = 0.5, 1.5 away from this centre, so a radius of 0.5 finds nothing.
    EXPECT_EQ(names(s.physics().overlapSphere({0, 10, 2}, 0.5f)), std::vector<std::string>{});
}

TEST(QueriesTest, RaycastAllReportsEachColliderOnceNearestFirst) {
    PhysicsScene s;
    SceneObject& floor = s.w.make("floor");
    // Two triangles over the same spot: a mesh is still one collider.
    floor.addComponent<MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2, 0, 2, 1});
    s.box("low", {0, 2, 0}, {1, 1, 1});
    s.box("high", {0, 5, 0}, {1, 1, 1});
    // Going down from y = 10, the ray meets the tops at 5.5 and 2.5 and then the floor at 0, which
    // gives distances of 4.5, 7.5 and 10.
    std::vector<RaycastHit> hits = s.physics().raycastAll({0, 10, 0}, {0, -1, 0});
    // Must stop the test on failure, since the lines below index three hits.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object->name(), "high");
    EXPECT_EQ(hits[1].object->name(), "low");
    EXPECT_EQ(hits[2].object->name(), "floor");
    EXPECT_NEAR(hits[2].distance, 10, 1e-3f);
}

// The expected faces come from default half sizes of 0.5: the sphere gives 0.5 * 3 = 1.5 along x
// although its x scale is 1.
struct ScaledCase {
    const char* name;
    Vec3 scale;
    float expectedFace;  // x of the face a ray from +x meets
};

TEST(QueriesTest, TheObjectsScaleAppliesToItsShapes) {
    const ScaledCase cases[] = {
        {"box", {2, 1, 1}, 1.0f},
        {"sphere", {1, 3, 1}, 1.5f},  // the largest component
        {"capsule", {2, 1, 2}, 1.0f},  // the radius follows the cross axes
    };
    for (const ScaledCase& c : cases) {
        PhysicsScene s;
        SceneObject& o = s.w.make(c.name);
        o.transform().setLocalScale(c.scale);
        // The name picks the collider as well as labelling failures, so a new row needs a matching
        // branch here; otherwise the object has no shape to hit.
        if (std::string(c.name) == "box") o.addComponent<BoxCollider>();
        if (std::string(c.name) == "sphere") o.addComponent<SphereCollider>();
        if (std::string(c.name) == "capsule") o.addComponent<CapsuleCollider>();
        RaycastHit hit;
        ASSERT_TRUE(s.physics().raycast({10, 0, 0}, {-1, 0, 0}, hit)) << c.name;
        EXPECT_NEAR(hit.point.x, c.expectedFace, 1e-3f) << c.name;
    }
}

TEST(QueriesTest, SettingTheRadiusAtRunTimeChangesTheShape) {
    PhysicsScene s;
    SphereCollider& sphere = s.w.make("blast").addComponent<SphereCollider>();
    // Stepping first means the radius changes on a shape that has already been through a
    // simulation step.
    s.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast({10, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);
    sphere.setRadius(5);
    // No step separates this ray from setRadius, so the query itself must see the new size: the
    // face moves from 0.5 to 5.
    ASSERT_TRUE(s.physics().raycast({10, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 5, 1e-3f);
}

// After a step the broadphase must know where the bodies went, not where they were.
TEST(QueriesTest, QueriesBetweenStepsSeeBodiesWhereTheStepLeftThem) {
    PhysicsScene s;
    SceneObject& ball = s.ball("ball", {0, 0, 0}, 0.25f);
    PhysicsScene::body(ball).setUseGravity(false);
    // At 0.02 s a step this carries the ball 2 units, well clear of its old place given a radius
    // of 0.25. The ray down at x = 2 therefore hits just the new position, at 10 - 0.25 = 9.75.
    PhysicsScene::body(ball).setVelocity({100, 0, 0});
    s.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object, &ball);
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
}

}  // namespace
}  // namespace dm
