// Navigation agents on a mesh built from box colliders: they go round walls, stop
// where they should, move at the speeds their settings give, and stand still
// without a mesh or while time stands still.
#include "platform/content/fields.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation_registry.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace dm {
namespace {

constexpr double kFrame = 1.0 / 60;

float heading(const Transform& t) { return glm::degrees(std::atan2(t.forward().x, t.forward().z)); }
// Ground distance: the mesh surface lies up to a cell height above the floor.
float across(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
// How far a point lies outside the wall's footprint (|x| <= 0.5, |z| <= 4); 0 inside it.
float fromWall(Vec3 p) {
    return std::hypot(std::max(std::abs(p.x) - 0.5f, 0.0f), std::max(std::abs(p.z) - 4.0f, 0.0f));
}
// The mesh keeps the agent radius (0.5) from walls, less what Recast's chamfered corners cut.
constexpr float kWallClearance = 0.3f;

struct AgentTest : ::testing::Test {
    test::TestWorld w;

    NavigationWorld& nav() { return *w.world.system<NavigationWorld>(); }
    BoxCollider& box(Vec3 centre, Vec3 size, bool walkable, Quat rotation = identityQuat) {
        SceneObject& o = w.make(walkable ? "floor" : "wall");
        o.transform().setPositionAndRotation(centre, rotation);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.walkable = walkable;
        return c;
    }
    // A 30 x 30 floor, its top at y = 0.
    void floor() { box({0, -0.5f, 0}, {30, 1, 30}, true); }
    // A wall 3 high across x = 0, from z = -4 to 4.
    void wall() { box({0, 1.5f, 0}, {1, 3, 8}, false); }
    NavMeshAgent& agent(Vec3 at) {
        SceneObject& o = w.make("agent");
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }
    // Steps until the agent has stopped at its path's end (or `seconds` pass), calling `each` every frame.
    template <class Each>
    void walk(NavMeshAgent& a, double seconds, Each each) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            w.step(1, kFrame);
            each();
            if (i > 10 && magnitude(a.velocity()) == 0 && !a.isStopped()) return;
        }
    }
};

struct Stopping {
    float stoppingDistance;
    bool autoBraking;
    float endsFromDestination;  // without braking the agent runs on to its path's end
};

void PrintTo(const Stopping& s, std::ostream* os) {
    *os << "stoppingDistance " << s.stoppingDistance << (s.autoBraking ? ", braking" : ", not braking");
}

struct StoppingTest : AgentTest, ::testing::WithParamInterface<Stopping> {};

TEST_P(StoppingTest, WalksRoundTheWallAndStopsWhereItShould) {
    const Stopping p = GetParam();
    floor();
    wall();
    nav().rebuild();
    NavMeshAgent& a = agent({-6, 0, 0});
    a.setStoppingDistance(p.stoppingDistance);
    a.setAutoBraking(p.autoBraking);
    const Vec3 target{6, 0, 0};
    ASSERT_TRUE(a.setDestination(target));
    float lastRemaining = a.remainingDistance(), speedBeforeHalt = 0;
    walk(a, 15, [&] {
        const Vec3 at = a.transform().position();
        EXPECT_GE(fromWall(at), kWallClearance) << at.x << ", " << at.z;
        EXPECT_LE(magnitude(a.velocity()), a.speed() + 1e-3f);
        EXPECT_LE(a.remainingDistance(), lastRemaining + 1e-2f);
        lastRemaining = a.remainingDistance();
        if (magnitude(a.velocity()) > 0) speedBeforeHalt = magnitude(a.velocity());
    });
    // Braking slows to a crawl before rest (a few frames' braking); without it the agent arrives at full speed.
    if (p.autoBraking)
        EXPECT_LT(speedBeforeHalt, 4 * a.acceleration() * kFrame);
    else
        EXPECT_NEAR(speedBeforeHalt, a.speed(), 1e-3f);
    const Vec3 end = a.transform().position();
    EXPECT_EQ(a.velocity(), vec::zero);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(across(end, target), p.endsFromDestination, 0.05f);
    EXPECT_GE(a.remainingDistance(), 0.0f);
    EXPECT_LE(a.remainingDistance(), p.stoppingDistance + 0.05f);
    EXPECT_NEAR(end.y, 0, 0.02f);
    w.step(30, kFrame);
    EXPECT_EQ(a.transform().position(), end) << "a stopped agent stays put";
}

