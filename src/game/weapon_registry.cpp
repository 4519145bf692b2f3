// The content names of the weapon, enemy-health and player-projectile types.
#include "game/weapon_registry.hpp"

#include "enemies/enemy.hpp"
#include "player/anouncer.hpp"
#include "player/base_stats.hpp"
#include "projectiles/disable_after.hpp"
#include "projectiles/grenade_launcher_ammo.hpp"
#include "projectiles/lifetime.hpp"
#include "projectiles/playersbullet1.hpp"
#include "projectiles/sniper_bullet_p_f.hpp"

namespace dm {

// Adds seven component types and one asset type to the caller's registry, all without operations,
// so content can name them but gets nothing here to bind an event to.
void registerWeaponComponents(ComponentRegistry& registry) {
    registry.add<anouncer>("anouncer");
    // An asset type, hence addAsset; add is for components.
    registry.addAsset<BaseStats>("BaseStats");
    registry.add<DisableAfter>("DisableAfter");
    registry.add<Enemy>("Enemy");
    registry.add<GrenadeLauncherAmmo>("GrenadeLauncherAmmo");
    registry.add<Lifetime>("Lifetime");
    registry.add<playersbullet1>("playersbullet1");
    registry.add<SniperBulletPF>("SniperBulletPF");
}

}  // namespace dm
