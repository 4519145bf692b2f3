// A test world for game components: the game's own settings (service
// identifiers, layers), a build of empty scenes that records which one loaded,
// the class-wide counters reset around each test, and small layout builders.
#pragma once

#include "platform/content/content.hpp"
#include "platform/services/local_game_services.hpp"
#include "platform/ui/text.hpp"
#include "player/player_manager.hpp"
#include "services/gpgs_ids.hpp"
#include "state/products.hpp"
#include "support/program.hpp"
#include "support/test_world.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dm::test {

// Scenes with nothing in them: enough for a load by index to be seen.
struct EmptyScenes : SceneSource {
    int sceneCount() const override { return 7; }
    void buildScene(World&, int) override {}
};

inline Settings gameSettings(bool signInSucceeds = true) {
    std::string file = sourceContent() + "/settings.json";
    Settings s = parseSettings(readAll(file), file);
    s.signInSucceeds = signInSucceeds;
    return s;
}

inline void resetGameStatics() {
    Products::resetStatics();
    PlayerManager::resetStatics();
}

struct GameWorld : TestWorld {
    explicit GameWorld(bool signInSucceeds = true) : TestWorld(gameSettings(signInSucceeds)) {
        resetGameStatics();
        world.setSceneSource(&scenes);
        GPGSIds::load(world.settings());
    }
    ~GameWorld() { resetGameStatics(); }

    GameServices& services() { return *world.system<GameServices>(); }
    LocalGameServices& records() { return dynamic_cast<LocalGameServices&>(services().client()); }
    void signIn() { services().authenticate({}, true); }
    // A Products on its own object, as the launch scene holds it.
    Products& makeProducts() { return make("Products").addComponent<Products>(); }
    // "op id value" of every service event, in order.
    std::vector<std::string> serviceCalls() const {
        std::vector<std::string> out;
        for (const auto& l : traced("service")) {
            auto j = nlohmann::json::parse(l);
            out.push_back(j["op"].get<std::string>() + " " + j["id"].get<std::string>() + " " + j["value"].dump());
        }
        return out;
    }

    EmptyScenes scenes;
};

// An object with `count` children named prefix0, prefix1, ...; returns the object.
inline SceneObject& withChildren(World& world, SceneObject& parent, int count, const std::string& prefix) {
    for (int i = 0; i < count; ++i) world.createObject(prefix + std::to_string(i), &parent);
    return parent;
}

// A screen laid out as the victory and defeat screens are: seven children, child 5
// holding two star images (inactive), child 6 holding the Text at its child 0.
inline SceneObject& makeScreen(World& world, const std::string& name) {
    SceneObject& screen = world.createObject(name);
    screen.setActive(false);
    withChildren(world, screen, 7, "Part");
    SceneObject& stars = screen.child(5);
    stars.setActive(false);
    for (int i = 0; i < 2; ++i) world.createObject("Star" + std::to_string(i), &stars).setActive(false);
    world.createObject("Label", &screen.child(6)).addComponent<Text>();
    return screen;
}

inline std::string screenText(SceneObject& screen) { return screen.child(6).child(0).getComponent<Text>()->text; }

}  // namespace dm::test
