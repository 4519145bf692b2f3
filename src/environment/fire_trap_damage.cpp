// FireTrapDamage: every player collider inside burns; the player's short protection
// after a hit is what keeps it to one hit at a time.
#include "environment/fire_trap_damage.hpp"

#include "platform/physics/collider.hpp"
#include "player/player_manager.hpp"

namespace dm {

namespace {
constexpr int kBurn = 10;
}

void FireTrapDamage::burn(Collider& other) {
    SceneObject& touched = other.object();
    if (!touched.compareTag("Player")) return;
    if (auto* player = touched.getComponent<PlayerManager>()) player->damager(kBurn);
}

}  // namespace dm
