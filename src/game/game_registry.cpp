// One list of every game component, so content can name them.
#include "game/game_registry.hpp"

#include "game/menu_registry.hpp"
#include "game/weapon_registry.hpp"
#include "game/enemy_registry.hpp"
#include "game/environment_registry.hpp"

#include "player/gun.hpp"
#include "player/player_manager.hpp"
#include "services/gps_script.hpp"
#include "state/arena_button.hpp"
#include "state/arena_controller.hpp"
#include "state/level_indicator.hpp"
#include "state/level_managar.hpp"
#include "state/products.hpp"
#include "state/victory_manager.hpp"

namespace dm {

// Fills one registry with the game's types: first those named directly here, then the four groups,
// each adding to the same object. The calls pass nothing to one another except that registry. A
// new component needs an add call here or in one of the groups before content can name it through
// this list.
void registerGameComponents(ComponentRegistry& registry) {
    registry.add<Products>("Products").op("save", &Products::save);
    registry.add<LevelIndicator>("LevelIndicator").op("PlayLevel", &LevelIndicator::PlayLevel);
    registry.add<ArenaButton>("ArenaButton").op("LoadArena", &ArenaButton::LoadArena);
    registry.add<LevelManagar>("LevelManagar");
    registry.add<ArenaController>("ArenaController").op("startPlayerAt", &ArenaController::startPlayerAt);
    registry.add<VictoryManager>("VictoryManager");
    registry.add<PlayerManager>("PlayerManager");
    // Registered with addAsset, like BaseStats in the weapon group, because it is an asset type
    // and not a component.
    registry.addAsset<Gun>("Gun");
    // Chained op calls all apply to the type added at the head of the chain, so both operations
    // belong to GPSscript.
    registry.add<GPSscript>("GPSscript")
        .op("SignIn", &GPSscript::SignIn)
        .op("ShowLeaderboards", &GPSscript::ShowLeaderboards);
    registerMenuComponents(registry);
    registerWeaponComponents(registry);
    registerEnemyComponents(registry);
    registerEnvironmentComponents(registry);
}

}  // namespace dm
