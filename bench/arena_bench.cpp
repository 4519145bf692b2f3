// The arena under load: 50, 200 and 1,000 live enemies of mixed kinds (ranged
// enemies, chasers, patrollers, burst and single-shot turrets) from the game's
// own templates, on a navigation mesh around a moving player, firing with their
// shots in flight. Reports one frame (one physics step: logic, physics and
// navigation) and the heap allocations per frame once the fight is under way.
#include "alloc_counter.hpp"

#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/animator.hpp"
#include "platform/store/pref_store.hpp"
#include "player/gun.hpp"
#include "player/player_manager.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace dm {
namespace {

constexpr int kWarmUpFrames = 400;  // past the first firings at 5 s and their impacts
// A fixed count, so that every run (and every build) measures the same stretch of the fight.
constexpr int kMeasuredFrames = 250;
constexpr float kCircle = 3;       // the player walks round this circle, 1 radian a second
const char* const kKinds[] = {"RangedEnemy", "Chaser", "Patroller", "BurstTurret", "HardTurret"};

std::filesystem::path contentDir() { return std::filesystem::path(DUSKMERE_SOURCE_DIR) / "content"; }

struct Arena {
    Arena(int enemies, bool crowded) : content(registry()), crowded(crowded) {
        content.loadDirectory(contentDir());
        world = std::make_unique<World>(content.settings());
        world->setPrefs(&store);
        installPlatformSystems(*world, true);
        buildFloor();
        world->system<NavigationWorld>()->rebuild();
        makePlayer();
        for (int i = 0; i < enemies; ++i) spawn(i, enemies);
    }
    static const ComponentRegistry& registry() {
        static ComponentRegistry r = [] {
            ComponentRegistry made;
            registerPlatformComponents(made);
            registerGameComponents(made);
            return made;
        }();
        return r;
    }
    void buildFloor() {
        SceneObject& ground = world->createObject("Ground");
        ground.setTag("ground");
        ground.setLayer(3);
        ground.transform().setPosition({0, -0.5f, 0});
        auto& floor = ground.addComponent<BoxCollider>();
        floor.setSize({120, 1, 120});
        floor.walkable = true;
    }
    void makePlayer() {
        SceneObject& p = world->createObject("Player");
        p.setTag("Player");
        p.setLayer(8);
        p.transform().setPosition({0, 1, 0});
        auto& feet = p.addComponent<BoxCollider>();
        feet.setSize({1, 2, 1});
        feet.friction = 0;
        // Walked round a circle by the benchmark, not pushed off it by the shots.
        auto& body = p.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setKinematic(true);
        SceneObject& upper = world->createObject("UpperBody", &p);
        world->createObject("Hands", &upper);
        manager = &p.addComponent<PlayerManager>();
        manager->gunlist = {AssetRef<Gun>(&pistol)};
        manager->rbtorso = &world->createObject("Torso").addComponent<Animator>();
        manager->rblegs = &world->createObject("Legs").addComponent<Animator>();
    }
    // Crowded: rings of 6 to 11 units around the player, every enemy within its
    // range. Spread: one enemy per 4 square units, out to at least 11 units, so a
    // big wave stands around the fight rather than on top of it.
    void spawn(int i, int count) {
        const float turn = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float outer = crowded ? 11 : std::max(11.0f, std::sqrt(4 * static_cast<float>(count) / 3.14159265f));
        const float radius = 6 + (outer - 6) * static_cast<float>((i * 7) % 11) / 10.0f;
        Vec3 at{radius * std::sin(turn), 0, radius * std::cos(turn)};
        TemplateRef kind = content.findTemplate(kKinds[i % 5]);
        world->instantiate(*kind.target, at, lookRotation(-at));
    }
    void frame() {
        const float t = 0.02f * static_cast<float>(++frames);
        manager->transform().setPosition({kCircle * std::sin(t), 1, kCircle * std::cos(t)});
        world->frame(static_cast<double>(world->settings().fixedStep));
        manager->CurrentHp = 1e9f;  // the fight goes on: the player never dies
    }

    Content content;
    bool crowded;
    PrefStore store;
    std::unique_ptr<World> world;
    Gun pistol;
    PlayerManager* manager = nullptr;
    int frames = 0;
};

void BM_ArenaFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Arena arena(enemies, state.range(1) != 0);
    for (int i = 0; i < kWarmUpFrames; ++i) arena.frame();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::gAllocations.load();
        arena.frame();
        allocations += bench::gAllocations.load() - before;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["per_enemy"] =
        benchmark::Counter(frames * enemies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["objects"] = static_cast<double>(arena.world->roots().size());
}
BENCHMARK(BM_ArenaFrame)
    ->ArgNames({"enemies", "crowded"})
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

// The same fight with the trace written to a file (trace 1) or not at all (trace 0):
// what the gameplay events cost a frame, and how many lines they make.
void BM_ArenaFrameTrace(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), true);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "duskmere_arena_bench_trace.jsonl";
    std::ofstream out;
    if (state.range(1) != 0) {
        out.open(file, std::ios::binary | std::ios::trunc);
        arena.world->trace().setStream(&out);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) arena.frame();
    out.flush();
    const auto warmBytes = static_cast<double>(out.is_open() ? std::filesystem::file_size(file) : 0);
    for (auto _ : state) arena.frame();
    out.flush();
    const double bytes = (out.is_open() ? static_cast<double>(std::filesystem::file_size(file)) : 0) - warmBytes;
    // 3,000 frames of the 0.02 s step make a simulated minute.
    const double minutes = static_cast<double>(state.iterations()) * 0.02 / 60;
    state.counters["trace_kB_per_min"] = bytes / 1024 / minutes;
    arena.world->trace().setStream(nullptr);
    out.close();
    std::filesystem::remove(file);
}
// Both play the same simulated minute, so they do the same work but for the trace.
BENCHMARK(BM_ArenaFrameTrace)
    ->ArgNames({"enemies", "trace"})
    ->ArgsProduct({{200}, {0, 1}})
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
