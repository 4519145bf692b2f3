// The engine core's costs: frame dispatch (beside a plain virtual loop), routines,
// template copies, and heap allocations in a steady frame.
#include "alloc_counter.hpp"
#include "thread_clock.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace dm {
namespace {

struct Trivial : Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

// Cost of one frame with N behaviours that each have a trivial frame tick.
void FrameDispatch(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("o").addComponent<Trivial>();
    world.frame(1.0 / 60);  // starts
    for (auto _ : state) world.frame(1.0 / 60);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

struct OtherTrivial : Component {
    int ticks = 0;
    void update() override { ticks += 2; }
};

// The same frame where every other behaviour is of another class, as in a scene
// whose objects each carry a few kinds: the list runs in stretches of one.
void FrameDispatchAlternatingClasses(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject& o = world.createObject("o");
        if (i % 2)
            o.addComponent<OtherTrivial>();
        else
            o.addComponent<Trivial>();
    }
    world.frame(1.0 / 60);  // starts
    for (auto _ : state) world.frame(1.0 / 60);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameDispatchAlternatingClasses)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame tick that reads the frame time, the commonest thing a tick does.
struct Clocked : Component {
    float elapsed = 0;
    void update() override { elapsed += time().deltaTime(); }
};

// The same work as plain C++: objects on the heap behind a virtual call, each
// reading a clock it holds a pointer to.
struct PlainClock {
    float deltaTime = 1.0f / 60;
};
struct PlainBehaviour {
    virtual ~PlainBehaviour() = default;
    virtual void update() = 0;
};
struct PlainClocked : PlainBehaviour {
    explicit PlainClocked(const PlainClock* c) : clock(c) {}
    const PlainClock* clock;
    float elapsed = 0;
    void update() override { elapsed += clock->deltaTime; }
};

// Iteration time is the engine's frame of N clock-reading ticks; the plain loop over
// as many objects is timed beside it, and `ratio` is the one over the other.
void FrameTimeCallbacks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < n; ++i) world.createObject("o").addComponent<Clocked>();
    PlainClock clock;
    std::vector<std::unique_ptr<PlainBehaviour>> plain;
    for (int i = 0; i < n; ++i) plain.push_back(std::make_unique<PlainClocked>(&clock));
    world.frame(1.0 / 60);  // starts
    double engine = 0, raw = 0;
    for (auto _ : state) {
        const double e = bench::cpuSecondsOf([&] { world.frame(1.0 / 60); });
        raw += bench::cpuSecondsOf([&] {
            for (auto& b : plain) b->update();
        });
        engine += e;
        state.SetIterationTime(e);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["engine_ns"] = engine / frames / n * 1e9;
    state.counters["plain_ns"] = raw / frames / n * 1e9;
    state.counters["ratio"] = engine / raw;
}
BENCHMARK(FrameTimeCallbacks)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
    Routine loop() {
        for (;;) co_await nextFrame();
    }
    void start() override { startRoutine(loop()); }
};

// 10,000 routines waiting one frame and resuming, every frame.
void Routines(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("o").addComponent<Waiter>();
    world.frame(1.0 / 60);
    for (auto _ : state) world.frame(1.0 / 60);
    state.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Routines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 20-object template: a root with 19 descendants in a small tree.
struct TwentyObjects : ObjectTemplate {
    std::string name_ = "Twenty";
    const std::string& name() const override { return name_; }
    SceneObject& build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.createObject("root", parent);
        root.addComponent<Trivial>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& branch = world.createObject("branch", &root);
            for (int k = 0; k < 5; ++k) world.createObject("leaf", &branch).addComponent<Trivial>();
        }
        world.createObject("extra", &root);
        return root;
    }
};

void TemplateCopyAndRemoval(benchmark::State& state) {
    World world;
    TwentyObjects t;
    for (auto _ : state) {
        SceneObject& copy = world.instantiate(t, {1, 2, 3}, identityQuat);
        world.destroy(copy);
        world.endOfFrame();
    }
    state.counters["objects"] = 20;
}
BENCHMARK(TemplateCopyAndRemoval)->Unit(benchmark::kMicrosecond);

// A steady frame (no copies, no removals) must not touch the heap.
void SteadyFrameAllocations(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.createObject("o").addComponent<Trivial>();
    for (int i = 0; i < 1000; ++i) world.createObject("w").addComponent<Waiter>();
    for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
    long long before = bench::gAllocations.load();
    for (auto _ : state) world.frame(1.0 / 60);
    long long after = bench::gAllocations.load();
    state.counters["allocations_per_frame"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
