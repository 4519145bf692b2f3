// Navigation costs on a level-sized mesh: agents walking between far points (per agent
// per frame, beside the same walkers on Detour alone), planning one path across the
// level, building the level's mesh, and heap allocations in a steady frame.
#include "alloc_counter.hpp"
#include "thread_clock.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_builder.hpp"
#include "platform/physics/collider.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/physics/box_collider.hpp"

#include <benchmark/benchmark.h>
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The level's tile built the way the navigation system builds it.
std::vector<unsigned char> builtTile(const World& world) {
    NavGeometry geometry;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (Collider* c : world.findObjectsOfType<Collider>()) {
        vertices.clear();
        indices.clear();
        c->appendWorldTriangles(vertices, indices);
        geometry.add(vertices, indices, c->walkable);
    }
    std::string problem;
    return buildNavTile(geometry, world.settings().navigation, problem);
}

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

// --- the same walkers written on Detour alone, for the ratio ---------------------

float* raw(Vec3& v) { return &v.x; }

struct DetourLevel {
    explicit DetourLevel(const std::vector<unsigned char>& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        std::copy(tile.begin(), tile.end(), data);
        mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA);
        query->init(mesh, 8192);
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    ~DetourLevel() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
};

// An agent's rules as a Detour user writes them: plan a corridor, string-pull its
// corners, accelerate and brake toward the end, slide along the surface, keep the
// corridor, turn toward the velocity, and write the pose out.
struct DetourWalker {
    static constexpr int kCorridor = 512, kVisited = 16;
    DetourLevel* level = nullptr;
    Points* points = nullptr;
    dtPolyRef poly = 0;
    Vec3 position{0, 0, 0};
    std::vector<dtPolyRef> corridor = std::vector<dtPolyRef>(kCorridor);
    int corridorCount = 0;
    Vec3 pathEnd{0, 0, 0};
    std::vector<Vec3> corners = std::vector<Vec3>(kCorridor + 1);
    std::vector<float> toEnd = std::vector<float>(kCorridor + 1);
    int cornerCount = 0, next = 0;
    float speedNow = 0, yaw = 0;
    Vec3 velocity{0, 0, 0};
    Vec3 written{0, 0, 0};
    Quat turned = identityQuat;

