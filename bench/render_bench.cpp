// Drawing cost on the CPU: building a frame's draw list and submitting it to the
// OpenGL backend (Mesa's software renderer under a virtual display), for the menu,
// level 1 and the arena with 200 enemies and their shots in view, in stereo at the
// shipped eye size. Counters report the draw calls per eye and for the whole frame.
#include "app/desktop/desktop_window.hpp"
#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/engine.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/render_resources.hpp"
#include "platform/render/renderer.hpp"
#include "platform/store/pref_store.hpp"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

namespace dm {
namespace {

std::filesystem::path contentDir() { return std::filesystem::path(DUSKMERE_SOURCE_DIR) / "content"; }

struct Drawing {
    desktop::DesktopWindow window{desktop::WindowOptions{1280, 720, false, true}};
    FontAtlas font{FontAtlas::defaultFontFile()};
    RenderResources resources{contentDir()};
    GlRenderer gl{resources, &font};
    static Drawing& get() {
        static Drawing d;
        return d;
    }
};

struct Scene {
    explicit Scene(int index) : content(registry()) {
        content.setResourceCheck(&Drawing::get().resources);
        content.loadDirectory(contentDir());
        world = std::make_unique<World>(content.settings());
        world->setPrefs(&store);
        installPlatformSystems(*world, true);
        world->setSceneSource(&content);
        world->loadSceneNow(index);
        // Past the menu's logo, so its panels and their labels are up.
        for (int i = 0; i < 300; ++i) world->frame(1.0 / 60);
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
    // Enemies in a fan ahead of the head, each with two shots in flight towards it.
    void crowd(int enemies) {
        static Material paint;
        for (int i = 0; i < enemies; ++i) {
            float a = -0.7f + 1.4f * static_cast<float>(i) / static_cast<float>(enemies);
            float d = 6 + static_cast<float>(i % 10) * 2;
            SceneObject& e = world->createObject("Enemy" + std::to_string(i));
            e.setLayer(9);
            e.transform().setPosition({std::sin(a) * d, 1, std::cos(a) * d});
            e.addComponent<Renderer>().mesh = "capsule";
            e.getComponent<Renderer>()->setSharedMaterial(&paint);
            for (int s = 1; s <= 2; ++s) {
                SceneObject& shot = world->createObject("Shot");
                shot.setLayer(11);
                shot.transform().setPosition(e.transform().position() * (1 - 0.3f * static_cast<float>(s)));
                shot.transform().setLocalScale({0.2f, 0.2f, 0.2f});
                shot.addComponent<Renderer>().mesh = "sphere";
                shot.getComponent<Renderer>()->setSharedMaterial(&paint);
            }
        }
    }
    PrefStore store;
    Content content;
    std::unique_ptr<World> world;
};

// CPU time of this thread alone: Mesa's rasteriser threads are the GPU's work here.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Builds (and with `submit`, hands to GL) one stereo frame per iteration.
void drawFrames(benchmark::State& state, Scene& scene, bool submit) {
    Drawing& d = Drawing::get();
    ViewConfig config;
    config.eyeWidth = scene.world->settings().eyeTextureWidth;
    config.eyeHeight = scene.world->settings().eyeTextureHeight;
    config.stereo = scene.world->settings().stereo;
    DrawListBuilder builder(d.resources, &d.font);
    DrawList list;
    for (auto _ : state) {
        double t0 = threadSeconds();
        builder.build(*scene.world, config, list);
        if (submit) d.gl.submit(list, config);
        state.SetIterationTime(threadSeconds() - t0);
        if (submit) glFinish();  // outside the measure: the software renderer's drawing
    }
    state.counters["draws_per_eye"] = static_cast<double>(list.drawCallsPerEye());
    if (submit) state.counters["draws_per_frame"] = static_cast<double>(d.gl.lastDrawCalls());
    state.counters["culled"] = static_cast<double>(list.culled);
}

// Argument 0: the draw list alone; 1: built and submitted.
void BM_Menu(benchmark::State& state) {
    Scene s(1);
    drawFrames(state, s, state.range(0) == 1);
}
BENCHMARK(BM_Menu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelOne(benchmark::State& state) {
    Scene s(2);
    drawFrames(state, s, state.range(0) == 1);
}
BENCHMARK(BM_LevelOne)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Arena200Enemies(benchmark::State& state) {
    Scene s(5);
    s.crowd(200);
    drawFrames(state, s, state.range(0) == 1);
}
BENCHMARK(BM_Arena200Enemies)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dm

BENCHMARK_MAIN();
