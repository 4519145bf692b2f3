// The arena for 60 simulated minutes: the level bot plays it, and whenever its
// play ends (the wave budget spent, or the player fallen) the arena is loaded
// afresh with a new bot. Reports heap in use and resident memory after the
// first simulated minute and at the end, both in play (where the live enemies
// and shots of the moment weigh in) and just after an arena load (the first
// reload and the last): a leak shows as growth between them.
#include "content_game.hpp"

#include "app/bot/demo_bot.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace dm {
namespace {

constexpr int kArenaScene = 5;
constexpr double kFrame = 1.0 / 60;
constexpr double kSoakSeconds = 60 * 60;
constexpr double kWarmUpSeconds = 60;

double heapKiB() { return static_cast<double>(mallinfo2().uordblks) / 1024; }

double residentKiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

struct Soak : ContentGame {
    std::unique_ptr<bot::DemoBot> bot;
    std::uint64_t seed = 1;
    // Heap and resident memory just after the first reload and the latest one.
    double reloadHeapFirst = 0, reloadResidentFirst = 0, reloadHeap = 0, reloadResident = 0;

    Soak() { enterArena(); }
    void enterArena() {
        world->setInputBackend(nullptr);
        bot = std::make_unique<bot::DemoBot>(*world, seed++, true);
        world->setInputBackend(bot.get());
        world->loadSceneNow(kArenaScene);
        if (seed <= 2) return;
        reloadHeap = heapKiB();
        reloadResident = residentKiB();
        if (seed == 3) reloadHeapFirst = reloadHeap, reloadResidentFirst = reloadResident;
    }
    void playUntil(double seconds) {
        while (world->time().realTime() < seconds) {
            world->frame(kFrame);
            if (bot->finished() || world->activeScene() != kArenaScene) enterArena();
        }
    }
};

void BM_ArenaSoakHour(benchmark::State& state) {
    for (auto _ : state) {
        Soak soak;
        soak.playUntil(kWarmUpSeconds);
        const double heapStart = heapKiB(), residentStart = residentKiB();
        soak.playUntil(kSoakSeconds);
        const double heapEnd = heapKiB(), residentEnd = residentKiB();
        state.counters["heap_start_KiB"] = heapStart;
        state.counters["heap_end_KiB"] = heapEnd;
        state.counters["heap_growth_pct"] = 100 * (heapEnd - heapStart) / heapStart;
        state.counters["rss_start_KiB"] = residentStart;
        state.counters["rss_end_KiB"] = residentEnd;
        state.counters["rss_growth_pct"] = 100 * (residentEnd - residentStart) / residentStart;
        state.counters["reload_heap_first_KiB"] = soak.reloadHeapFirst;
        state.counters["reload_heap_last_KiB"] = soak.reloadHeap;
        state.counters["reload_rss_first_KiB"] = soak.reloadResidentFirst;
        state.counters["reload_rss_last_KiB"] = soak.reloadResident;
        state.counters["arena_entries"] = static_cast<double>(soak.seed - 1);
    }
}
BENCHMARK(BM_ArenaSoakHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
