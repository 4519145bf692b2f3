// The shipped game in a world of its own, as the program makes it headless: every
// component, the content folder, a save in memory (the benchmarks measure the game,
// not the disk), the platform's systems and local game services; the log is dropped.
#pragma once

#include "game/game_registry.hpp"
#include "platform/content/content.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/services/game_services.hpp"
#include "platform/store/pref_store.hpp"
#include "services/gpgs_ids.hpp"

#include <filesystem>
#include <memory>
#include <string_view>

namespace dm {

struct ContentGame {
    ContentGame() {
        registerPlatformComponents(registry);
        registerGameComponents(registry);
        content = std::make_unique<Content>(registry);
        content->loadDirectory(std::filesystem::path(DUSKMERE_SOURCE_DIR) / "content");
        world = std::make_unique<World>(content->settings());
        installPlatformSystems(*world, true);
        world->setPrefs(&store);
        world->setSceneSource(content.get());
        world->setLogSink([](std::string_view) {});
        installLocalGameServices(*world, {});
        GPGSIds::load(world->settings());
    }

    ComponentRegistry registry;
    std::unique_ptr<Content> content;
    PrefStore store;
    std::unique_ptr<World> world;
};

}  // namespace dm
