// The sound layer's CPU cost with many sources playing: one game frame of keeping
// them in place (the audio system's work) plus mixing that frame's samples
// through OpenAL Soft's loopback device, as the output thread would.
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_audio.hpp"
#include "platform/audio/sound_source.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/engine.hpp"
#include "platform/input/head_tracking.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace dm {
namespace {

constexpr int kRate = 48000;
constexpr int kFramesPerGameFrame = kRate / 60;

struct SoundScene {
    explicit SoundScene(int sources, bool hrtf) {
        installPlatformSystems(world, true);
        AudioSettings settings;
        settings.hrtf = hrtf;
        auto out = OpenAlAudio::openLoopback(std::string(DUSKMERE_SOURCE_DIR) + "/content/sounds", settings, kRate);
        output = out.get();
        audio(world).setBackend(std::move(out));
        world.createObject("Head").addComponent<HeadTracking>();
        const char* clips[] = {"platform_hum", "missile_flight", "footstep", "music_level"};
        for (int i = 0; i < sources; ++i) {
            SceneObject& o = world.createObject("Source");
            o.setActive(false);
            SoundSource& s = o.addComponent<SoundSource>();
            s.clip = clips[i % 4];
            s.loop = true;
            o.setActive(true);
            objects.push_back(&o);
        }
    }
    // Every source moves every frame, as flying missiles do.
    void frame(float t) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            float a = t + static_cast<float>(i);
            objects[i]->transform().setPosition({6 * std::cos(a), 0, 6 * std::sin(a)});
        }
        world.frame(1.0 / 60);
        output->render(samples);
    }

    World world;
    OpenAlAudio* output = nullptr;
    std::vector<SceneObject*> objects;
    std::vector<float> samples = std::vector<float>(2 * kFramesPerGameFrame);
};

void SoundFrame(benchmark::State& state) {
    SoundScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    float t = 0;
    for (auto _ : state) {
        scene.frame(t += 1.0f / 60);
        benchmark::DoNotOptimize(scene.samples.data());
    }
    state.counters["voices"] = scene.output->voicesInUse();
    state.counters["hrtf"] = scene.output->hrtfActive();
}
BENCHMARK(SoundFrame)->Args({32, 0})->Args({32, 1})->Args({0, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
