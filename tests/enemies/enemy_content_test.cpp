// The enemy templates of the game's content load, and their copies are laid out
// as their components address them.
#include "game/enemy_registry.hpp"
#include "game/game_registry.hpp"
#include "platform/engine.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/renderer.hpp"
#include "projectiles/bossrocket.hpp"
#include "projectiles/bullet.hpp"
#include "projectiles/homingprojectile.hpp"
#include "projectiles/launcher_ammo.hpp"
#include "projectiles/mine.hpp"
#include "projectiles/projectile_missile.hpp"
#include "projectiles/sniper_bullet.hpp"
#include "enemies/enemy.hpp"
#include "enemies/enemy_ai1.hpp"
#include "enemies/enemy_ai2.hpp"
#include "enemies/enemy_ai2_with_waypoints.hpp"
#include "enemies/enemy_behavior.hpp"
#include "enemies/mechscript.hpp"
#include "enemies/mlrsboss.hpp"
#include "enemies/turret_burst.hpp"
#include "enemies/turret_hard.hpp"
#include "enemies/turret_ray.hpp"
#include "state/game_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Loads the game's content and checks that copies of its enemy and projectile templates have the
// shape their components rely on. The components address children by index and through references,
// so a reordered child or an unset reference in the content would otherwise show up only in play.
// GameContent registers the component types, loads the content directory and copies templates by
// name into a test world. The tests inspect tags, children and references on those copies without
// stepping the world.
struct GameContent {
    GameContent() {
        // Both sets of types go in before the directory is loaded, since the templates mix
        // platform components such as Rigidbody with the game's own.
        registerPlatformComponents(registry);
        registerGameComponents(registry);
        content = std::make_unique<Content>(registry);
        content->loadDirectory(test::sourceContent());
    }
    SceneObject& copy(test::TestWorld& w, const char* name) {
        TemplateRef t = content->findTemplate(name);
        EXPECT_TRUE(t) << name;
        return w.world.instantiate(*t.target, {0, 0, 0}, identityQuat);
    }
    // Members are destroyed in reverse order, so the content goes before the registry it was built
    // with. Keep this order.
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
};

TEST(EnemyContent, EveryEnemyTypeIsRegisteredUnderItsClassName) {
    // A fresh registry filled by registerEnemyComponents alone, so the names must come from that
    // call and not from the platform or game registration. The spelling matters, including the
    // lower-case first letter of some classes.
    ComponentRegistry registry;
    registerEnemyComponents(registry);
    for (const char* name : {"EnemyAI1", "EnemyAI2", "EnemyAI2_withWaypoints", "enemyBehavior", "TurretBurst",
                             "TurretHard", "turretRay", "mechscript", "mlrsboss", "Spawner", "CollideSpawning",
                             "bullet", "sniperBullet", "launcherAmmo", "ProjectileMissile", "homingprojectile",
                             "bossrocket", "mine"})
        EXPECT_NE(registry.find(name), nullptr) << name;
}

template <class T>
bool has(SceneObject& o) {
    return o.getComponent<T>() != nullptr;
}

TEST(EnemyContent, TheProjectileTemplatesCarryTheirComponentsBodiesAndLayout) {
    // Declared before the world, so the world and its copies are destroyed before the templates
    // they were made from.
    GameContent gc;
    test::TestWorld w(test::gameSettings());
    for (const char* name : {"EnemyBullet", "EnemySniperBullet"}) {
        SceneObject& o = gc.copy(w, name);
        EXPECT_TRUE(has<Rigidbody>(o) && has<SphereCollider>(o)) << name;
        EXPECT_EQ(o.tag(), "bullet");
    }
    for (const char* name : {"LauncherShell", "EnemyMissile", "HomingMissile", "BossMissile", "BossRocket"}) {
        SceneObject& o = gc.copy(w, name);
        SCOPED_TRACE(name);
        // An assertion rather than an expectation: child(1) is read next and needs two children. A
        // failure ends the whole test, so later names go unchecked.
        ASSERT_GE(o.childCount(), 2);
        EXPECT_NE(o.child(1).getComponent<Renderer>(), nullptr) << "child 1 carries the body's renderer";
        EXPECT_TRUE(has<Rigidbody>(o));
    }
    // Finding the component is not enough here. The reference it works through, its body or
    // effect, must also be set on the copy.
    EXPECT_TRUE(gc.copy(w, "EnemyBullet").getComponent<bullet>()->rb);
    EXPECT_TRUE(gc.copy(w, "EnemySniperBullet").getComponent<sniperBullet>()->rb);
    EXPECT_TRUE(gc.copy(w, "LauncherShell").getComponent<launcherAmmo>()->sfxmissile);
    EXPECT_TRUE(gc.copy(w, "EnemyMissile").getComponent<ProjectileMissile>()->explosion);
    EXPECT_TRUE(gc.copy(w, "HomingMissile").getComponent<homingprojectile>()->explosion);
    // For this template the component and the "missile" tag are checked, not a reference.
    EXPECT_EQ(gc.copy(w, "BossMissile").getComponent<bossrocket>()->object().tag(), "missile");
    EXPECT_TRUE(gc.copy(w, "BossRocket").getComponent<mlrsboss>()->rb);
    EXPECT_TRUE(gc.copy(w, "Mine").getComponent<mine>()->explosion);
}

