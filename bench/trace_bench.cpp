// One gameplay event written to a trace file: with the events per frame the arena
// makes (arena_bench's BM_ArenaFrameTrace), what the trace costs a frame.
#include "platform/log/trace.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace dm {
namespace {

void BM_TraceDamageEvent(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "duskmere_trace_bench.jsonl";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    Trace trace;
    trace.setStream(&out);
    std::int64_t frame = 0;
    trace.setClock([&frame] { return TraceClock{frame, frame / 60.0, frame / 60.0}; });
    float health = 100;
    for (auto _ : state) {
        ++frame;
        health -= 0.25f;
        trace.event("damage", "Levels/Level3/RangedEnemy1", {{"amount", 5.2f}, {"health", health}, {"by", "Pistol"}});
    }
    out.close();
    std::filesystem::remove(file);
}
BENCHMARK(BM_TraceDamageEvent);

void BM_TraceSwitchedOff(benchmark::State& state) {
    Trace trace;
    float health = 100;
    for (auto _ : state) {
        health -= 0.25f;
        trace.event("damage", "Levels/Level3/RangedEnemy1", {{"amount", 5.2f}, {"health", health}, {"by", "Pistol"}});
        benchmark::DoNotOptimize(health);
    }
}
BENCHMARK(BM_TraceSwitchedOff);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
