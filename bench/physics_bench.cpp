// Physics costs: a step of resting and colliding spheres through the engine layer
// (world, physics system, components) beside the same scene stepped by Bullet
// alone; yes/no sight tests through a crowd beside Bullet's own ray test; and line
// and sphere casts against a level-sized static mesh.
#include "alloc_counter.hpp"
#include "thread_clock.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace dm {
namespace {

constexpr float kRadius = 0.5f;
constexpr float kSpacing = 1.05f;
constexpr int kWarmUpSteps = 25;  // the upper layer has landed; nothing sleeps for 2 s yet

// Half the spheres rest in a square grid on the ground; the other half drop from
// just above into the pockets between them.
std::vector<Vec3> spherePositions(int count) {
    std::vector<Vec3> out;
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 2.0)));
    const float offset = -side * kSpacing / 2;
    for (int i = 0; static_cast<int>(out.size()) < count; ++i) {
        const int layer = i / (side * side), cell = i % (side * side);
        const float shift = layer % 2 ? kSpacing / 2 : 0;
        out.push_back({offset + (cell % side) * kSpacing + shift, kRadius + layer * 1.1f,
                       offset + (cell / side) * kSpacing + shift});
    }
    return out;
}

float groundHalfWidth(int count) { return std::sqrt(static_cast<float>(count)) * kSpacing + 5; }

struct EngineScene {
    explicit EngineScene(int count) {
        physics = &world.addSystem(std::make_unique<PhysicsWorld>(world));
        SceneObject& ground = world.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        const float w = groundHalfWidth(count) * 2;
        ground.addComponent<BoxCollider>().setSize({w, 1, w});
        for (Vec3 p : spherePositions(count)) {
            SceneObject& o = world.createObject("ball");
            o.transform().setPosition(p);
            o.addComponent<SphereCollider>().setRadius(kRadius);
            o.addComponent<Rigidbody>();
        }
    }
    void step() { world.frame(static_cast<double>(world.settings().fixedStep)); }
    World world;
    PhysicsWorld* physics = nullptr;
};

// The same scene on Bullet alone, set up as the engine sets it up (margins, friction,
// sleeping thresholds, one simulation step per call).
struct BulletScene {
    explicit BulletScene(int count) : ground(btVector3(groundHalfWidth(count), 0.5f, groundHalfWidth(count))) {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        ground.setMargin(0.01f);
        btTransform t = btTransform::getIdentity();
        t.setOrigin(btVector3(0, -0.5f, 0));
        groundBody = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &ground));
        groundBody->setWorldTransform(t);
        groundBody->setFriction(std::sqrt(0.6f));
        dynamics.addRigidBody(groundBody.get());
        btVector3 inertia;
        sphere.calculateLocalInertia(1, inertia);
        for (Vec3 p : spherePositions(count)) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            t.setOrigin(btVector3(p.x, p.y, p.z));
            body->setWorldTransform(t);
            body->setFriction(std::sqrt(0.6f));
            body->setSleepingThresholds(0.1f, 0.1f);
            dynamics.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
    }
    ~BulletScene() {
        for (auto& b : bodies) dynamics.removeRigidBody(b.get());
        dynamics.removeRigidBody(groundBody.get());
    }
    void step() { dynamics.stepSimulation(0.02f, 0); }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape sphere{kRadius};
    btBoxShape ground;
    std::unique_ptr<btRigidBody> groundBody;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Iteration time is the engine's step; Bullet's step of the same scene is a counter.
void BM_SpheresStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    EngineScene engine(count);
    BulletScene bullet(count);
    for (int i = 0; i < kWarmUpSteps; ++i) {
        engine.step();
        bullet.step();
    }
    double engineTotal = 0, bulletTotal = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::gAllocations.load();
        const double e = bench::cpuSecondsOf([&] { engine.step(); });
        allocations += bench::gAllocations.load() - before;
        const double b = bench::cpuSecondsOf([&] { bullet.step(); });
        engineTotal += e;
        bulletTotal += b;
        state.SetIterationTime(e);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineTotal / n * 1e3;
    state.counters["bullet_ms"] = bulletTotal / n * 1e3;
    state.counters["ratio"] = engineTotal / bulletTotal;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_SpheresStep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The arena's crowd: capsules standing on rings 6 to 11 units round the player, each
