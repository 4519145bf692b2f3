// The content names of the enemy AI, turret, boss, spawner and enemy-projectile types.
#include "game/enemy_registry.hpp"

namespace dm {

void registerEnemyComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace dm