INSTANTIATE_TEST_SUITE_P(Agent, StoppingTest,
                         ::testing::Values(Stopping{0, true, 0}, Stopping{2, true, 2}, Stopping{0, false, 0},
                                           Stopping{2, false, 0}));

TEST_F(AgentTest, PathIsReadyTheMomentTheDestinationIsSet) {
    floor();
    wall();
    nav().rebuild();
    NavMeshAgent& a = agent({-6, 0, 0});
    ASSERT_TRUE(a.setDestination({6, 0, 0}));
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    // Round the wall's end: at least the way round its bare corners, at most round
    // corners pushed out by the agent radius.
    EXPECT_GT(a.remainingDistance(), 2 * std::hypot(5.5f, 4.0f) + 1);
    EXPECT_LT(a.remainingDistance(), 2 * std::hypot(5.0f, 4.5f) + 2 + 0.1f);

    w.step(30, kFrame);
    const Vec3 open{-6, 0, -8};  // in plain view, off to the side
    ASSERT_TRUE(a.setDestination(open));
    EXPECT_FALSE(a.pathPending());
    EXPECT_NEAR(a.remainingDistance(), across(a.transform().position(), open), 0.01f);
    EXPECT_EQ(a.destination(), open);
}

TEST_F(AgentTest, DestinationsOffTheMeshAreRefused) {
    floor();
    nav().rebuild();
    NavMeshAgent& a = agent({0, 0, 0});
    ASSERT_TRUE(a.setDestination({5, 0, 5}));
    const float planned = a.remainingDistance();
    EXPECT_FALSE(a.setDestination({100, 0, 100}));
    EXPECT_FALSE(a.setDestination({5, 40, 5}));
    EXPECT_NEAR(a.remainingDistance(), planned, 1e-4f) << "a refused destination keeps the old path";
    NavMeshAgent& stranded = agent({100, 0, 0});
    EXPECT_FALSE(stranded.isOnNavMesh());
    EXPECT_FALSE(stranded.setDestination({0, 0, 0}));
}

