// The content names of the enemy AI, turret, boss, spawner and enemy-projectile types.
#include "game/enemy_registry.hpp"

#include "enemies/collide_spawning.hpp"
#include "enemies/enemy_ai1.hpp"
#include "enemies/enemy_ai2.hpp"
#include "enemies/enemy_ai2_with_waypoints.hpp"
#include "enemies/enemy_behavior.hpp"
#include "enemies/mechscript.hpp"
#include "enemies/mlrsboss.hpp"
#include "enemies/remove_when_empty.hpp"
#include "enemies/spawner.hpp"
#include "enemies/turret_burst.hpp"
#include "enemies/turret_hard.hpp"
#include "enemies/turret_ray.hpp"
#include "projectiles/bossrocket.hpp"
#include "projectiles/bullet.hpp"
#include "projectiles/homingprojectile.hpp"
#include "projectiles/launcher_ammo.hpp"
#include "projectiles/mine.hpp"
#include "projectiles/projectile_missile.hpp"
#include "projectiles/sniper_bullet.hpp"

namespace dm {

// Fills the given registry with component types, each paired with the string under which content
// names it. The string is separate from the C++ name: a class can be renamed without touching
// content as long as its string stays, while a changed string no longer matches content that uses
// the old one. Case matters when adding or editing entries, as turretRay and TurretHard show.
void registerEnemyComponents(ComponentRegistry& registry) {
    registry.add<EnemyAI1>("EnemyAI1").op("Shoot", &EnemyAI1::Shoot);
    registry.add<EnemyAI2>("EnemyAI2");
    registry.add<EnemyAI2_withWaypoints>("EnemyAI2_withWaypoints");
    registry.add<enemyBehavior>("enemyBehavior");
    // op binds a name to a method pointer, so Shoot has to stay public in TurretBurst. Called this
    // way it starts a burst without the range and sight test that the timed call makes.
    registry.add<TurretBurst>("TurretBurst").op("Shoot", &TurretBurst::Shoot);
    registry.add<TurretHard>("TurretHard");
    registry.add<turretRay>("turretRay");
    registry.add<mechscript>("mechscript");
    registry.add<mlrsboss>("mlrsboss");
    registry.add<Spawner>("Spawner");
    registry.add<RemoveWhenEmpty>("RemoveWhenEmpty");
    registry.add<CollideSpawning>("CollideSpawning");
    registry.add<bullet>("bullet");
    registry.add<sniperBullet>("sniperBullet");
    registry.add<launcherAmmo>("launcherAmmo");
    registry.add<ProjectileMissile>("ProjectileMissile");
    registry.add<homingprojectile>("homingprojectile");
    registry.add<bossrocket>("bossrocket");
    registry.add<mine>("mine");
}

}  // namespace dm
