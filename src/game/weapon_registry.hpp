// Registers the player's weapons, the enemies' health and the player's projectiles.
#pragma once

#include "platform/content/registry.hpp"

namespace dm {

void registerWeaponComponents(ComponentRegistry& registry);

}  // namespace dm