TEST_F(AgentTest, WithoutWalkableGeometryAgentsStandStillAndTheWorldSaysSoOnce) {
    box({0, -0.5f, 0}, {30, 1, 30}, false);  // solid, but nobody marked it walkable
    nav().rebuild();
    EXPECT_FALSE(nav().hasMesh());
    NavMeshAgent& a = agent({0, 0, 0});
    NavMeshAgent& b = agent({3, 0, 0});
    EXPECT_FALSE(a.setDestination({5, 0, 5}));
    EXPECT_FALSE(b.setDestination({5, 0, 5}));
    w.step(60, kFrame);
    EXPECT_EQ(a.transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(b.transform().position(), Vec3(3, 0, 0));
    EXPECT_EQ(a.velocity(), vec::zero);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    int said = 0;
    for (const std::string& line : w.logLines) said += line.find("no navigation mesh") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST_F(AgentTest, TimeScaleZeroFreezesAgents) {
    floor();
    nav().rebuild();
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    w.step(30, kFrame);
    const Vec3 held = a.transform().position();
    const float remaining = a.remainingDistance();
    w.world.setTimeScale(0);
    w.step(60, kFrame);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_EQ(a.remainingDistance(), remaining);
    w.world.setTimeScale(1);
    w.step(10, kFrame);
    EXPECT_GT(a.transform().position().x, held.x + 0.3f);
}

TEST_F(AgentTest, AcceleratesToItsSpeedAndTurnsAtItsAngularSpeed) {
    floor();
    nav().rebuild();
    NavMeshAgent& a = agent({10, 0, -10});  // faces +z; the destination lies along -x
    ASSERT_TRUE(a.setDestination({-10, 0, -10}));
    w.step(15, kFrame);
    EXPECT_NEAR(magnitude(a.velocity()), 8 * 0.25f, 0.01f);
    EXPECT_NEAR(heading(a.transform()), -120 * 0.25f, 0.5f);
    w.step(45, kFrame);
    EXPECT_NEAR(magnitude(a.velocity()), 3.5f, 1e-4f);
    EXPECT_NEAR(heading(a.transform()), -90, 0.5f);
    EXPECT_NEAR(a.transform().up().y, 1, 1e-4f) << "turns are level";
}

// Walking straight on, an agent skips rewriting the turn it holds; whatever else turns
// it (other code, or the object it hangs under) must not be left standing.
TEST_F(AgentTest, WalkingStraightOnItFacesItsWayWhateverElseTurnsIt) {
    floor();
    nav().rebuild();
    for (const bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "the parent turns" : "other code turns it");
        SceneObject& holder = w.make("holder");
        NavMeshAgent& a = agent({-10, 0, 3});
        if (byParent) a.transform().setParent(&holder.transform());
        a.setAngularSpeed(6000);  // 100 degrees a frame
        ASSERT_TRUE(a.setDestination({10, 0, 3}));
        w.step(60, kFrame);
        ASSERT_NEAR(heading(a.transform()), 90, 0.01f);
        Transform& turned = byParent ? holder.transform() : a.transform();
        turned.setRotation(angleAxis(40, vec::up) * turned.rotation());
        // The parent's turn swings the agent round too, onto another way to its destination.
        const auto way = [&] { return glm::degrees(std::atan2(a.velocity().x, a.velocity().z)); };
        for (int frame = 0; frame < 5; ++frame) {
            w.step(1, kFrame);
            ASSERT_GT(magnitude(a.velocity()), 1.0f);
            EXPECT_NEAR(heading(a.transform()), way(), 0.01f) << "frame " << frame;
        }
        w.world.destroy(holder);
        w.world.destroy(a.object());
        w.step(1, kFrame);
    }
}

TEST_F(AgentTest, KeepsToTheSurfaceOfASlope) {
    const float tilt = 10;
    const Quat rotation = angleAxis(tilt, vec::forward);
    box(rotation * Vec3{0, -0.5f, 0}, {30, 1, 10}, true, rotation);  // its top runs through the origin
    nav().rebuild();
    NavMeshAgent& a = agent({-8, 0, 0});
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    const float slope = std::tan(glm::radians(tilt));
    walk(a, 10, [&] {
        const Vec3 at = a.transform().position();
        // Recast's surface: each cell's highest point, rounded up to a cell height.
        EXPECT_NEAR(at.y, at.x * slope, 0.15f) << at.x;
    });
    EXPECT_NEAR(a.transform().position().x, 8, 0.05f);
}

TEST_F(AgentTest, WalksOnFromWhereOtherCodePutsIt) {
    floor();
    nav().rebuild();
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    w.step(30, kFrame);
    const Vec3 put{0, 0, 8};
    a.transform().setPosition(put);
    w.step(1, kFrame);
    EXPECT_LT(across(a.transform().position(), put), a.speed() * kFrame + 1e-3f);
    EXPECT_NEAR(a.remainingDistance(), across(a.transform().position(), {10, 0, 0}), 0.01f);
    walk(a, 10, [] {});
    EXPECT_LT(across(a.transform().position(), {10, 0, 0}), 0.05f);
}

TEST_F(AgentTest, RebuildingTheMeshReroutesAgents) {
    floor();
    nav().rebuild();
    NavMeshAgent& a = agent({-6, 0, 0});
    ASSERT_TRUE(a.setDestination({6, 0, 0}));
    w.step(10, kFrame);
    wall();
    nav().rebuild();
    walk(a, 15, [&] {
        const Vec3 at = a.transform().position();
        EXPECT_GE(fromWall(at), kWallClearance) << at.x << ", " << at.z;
    });
    EXPECT_LT(across(a.transform().position(), {6, 0, 0}), 0.05f);
}

TEST_F(AgentTest, StoppingResettingAndDisablingHoldTheAgent) {
    floor();
    nav().rebuild();
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    w.step(60, kFrame);

    a.setIsStopped(true);
    w.step(6, kFrame);  // 0.1 s of braking at 8 from 3.5
    EXPECT_NEAR(magnitude(a.velocity()), 3.5f - 0.8f, 0.01f);
    w.step(60, kFrame);
    EXPECT_EQ(a.velocity(), vec::zero);
    EXPECT_TRUE(a.hasPath());
    const Vec3 held = a.transform().position();
    EXPECT_NEAR(a.remainingDistance(), across(held, {10, 0, 0}), 0.01f);
    a.setIsStopped(false);
    w.step(10, kFrame);
    EXPECT_GT(a.transform().position().x, held.x);

    a.setEnabled(false);
    const Vec3 disabled = a.transform().position();
    w.step(30, kFrame);
    EXPECT_EQ(a.transform().position(), disabled);
    a.setEnabled(true);

    a.resetPath();
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.velocity(), vec::zero);
    const Vec3 reset = a.transform().position();
    w.step(30, kFrame);
    EXPECT_EQ(a.transform().position(), reset);
}

