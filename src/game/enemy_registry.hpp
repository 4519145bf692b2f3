// The content names of the enemy AI, turret, boss, spawner and enemy-projectile types.
#pragma once

#include "platform/content/registry.hpp"

namespace dm {

void registerEnemyComponents(ComponentRegistry& registry);

}  // namespace dm