TEST(EnemyContent, TheEnemyTemplatesAreLaidOutAsTheirComponentsExpect) {
    GameContent gc;
    test::TestWorld w(test::gameSettings());
    SceneObject& ranged = gc.copy(w, "RangedEnemy");
    // The parent is compared by address with the child of this very copy. A reference still
    // pointing into the template, or a muzzle hung on another part, would fail.
    EXPECT_EQ(ranged.getComponent<EnemyAI1>()->spawnPoint->parent(), &ranged.child(0)) << "the muzzle on the upper part";
    for (const char* name : {"Chaser", "Patroller", "TwoPointWalker"}) {
        SceneObject& o = gc.copy(w, name);
        EXPECT_TRUE(has<NavMeshAgent>(o) && has<Enemy>(o)) << name;
    }
    EXPECT_TRUE(gc.copy(w, "Patroller").getComponent<EnemyAI2_withWaypoints>()->shooteffect);
    SceneObject& burst = gc.copy(w, "BurstTurret");
    // On this turret the gun is child 1, whereas the ranged enemy's upper part is child 0.
    // Reordering the children in the content breaks this even when the names stay the same.
    EXPECT_EQ(burst.getComponent<TurretBurst>()->spawnPoint->parent(), &burst.child(1)) << "the muzzle on the gun";
    SceneObject& hard = gc.copy(w, "HardTurret");
    // The count is asked of the gun, one level further down: index 1 exists only with two children
    // or more.
    ASSERT_GE(hard.child(1).childCount(), 2) << "the gun's child 1 is the barrel";
    EXPECT_TRUE(gc.copy(w, "RayTurret").getComponent<turretRay>()->spawnPoint);
    SceneObject& boss = gc.copy(w, "Boss");
    auto* mech = boss.getComponent<mechscript>();
    // Two of these are templates to launch and two are the objects they are launched from; the
    // boss needs all four.
    EXPECT_TRUE(mech->missile && mech->MLRSmissile && mech->missileshoot && mech->MlrsShoot);
    // Eight templates with the Enemy component on the root itself, which is also where the "enemy"
    // tag sits.
    for (const char* name : {"RangedEnemy", "Chaser", "Patroller", "TwoPointWalker", "BurstTurret", "HardTurret",
                             "RayTurret", "Boss"}) {
        SceneObject& o = gc.copy(w, name);
        EXPECT_EQ(o.tag(), "enemy") << name;
        EXPECT_TRUE(has<Enemy>(o)) << name;
    }
    // The arena variants are wrapped one level deeper: the root is a holder and the enemy is child
    // 0. Moving the component up to the root would suit the loop above but fail here.
    for (const char* name : {"ArenaRangedEnemy", "ArenaChaser", "ArenaPatroller", "ArenaBurstTurret"}) {
        SceneObject& o = gc.copy(w, name);
        ASSERT_GE(o.childCount(), 1) << name;
        EXPECT_NE(o.child(0).getComponent<Enemy>(), nullptr) << name << ": the spawner finds it on the first child";
    }
}

}  // namespace
}  // namespace dm