// Chasers closing on one point from all round, the point renewed every frame as a
// chaser does: they end side by side, not inside each other, and come to rest near it.
TEST_F(AgentTest, ChasersConvergingOnOnePointEndApartAndStopNearIt) {
    floor();
    nav().rebuild();
    std::vector<NavMeshAgent*> chasers;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        chasers.push_back(&agent({8 * std::cos(a), 0, 8 * std::sin(a)}));
    }
    chasers.push_back(&agent({8, 0, 0}));  // one starts on another's spot
    for (int frame = 0; frame < 600; ++frame) {
        for (NavMeshAgent* c : chasers) ASSERT_TRUE(c->setDestination({0, 0, 0}));
        w.step(1, kFrame);
    }
    for (std::size_t i = 0; i < chasers.size(); ++i) {
        const Vec3 p = chasers[i]->transform().position();
        EXPECT_LT(across(p, {0, 0, 0}), 4 * chasers[i]->radius()) << "chaser " << i;
        EXPECT_LT(magnitude(chasers[i]->velocity()), 0.2f) << "chaser " << i;
        for (std::size_t j = i + 1; j < chasers.size(); ++j)
            EXPECT_GT(across(p, chasers[j]->transform().position()), 1.8f * chasers[i]->radius())
                << "chasers " << i << " and " << j;
    }
}

TEST(NavigationSystem, AgentsMadeBeforeTheSystemWalkOnceGivenADestination) {
    test::TestWorld w{{}, false};
    SceneObject& floor = w.make("floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({30, 1, 30});
    floor.getComponent<BoxCollider>()->walkable = true;
    SceneObject& o = w.make("agent");
    NavMeshAgent& a = o.addComponent<NavMeshAgent>();
    NavigationWorld& nav = w.world.addSystem(std::make_unique<NavigationWorld>(w.world));
    nav.rebuild();
    ASSERT_TRUE(a.setDestination({5, 0, 0}));
    w.step(120, kFrame);
    EXPECT_LT(across(o.transform().position(), {5, 0, 0}), 0.05f);
}

TEST(NavigationRegistry, AgentIsRegisteredWithItsContentFields) {
    ComponentRegistry registry;
    registerNavigationComponents(registry);
    const ComponentType* type = registry.find("NavMeshAgent");
    ASSERT_NE(type, nullptr);
    auto agent = type->create();
    FieldList fields;
    agent->describe(fields);
    struct Expected {
        const char* name;
        float value;
    } floats[] = {{"speed", 3.5f}, {"angularSpeed", 120}, {"acceleration", 8}, {"stoppingDistance", 0},
                  {"radius", 0.5f}, {"height", 2}, {"baseOffset", 0}};
    for (const Expected& e : floats) {
        auto it = std::find_if(fields.fields.begin(), fields.fields.end(),
                               [&](const FieldInfo& f) { return std::string(f.name) == e.name; });
        ASSERT_NE(it, fields.fields.end()) << e.name;
        ASSERT_EQ(it->type, FieldType::Float) << e.name;
        EXPECT_EQ(*static_cast<float*>(it->target), e.value) << e.name;
    }
    auto braking = std::find_if(fields.fields.begin(), fields.fields.end(),
                                [](const FieldInfo& f) { return std::string(f.name) == "autoBraking"; });
    ASSERT_NE(braking, fields.fields.end());
    EXPECT_TRUE(*static_cast<bool*>(braking->target));
}

}  // namespace
}  // namespace dm
