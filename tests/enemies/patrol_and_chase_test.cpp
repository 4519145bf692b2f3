// The walkers on the navigation mesh: the chaser's inclusive look radius, the
// patroller's cycle, sight, chase and delayed shots, and the two-point walker's
// half-second flip and bump reaction.
#include "enemies/enemy_ai2.hpp"
#include "enemies/enemy_ai2_with_waypoints.hpp"
#include "enemies/enemy_behavior.hpp"
#include "enemy_scene.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/collision.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dm {
namespace {

// Walks enemies over a navigation mesh and checks where they head, when they stop and when they
// shoot. Walkers adds to the enemy scene a floor with its mesh, waypoints and ready-made agents.
// The tests place the player, step frames of 0.02 s and read the agent's destination and stopping
// distance, since those show a decision as soon as it is made, long before the walker arrives.
struct Walkers : test::EnemyScene {
    // The mesh is built before any agent exists. Objects added later, such as the wall in the
    // shooting test, are not worked into it.
    Walkers() { floor(); }
    SceneObject& point(Vec3 at) {
        SceneObject& p = make("Point");
        p.transform().setPosition(at);
        return p;
    }
    NavMeshAgent& agentOn(SceneObject& o, float speed = 8) {
        auto& agent = o.addComponent<NavMeshAgent>();
        agent.setSpeed(speed);
        // High enough to reach speed 8 within 0.04 s and to turn at once, so the timings depend on
        // the decisions and not on the agent's inertia.
        agent.setAcceleration(200);
        agent.setAngularSpeed(100000);
        return agent;
    }
    // Leaves the agent and animator in the members for the test to read, so a second call would
    // replace them. Without points it stands still, and speed 0 pins it in place even while it has
    // a destination.
    EnemyAI2_withWaypoints& patroller(std::vector<Vec3> points = {}, float speed = 8) {
        SceneObject& o = make("Patroller");
        agent = &agentOn(o, speed);
        anim = &o.addComponent<Animator>();
        SceneObject& muzzle = make("Muzzle", &o);
        muzzle.transform().setLocalPosition({0, 1, 0.5f});
        auto& ai = o.addComponent<EnemyAI2_withWaypoints>();
        ai.projectile = TemplateRef{&shot};
        ai.spawnPoint = &muzzle;
        ai.shootingRange = 8;
        for (Vec3 p : points) ai.patrolPoints.push_back(&point(p));
        return ai;
    }
    // Height is left out: a destination lies on the floor, while the player may stand 1 above it.
    static bool near(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 0.05f && std::abs(a.z - b.z) < 0.05f; }

