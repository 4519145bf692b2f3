// Each scene of the game played headless for 60 simulated seconds with the demo
// bot at 60 frames a second: the scene's load time, the median and worst frame
// while it is on, and the peak heap in use. The level scene plays level 1.
#include "app/bot/demo_bot.hpp"
#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/services/game_services.hpp"
#include "platform/store/pref_store.hpp"
#include "services/gpgs_ids.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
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

struct Game {
    Game() {
        registerPlatformComponents(registry);
        registerGameComponents(registry);
        content = std::make_unique<Content>(registry);
        content->loadDirectory(std::string(DUSKMERE_SOURCE_DIR) + "/content");
        world = std::make_unique<World>(content->settings());
        installPlatformSystems(*world, true);
        world->setPrefs(&store);
        world->setSceneSource(content.get());
        world->setLogSink([](std::string_view) {});
        installLocalGameServices(*world, {});
        GPGSIds::load(world->settings());
        bot = std::make_unique<bot::DemoBot>(*world, 1);
        world->setInputBackend(bot.get());
    }
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
    PrefStore store;
    std::unique_ptr<World> world;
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

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
