// Each scene of the game played headless for 60 simulated seconds with the demo
// bot at 60 frames a second: the scene's load time, the median and worst frame
// while it is on, and the peak heap in use. The level scene plays level 1. Then
// scene loads alone, with the navigation mesh cached and built.
#include "thread_clock.hpp"

#include "content_game.hpp"

#include "app/bot/demo_bot.hpp"
#include "platform/navigation/navigation_world.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dm {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 60;
constexpr double kFrame = 1.0 / 60;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double heapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

struct Game : ContentGame {
    Game() : bot(std::make_unique<bot::DemoBot>(*world, 1)) { world->setInputBackend(bot.get()); }
    std::unique_ptr<bot::DemoBot> bot;
};

void BM_Scene(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Game game;
        // A fresh save as the launch scene leaves it; the level scene shows level 1.
        game.world->loadSceneNow(0);
        for (int i = 0; i < 10; ++i) game.world->frame(kFrame);
        game.store.setInt("curlvl", 1);
        Clock::time_point loadStart = Clock::now();
        game.world->loadSceneNow(scene);
        const double loadMs = microsSince(loadStart) / 1000;
        std::vector<double> frames;
        double peakHeap = heapInUseMb();
        const int count = static_cast<int>(kSeconds / kFrame);
        for (int i = 0; i < count; ++i) {
            Clock::time_point start = Clock::now();
            game.world->frame(kFrame);
            if (game.world->activeScene() == scene) frames.push_back(microsSince(start));
            if (i % 60 == 0) peakHeap = std::max(peakHeap, heapInUseMb());
        }
        std::sort(frames.begin(), frames.end());
        state.counters["load_ms"] = loadMs;
        state.counters["frame_median_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
        state.counters["frame_worst_us"] = frames.empty() ? 0 : frames.back();
        state.counters["frames_in_scene"] = static_cast<double>(frames.size());
        state.counters["peak_heap_mb"] = peakHeap;
    }
}
BENCHMARK(BM_Scene)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading the level (2) and arena (5) scenes in process, again and again: the
// iteration time is a load with the navigation mesh already in the cache; the
// same load building the mesh is a counter beside it.
void BM_SceneLoad(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    char folder[] = "/tmp/duskmere_bench_navcache_XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder for the cache");
    Game game;
    game.world->loadSceneNow(0);
    for (int i = 0; i < 10; ++i) game.world->frame(kFrame);
    game.store.setInt("curlvl", 1);
    NavigationWorld& navigation = *game.world->system<NavigationWorld>();
    navigation.setCacheDirectory(folder);
    game.world->loadSceneNow(scene);  // builds and stores the mesh
    double cachedTotal = 0, builtTotal = 0;
    bool allCached = true;
    for (auto _ : state) {
        const double cached = bench::cpuSecondsOf([&] { game.world->loadSceneNow(scene); }) * 1e6;
        allCached = allCached && navigation.lastMeshFromCache();
        navigation.setCacheDirectory({});
        const double built = bench::cpuSecondsOf([&] { game.world->loadSceneNow(scene); }) * 1e6;
        navigation.setCacheDirectory(folder);
        cachedTotal += cached;
        builtTotal += built;
        state.SetIterationTime(cached / 1e6);
    }
    std::filesystem::remove_all(folder);
    const auto n = static_cast<double>(state.iterations());
    state.counters["cached_ms"] = cachedTotal / n / 1000;
    state.counters["building_ms"] = builtTotal / n / 1000;
    state.counters["from_cache"] = allCached ? 1 : 0;
}
BENCHMARK(BM_SceneLoad)->Arg(2)->Arg(5)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
