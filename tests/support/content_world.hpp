// The game's own content running in-process: the shipped settings, scenes and
// templates, an in-memory store, the engine's systems and the local game service,
// so scenario tests can load a scene, drive the input and look inside.
#pragma once

#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/services/game_services.hpp"
#include "platform/store/pref_store.hpp"
#include "player/player_manager.hpp"
#include "services/gpgs_ids.hpp"
#include "state/products.hpp"
#include "support/program.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dm::test {

struct ContentWorld {
    // The order matters: the component types must be registered before the content that uses them
    // is loaded, and the world is built from the loaded settings. The statics are cleared first
    // because they are shared by every test in the process.
    explicit ContentWorld(std::string dir = sourceContent()) {
        Products::resetStatics();
        PlayerManager::resetStatics();
        registerPlatformComponents(registry);
        registerGameComponents(registry);
        content = std::make_unique<Content>(registry);
        content->loadDirectory(dir);
        world = std::make_unique<World>(content->settings());
        installPlatformSystems(*world, true);
        world->setPrefs(&store);
        world->setSceneSource(content.get());
        world->trace().setRecording(true);
        // The sink keeps a pointer to this object, so it must stay where it was built; the
        // declared destructor and the unique_ptr members rule out copies and moves.
        world->setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        installLocalGameServices(*world, {});
        GPGSIds::load(world->settings());
    }
    ~ContentWorld() {
        // The world goes first, while the store and content it points to still exist, and whatever
        // its components leave in the statics is then cleared.
        world.reset();
        Products::resetStatics();
        PlayerManager::resetStatics();
    }
    void load(int scene) { world->loadSceneNow(scene); }
    void step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) world->frame(dt);
    }
    // Adding 0.5 rounds to the nearest frame count, so 3 seconds at 1/60 run 180 frames even if
    // the division falls just short.
    void run(double seconds, double dt = 1.0 / 60) { step(static_cast<int>(seconds / dt + 0.5), dt); }
    SceneObject* find(const std::string& path) const { return world->findByPath(path); }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    ComponentRegistry registry;
    std::unique_ptr<Content> content;
    PrefStore store;
    std::unique_ptr<World> world;
    std::vector<std::string> logLines;
};

}  // namespace dm::test