    NavMeshAgent* agent = nullptr;
    Animator* anim = nullptr;
};

TEST(EnemyAI2, ChasesAPlayerAtTheLookRadiusButNotBeyond) {
    // Exactly 10 still counts as within the radius; a hundredth more does not.
    for (float d : {10.0f, 10.01f}) {
        Walkers s;
        s.placePlayer({d, 0, 0});
        SceneObject& o = s.make("Chaser");
        NavMeshAgent& agent = s.agentOn(o);
        o.addComponent<EnemyAI2>().target = s.player;
        s.frames(1);
        SCOPED_TRACE(d);
        EXPECT_EQ(agent.hasPath(), d <= 10);
        if (d <= 10) {
            EXPECT_TRUE(Walkers::near(agent.destination(), {d, 0, 0}));
        }
    }
}

TEST(EnemyAI2, BeyondTheRadiusWalksOnToItsLastDestination) {
    Walkers s;
    s.placePlayer({6, 0, 0});
    SceneObject& o = s.make("Chaser");
    // At speed 1 the walker covers about 0.2 units in these frames, so it is still far from (6, 0,
    // 0) when the destination is read.
    NavMeshAgent& agent = s.agentOn(o, 1);
    o.addComponent<EnemyAI2>().target = s.player;
    s.frames(1);
    s.placePlayer({0, 0, 25});
    // The player is now 25 away. Losing it neither clears the path nor moves the destination.
    s.frames(10);
    EXPECT_TRUE(Walkers::near(agent.destination(), {6, 0, 0}));
    EXPECT_GT(o.transform().position().x, 0.05f) << "still under way";
}

TEST(EnemyAI2_withWaypoints, VisitsItsWaypointsInACycleFromTheFirst) {
    Walkers s;
    // Far enough off not to interrupt the patrol.
    s.placePlayer({0, 0, 28});
    std::vector<Vec3> points{{5, 0, 0}, {5, 0, 5}, {0, 0, 5}};
    s.patroller(points);
    std::vector<Vec3> heads;
    for (int i = 0; i < 600 && heads.size() < 5; ++i) {
        s.frames(1);
        // A new leg is recorded when the destination differs from the last one noted. Comparing
        // with the last alone lets the same waypoint be noted again on the second round.
        if (heads.empty() || !Walkers::near(heads.back(), s.agent->destination())) heads.push_back(s.agent->destination());
    }
    ASSERT_EQ(heads.size(), 5u);
    // Five legs over three points, so legs 3 and 4 must be the first and second waypoints again.
    for (std::size_t i = 0; i < heads.size(); ++i)
        EXPECT_TRUE(Walkers::near(heads[i], points[i % 3])) << "leg " << i;
}

TEST(EnemyAI2_withWaypoints, StandsWithoutWaypointsAndChasesASeenPlayerStoppingAtTen) {
    Walkers s;
    // The stand-in's pivot stands 1 above the floor: a sight line ending on the
    // floor's surface would count as blocked.
    s.placePlayer({0, 1, 9.5f});
    auto& ai = s.patroller();
    // The first frame makes the sight test and the second acts on it, so one frame would be too
    // few.
    s.frames(2);
    EXPECT_TRUE(ai.hitPlayer);
    // While chasing, the agent stops 10 short; at 9.5 it is already close enough and has no need
    // to walk.
    EXPECT_FLOAT_EQ(s.agent->stoppingDistance(), 10);
    EXPECT_TRUE(Walkers::near(s.agent->destination(), {0, 0, 9.5f}));
    EXPECT_NEAR(ai.transform().forward().z, 1, 1e-4f) << "faces the player";
    s.placePlayer({0, 1, 10.5f});  // seen, but beyond the look radius
    s.frames(1);
    // Back to the patrol's stopping distance of 2, though the player is still in sight. The chase
    // needs both sight and the radius.
    EXPECT_FLOAT_EQ(s.agent->stoppingDistance(), 2);
    EXPECT_TRUE(Walkers::near(s.agent->destination(), {0, 0, 9.5f})) << "the destination stays";
}

TEST(EnemyAI2_withWaypoints, ShootsEveryReloadAfterTheFirstDelayAndGoesOnForADelayAfterLosingSight) {
    Walkers s;
    s.placePlayer({0, 1, 6});
    auto& ai = s.patroller({}, 0);  // held in place, so that a wall can come between
    s.frames(2);  // the first sight test ran in frame 1, so frame 2 schedules the first shot
    const double firstSeen = s.now();
    s.runUntil(firstSeen + 1.3 - 0.03);
    EXPECT_EQ(s.shots(), 0);
    EXPECT_TRUE(s.anim->getBool("isShooting"));
    s.runUntil(firstSeen + 1.3 + 0.01);
    // Each shot is scheduled 1.3 s ahead, one every 0.4 s. They fall at about 1.3, 1.7, 2.1, 2.5
    // and 2.9 s after firstSeen, which makes the five counted below.
    EXPECT_EQ(s.shots(), 1);
    s.runUntil(firstSeen + 1.3 + 1.99);
    EXPECT_EQ(s.shots(), 5) << "one every 0.4 s";

    // Halfway to the player and 6 wide, reaching from y = -1 to 3, so it covers the sight line at
    // height 1.
    s.wall({0, 1, 3}, {6, 4, 0.5f});
    const double walled = s.now();
    // Sight is tested at intervals and not on each frame, so the loss is noticed with a delay;
    // 0.35 s is enough for the next test.
    s.runUntil(walled + 0.35);
    EXPECT_FALSE(ai.hitPlayer) << "from the next sight test";
    EXPECT_FLOAT_EQ(s.agent->stoppingDistance(), 2);
    const int atLoss = s.shots();
    s.runUntil(walled + 1.2);
    EXPECT_GT(s.shots(), atLoss) << "shots already scheduled still fire";
    // The latest moment for a leftover shot: sight lost by 0.35 s, the 1.3 s delay of a shot
    // scheduled just before, and 0.05 s of slack for whole frames.
    s.runUntil(walled + 0.35 + 1.3 + 0.05);
    const int settled = s.shots();
    s.runUntil(walled + 4);
    EXPECT_EQ(s.shots(), settled);
    EXPECT_FALSE(s.anim->getBool("isShooting"));
}

TEST(enemyBehavior, FlipsBetweenItsPointsEveryHalfSecondWhateverItsProgress) {
    Walkers s;
    SceneObject& o = s.make("Walker");
    // At speed 0.5 it covers at most 0.25 units between flips, with the points 5 away. A change of
    // destination therefore cannot come from arriving.
    NavMeshAgent& agent = s.agentOn(o, 0.5f);
    auto& walker = o.addComponent<enemyBehavior>();
    walker.pointA = &s.point({-5, 0, 0});
    walker.pointB = &s.point({5, 0, 0});
    std::vector<Vec3> expected{{-5, 0, 0}, {5, 0, 0}, {-5, 0, 0}};
    s.frames(1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The first frame ends at 0.02 s, and the flips are counted from there: about 0.52, 1.02
        // and 1.52 s. The extra 0.03 s makes sure the frame with the flip has run.
        s.runUntil(0.02 + 0.5 * static_cast<double>(i + 1) + 0.03);
        EXPECT_TRUE(Walkers::near(agent.destination(), expected[i])) << "call " << i;
    }
}

TEST(enemyBehavior, OnlyTheLowerCasePlayerTagKnocksItAbout) {
    for (const char* tag : {"Player", "player"}) {
        Walkers s;
        SceneObject& o = s.make("Walker");
        NavMeshAgent& agent = s.agentOn(o, 0.5f);
        auto& walker = o.addComponent<enemyBehavior>();
        walker.pointA = &s.point({-5, 0, 0});
        walker.pointB = &s.point({5, 0, 0});
        s.frames(1);
        // Aimed at B on purpose, so that being sent to A shows as a change. Just one frame has
        // run, so the half-second flip cannot have set it.
        agent.setDestination({5, 0, 0});
        SceneObject& bumper = s.make("Bumper");
        bumper.setTag(tag);
        bumper.transform().setPosition({0, 0, 10});
        Collision c;
        c.object = &bumper;
        c.transform = &bumper.transform();
        // Called directly with a hand-made collision, so no physics contact is needed and no frame
        // passes before the checks.
        walker.onCollisionEnter(c);
        SCOPED_TRACE(tag);
        bool reacts = std::string(tag) == "player";
        Vec3 at = o.transform().position();
        // The walker starts at the origin unturned, so adding the other's position (0, 0, 10) puts
        // it at z = 10. From there both points are about 11.2 away, which counts as far from both.
        EXPECT_NEAR(at.z, reacts ? 10 : 0, 0.05f) << "moved by the other's position along its own axes";
        EXPECT_TRUE(Walkers::near(agent.destination(), reacts ? Vec3{-5, 0, 0} : Vec3{5, 0, 0}))
            << "sent back to A when far from both points";
    }
}

}  // namespace
}  // namespace dm
