// A small world for tests: settings, an in-memory store, a recorded trace, the
// engine's systems, and helpers to step frames and read the trace.
#pragma once

#include "platform/content/content.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/services/game_services.hpp"
#include "platform/store/pref_store.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dm::test {

struct TestWorld {
    explicit TestWorld(Settings settings = {}, bool systems = true) : world(std::move(settings)) {
        world.setPrefs(&store);
        world.trace().setRecording(true);
        world.setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        if (systems) {
            installPlatformSystems(world, true);
            installLocalGameServices(world, {});  // records in memory, like the store
        }
    }

    // Runs n frames of dt seconds each.
    void step(int n = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
    // Runs frames of dt until at least `seconds` of real time have passed.
    void run(double seconds, double dt = 1.0 / 60) {
        auto frames = static_cast<int>(seconds / dt + 0.5);
        step(frames, dt);
    }
    SceneObject& make(const std::string& name, SceneObject* parent = nullptr) {
        return world.createObject(name, parent);
    }
    // Trace lines whose event is `name`.
    std::vector<std::string> traced(const std::string& name) const {
        std::vector<std::string> out;
        std::string needle = "\"event\":\"" + name + "\"";
        for (const auto& l : world.trace().lines())
            if (l.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }

    PrefStore store;
    World world;
    std::vector<std::string> logLines;
};

// Content built from strings, with the platform's component types registered.
struct TestContent {
    TestContent() {
        registerPlatformComponents(registry);
        content = std::make_unique<Content>(registry);
    }
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
};

}  // namespace dm::test
