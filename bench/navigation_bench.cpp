// Navigation costs on a level-sized mesh: agents walking between far points (per agent
// per frame), planning one path across the level, building the level's mesh, and
// heap allocations in a steady frame.
#include "alloc_counter.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/physics/box_collider.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace dm {
namespace {

constexpr double kFrame = 1.0 / 60;

void box(World& world, Vec3 centre, Vec3 size, bool walkable) {
    SceneObject& o = world.createObject(walkable ? "floor" : "obstacle");
    o.transform().setPosition(centre);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.walkable = walkable;
}

// 200 x 200 units: a floor, a grid of pillars, and four long walls whose gaps
// alternate ends, so that paths across the level wind round them.
void buildLevel(World& world) {
    box(world, {0, -0.5f, 0}, {200, 1, 200}, true);
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j)
            if ((i + j) % 2 == 0) box(world, {i * 20.0f + 10, 1.5f, j * 20.0f}, {4, 3, 4}, false);
    for (int k = 0; k < 4; ++k) {
        const float x = -75 + 50.0f * static_cast<float>(k);
        const float z = k % 2 == 0 ? 15.0f : -15.0f;  // a 30-unit gap at one end
        box(world, {x, 1.5f, z}, {1, 3, 170}, false);
    }
}

// Deterministic points spread over the level.
struct Points {
    std::uint32_t state = 12345;
    Vec3 next() {
        auto unit = [this] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        const float x = unit() * 190 - 95;
        return {x, 0, unit() * 190 - 95};
    }
};

// Walks to a far point, and on to another once there, like a patrol.
struct Walker : Component {
    NavMeshAgent* agent = nullptr;
    Points* points = nullptr;
    void update() override {
        if (!agent->hasPath() || agent->remainingDistance() < 0.5f) agent->setDestination(points->next());
    }
};

struct Level {
    World world;
    NavigationWorld& nav = world.addSystem(std::make_unique<NavigationWorld>(world));
    Points points;
    Level() {
        buildLevel(world);
        nav.rebuild();
    }
    void addWalkers(int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject& o = world.createObject("walker");
            o.transform().setPosition(points.next());
            auto& w = o.addComponent<Walker>();
            w.agent = &o.addComponent<NavMeshAgent>();
            w.points = &points;
        }
    }
};

void AgentsWalkingALevel(benchmark::State& state) {
    Level level;
    const int n = static_cast<int>(state.range(0));
    level.addWalkers(n);
    for (int i = 0; i < 120; ++i) level.world.frame(kFrame);  // under way, buffers grown
    const long long allocationsBefore = bench::gAllocations.load();
    for (auto _ : state) level.world.frame(kFrame);
    const auto allocations = static_cast<double>(bench::gAllocations.load() - allocationsBefore);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["per_agent_frame"] =
        benchmark::Counter(frames * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = allocations / frames;
    state.counters["polygons"] = level.nav.mesh()->polygonCount();
}
BENCHMARK(AgentsWalkingALevel)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// One path across the level, corner to corner through the walls' gaps.
void PlanAcrossTheLevel(benchmark::State& state) {
    Level level;
    SceneObject& o = level.world.createObject("agent");
    o.transform().setPosition({-95, 0, -95});
    auto& agent = o.addComponent<NavMeshAgent>();
    for (auto _ : state) {
        agent.resetPath();
        benchmark::DoNotOptimize(agent.setDestination({95, 0, 95}));
    }
    state.counters["path_length"] = agent.remainingDistance();
}
BENCHMARK(PlanAcrossTheLevel)->Unit(benchmark::kMicrosecond);

void BuildLevelMesh(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.nav.rebuild();
    state.counters["polygons"] = level.nav.mesh()->polygonCount();
}
BENCHMARK(BuildLevelMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