// looking at the player over the others' heads' height (a sight test asks only the
// level and the default layer, where the crowd stands, so most tests are blocked).
constexpr int kCrowd = 1000;
constexpr int kLookers = 64;
constexpr float kCapsuleRadius = 0.4f;
constexpr int kSightLayers = (1 << 0) | (1 << 3);
const Vec3 kPlayerAt{0, 1, 0};

Vec3 crowdPosition(int i) {
    const float turn = 6.2831853f * static_cast<float>(i) / kCrowd;
    const float radius = 6 + 5 * static_cast<float>((i * 7) % 11) / 10.0f;
    return {radius * std::sin(turn), 0, radius * std::cos(turn)};
}

// From just outside a looker's own capsule, at its eyes, to the player.
std::vector<std::pair<Vec3, Vec3>> sightLines() {
    std::vector<std::pair<Vec3, Vec3>> lines;
    for (int i = 0; i < kLookers; ++i) {
        const Vec3 at = crowdPosition(i * (kCrowd / kLookers) + 3);
        const Vec3 eyes = at + Vec3(0, 1.6f, 0) + glm::normalize(Vec3(-at.x, 0, -at.z)) * (kCapsuleRadius + 0.2f);
        lines.push_back({eyes, kPlayerAt});
    }
    return lines;
}

struct EngineCrowd {
    EngineCrowd() {
        physics = &world.addSystem(std::make_unique<PhysicsWorld>(world));
        SceneObject& floor = world.createObject("floor");
        floor.setLayer(3);
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().setSize({120, 1, 120});
        SceneObject& player = world.createObject("player");
        player.setLayer(8);
        player.transform().setPosition(kPlayerAt);
        player.addComponent<BoxCollider>().setSize({1, 2, 1});
        for (int i = 0; i < kCrowd; ++i) {
            SceneObject& o = world.createObject("enemy");
            o.transform().setPosition(crowdPosition(i));
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.setRadius(kCapsuleRadius);
            capsule.setCenter({0, 1, 0});
        }
        for (int i = 0; i < 5; ++i) world.frame(static_cast<double>(world.settings().fixedStep));
    }
    World world;
    PhysicsWorld* physics = nullptr;
};

// The same crowd in a Bullet collision world, each object's layer in its user index.
struct BulletCrowd {
    BulletCrowd() {
        add(floor, {0, -0.5f, 0}, 3);
        add(player, kPlayerAt, 8);
        for (int i = 0; i < kCrowd; ++i) add(capsule, crowdPosition(i) + Vec3(0, 1, 0), 0);
        for (int i = 0; i < 5; ++i) world.performDiscreteCollisionDetection();
    }
    ~BulletCrowd() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void add(btCollisionShape& shape, Vec3 at, int layer) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        btTransform t = btTransform::getIdentity();
        t.setOrigin(btVector3(at.x, at.y, at.z));
        o->setWorldTransform(t);
        o->setUserIndex(layer);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btBoxShape floor{btVector3(60, 0.5f, 60)};
    btBoxShape player{btVector3(0.5f, 1, 0.5f)};
    btCapsuleShape capsule{kCapsuleRadius, 2 - 2 * kCapsuleRadius};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Bullet's way of asking "anything in the way?": the first hit ends the test (a
// fraction of 0 stops further objects being tested, not the walk of the tree).
struct AnyOnLayers : btCollisionWorld::RayResultCallback {
    bool needsCollision(btBroadphaseProxy* p) const override {
        return (kSightLayers >> static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex()) & 1;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = 0;
        return 0;
    }
};

// Iteration time is the engine's linecasts; Bullet's rayTest of the same lines is a counter.
void BM_SightThroughACrowd(benchmark::State& state) {
    EngineCrowd engine;
    BulletCrowd bullet;
    const auto lines = sightLines();
    int engineBlocked = 0, bulletBlocked = 0;
    double engineTotal = 0, bulletTotal = 0;
    for (auto _ : state) {
        const double e = bench::cpuSecondsOf([&] {
            engineBlocked = 0;
            for (const auto& [from, to] : lines)
                engineBlocked += engine.physics->linecast(from, to, nullptr, kSightLayers);
        });
        const double b = bench::cpuSecondsOf([&] {
            bulletBlocked = 0;
            for (const auto& [from, to] : lines) {
                AnyOnLayers ray;
                bullet.world.rayTest(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), ray);
                bulletBlocked += ray.hasHit();
            }
        });
        engineTotal += e;
        bulletTotal += b;
        state.SetIterationTime(e);
    }
    if (engineBlocked != bulletBlocked) state.SkipWithError("the two sides disagree on what is blocked");
    const double n = static_cast<double>(state.iterations()) * kLookers;
    state.counters["engine_us"] = engineTotal / n * 1e6;
    state.counters["bullet_us"] = bulletTotal / n * 1e6;
    state.counters["ratio"] = engineTotal / bulletTotal;
    state.counters["blocked_share"] = static_cast<double>(engineBlocked) / kLookers;
}
BENCHMARK(BM_SightThroughACrowd)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A 200 x 200 terrain of rolling hills in 160 x 160 cells (51,200 triangles).
struct Level {
    Level() {
        physics = &world.addSystem(std::make_unique<PhysicsWorld>(world));
        constexpr int cells = 160;
        constexpr float size = 200;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) {
                const float px = x * size / cells - size / 2, pz = z * size / cells - size / 2;
                vertices.push_back({px, 3 * std::sin(px * 0.1f) * std::cos(pz * 0.13f), pz});
            }
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        world.createObject("terrain").addComponent<MeshCollider>().setMesh(std::move(vertices), std::move(triangles));
    }
    World world;
    PhysicsWorld* physics = nullptr;
};