    void place(Vec3 at) {
        Vec3 half{1.5f, 2, 1.5f};
        level->query->findNearestPoly(raw(at), raw(half), &level->filter, &poly, raw(position));
    }
    float remaining() const { return next < cornerCount ? distance(position, corners[next]) + toEnd[next] : 0; }
    void plan(Vec3 target) {
        Vec3 half{3, 4, 3}, end = target;
        dtPolyRef endPoly = 0;
        level->query->findNearestPoly(raw(target), raw(half), &level->filter, &endPoly, raw(end));
        if (!endPoly) return;
        if (corridorCount == 0 || corridor[corridorCount - 1] != endPoly)
            level->query->findPath(poly, endPoly, raw(position), raw(end), &level->filter, corridor.data(),
                                   &corridorCount, kCorridor);
        pathEnd = end;
        pullCorners();
    }
    void pullCorners() {
        int count = 0;
        level->query->findStraightPath(raw(position), raw(pathEnd), corridor.data(), corridorCount, raw(corners[0]),
                                       nullptr, nullptr, &count, kCorridor + 1);
        int kept = 0;
        Vec3 previous = position;
        for (int i = 0; i < count; ++i)
            if (distance(corners[i], previous) > 1e-3f) previous = corners[kept++] = corners[i];
        cornerCount = kept;
        for (int i = kept; i-- > 0;) toEnd[i] = i + 1 < kept ? toEnd[i + 1] + distance(corners[i], corners[i + 1]) : 0;
        next = 0;
    }
    // The corridor starts where the agent now is: the polygons it walked through
    // replace the corridor's start up to the furthest one they share.
    void mergeStart(const dtPolyRef* visited, int count) {
        int shared = -1, at = -1;
        for (int i = corridorCount - 1; i >= 0 && shared < 0; --i)
            for (int j = count - 1; j >= 0; --j)
                if (corridor[i] == visited[j]) {
                    shared = i, at = j;
                    break;
                }
        if (shared < 0) return;
        const int detour = count - 1 - at;
        const int kept = std::min(corridorCount - shared, kCorridor - detour);
        std::memmove(corridor.data() + detour, corridor.data() + shared, sizeof(dtPolyRef) * kept);
        for (int k = 0; k < detour; ++k) corridor[k] = visited[count - 1 - k];
        corridorCount = detour + kept;
    }
    void step(float dt) {
        if (cornerCount == 0 || remaining() < 0.5f) plan(points->next());
        const float toStop = remaining();
        if (toStop <= 1e-3f) return;
        const float a = 8, h = a * dt / 2;
        const float wanted = std::min(3.5f, std::sqrt(h * h + 2 * a * toStop) - h);
        speedNow = wanted > speedNow ? std::min(wanted, speedNow + a * dt) : std::max(wanted, speedNow - a * dt);
        float length = std::min(speedNow * dt, toStop);
        Vec3 heading = normalized(velocity);
        while (length > 0 && next < cornerCount) {
            const float gap = distance(position, corners[next]);
            if (gap > 1e-3f) heading = (corners[next] - position) / gap;
            const bool reaches = length >= gap;
            Vec3 goal = reaches ? corners[next] : position + heading * length, reached = goal;
            dtPolyRef visited[kVisited];
            int count = 0;
            level->query->moveAlongSurface(poly, raw(position), raw(goal), &level->filter, raw(reached), visited,
                                           &count, kVisited);
            if (count == 0) break;
            mergeStart(visited, count);
            poly = visited[count - 1];
            level->query->closestPointOnPoly(poly, raw(reached), raw(position), nullptr);
            length = reaches ? length - gap : 0;
            if (reaches) ++next;
        }
        velocity = heading * speedNow;
        written = position;
        const float toward = glm::degrees(std::atan2(velocity.x, velocity.z));
        yaw = toward > yaw ? std::min(toward, yaw + 120 * dt) : std::max(toward, yaw - 120 * dt);
        turned = angleAxis(yaw, vec::up);
    }
};

// Iteration time is an engine frame of N walkers; the same walkers on Detour alone
// step beside it on a mesh from the same build, and `ratio` is the one over the other.
// The engine's walkers gather over time where a destination is taken (agents keep
// apart and wait there), so every run measures the same stretch of frames: runs and
// builds compare.
void AgentsWalkingALevel(benchmark::State& state) {
    Level level;
    const int n = static_cast<int>(state.range(0));
    level.addWalkers(n);
    DetourLevel detour(builtTile(level.world));
    Points detourPoints;
    std::vector<DetourWalker> walkers(static_cast<std::size_t>(n));
    for (DetourWalker& w : walkers) {
        w.level = &detour;
        w.points = &detourPoints;
        w.place(detourPoints.next());
    }
    for (int i = 0; i < 120; ++i) {  // under way, buffers grown
        level.world.frame(kFrame);
        for (DetourWalker& w : walkers) w.step(static_cast<float>(kFrame));
    }
    const long long allocationsBefore = bench::gAllocations.load();
    double engine = 0, alone = 0;
    for (auto _ : state) {
        const double e = bench::cpuSecondsOf([&] { level.world.frame(kFrame); });
        alone += bench::cpuSecondsOf([&] {
            for (DetourWalker& w : walkers) w.step(static_cast<float>(kFrame));
        });
        engine += e;
        state.SetIterationTime(e);
    }
    const auto allocations = static_cast<double>(bench::gAllocations.load() - allocationsBefore);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["engine_us_per_agent"] = engine / frames / n * 1e6;
    state.counters["detour_us_per_agent"] = alone / frames / n * 1e6;
    state.counters["ratio"] = engine / alone;
    state.counters["allocs_per_frame"] = allocations / frames;
    state.counters["polygons"] = level.nav.mesh()->polygonCount();
}
BENCHMARK(AgentsWalkingALevel)->Arg(50)->Arg(200)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