struct Points {
    std::uint32_t state = 12345;
    float unit() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    Vec3 above() { return {unit() * 190 - 95, 1 + unit() * 6, unit() * 190 - 95}; }
};

constexpr int kQueries = 10000;

void reportQueries(benchmark::State& state, long long allocations, int hits) {
    state.counters["time_per_query"] = benchmark::Counter(
        kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = static_cast<double>(hits) / kQueries;
    state.counters["allocs_per_query"] =
        static_cast<double>(allocations) / (static_cast<double>(kQueries) * static_cast<double>(state.iterations()));
}

// Segments of up to 40 units between points above the ground: the hills block some.
void BM_Linecasts(benchmark::State& state) {
    Level level;
    Points points;
    std::vector<std::pair<Vec3, Vec3>> segments;
    for (int i = 0; i < kQueries; ++i) {
        Vec3 a = points.above();
        Vec3 d{points.unit() * 80 - 40, 0, points.unit() * 80 - 40};
        segments.push_back({a, a + d});
    }
    level.physics->syncTransforms();
    int hits = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::gAllocations.load();
        hits = 0;
        RaycastHit hit;
        for (auto& [from, to] : segments) hits += level.physics->linecast(from, to, &hit);
        allocations += bench::gAllocations.load() - before;
        benchmark::DoNotOptimize(hits);
    }
    reportQueries(state, allocations, hits);
}
BENCHMARK(BM_Linecasts)->Unit(benchmark::kMillisecond);

// Spheres of radius 0.3 cast 50 units in any direction from points above the ground.
void BM_SphereCasts(benchmark::State& state) {
    Level level;
    Points points;
    std::vector<std::pair<Vec3, Vec3>> casts;
    for (int i = 0; i < kQueries; ++i) {
        Vec3 d{points.unit() * 2 - 1, points.unit() * 2 - 1.2f, points.unit() * 2 - 1};
        casts.push_back({points.above(), d});
    }
    level.physics->syncTransforms();
    int hits = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::gAllocations.load();
        hits = 0;
        RaycastHit hit;
        for (auto& [origin, direction] : casts) hits += level.physics->sphereCast(origin, 0.3f, direction, hit, 50);
        allocations += bench::gAllocations.load() - before;
        benchmark::DoNotOptimize(hits);
    }
    reportQueries(state, allocations, hits);
}
BENCHMARK(BM_SphereCasts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
