// Gun: equipping adds the weapon's numbers to the player, unequipping takes them
// off; the shipped weapon assets.
#include "player/gun.hpp"

#include "game/game_registry.hpp"
#include "projectiles/grenade_launcher_ammo.hpp"
#include "projectiles/sniper_bullet_p_f.hpp"

#include "player/player_manager.hpp"
#include "state/game_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Equips a gun with known numbers on a player and checks that each one is added and later taken
// off, then loads the shipped weapons and checks that their data agrees with itself. The first
// tests need only a PlayerManager on the object; the last goes through the component registry and
// the content directory, and builds the projectile templates in a world.
TEST(Gun, UnequipTakesOffExactlyWhatEquipAdded) {
    test::GameWorld g;
    SceneObject& player = g.make("Player");
    auto& m = player.addComponent<PlayerManager>();
    m.Damagedeal = 1.2f;
    m.AttackSpeed = 0;
    m.AttackRange = 0;
    Gun sniper;
    sniper.weaponpower = 25;
    sniper.weaponspeed = 1.5f;
    sniper.weaponrange = 200;
    sniper.weaponmodel = 3;

    sniper.OnEquip(player);
    // The power is added to what the player already had, 1.2 + 25, while the model index is
    // replaced.
    EXPECT_FLOAT_EQ(m.Damagedeal, 26.2f);
    EXPECT_FLOAT_EQ(m.AttackSpeed, 1.5f);
    EXPECT_FLOAT_EQ(m.AttackRange, 200);
    EXPECT_EQ(m.weaponmodels, 3);

    // Cleared so that the 3 expected below can come only from unequipping, not from the value that
    // equipping left behind.
    m.weaponmodels = 0;
    sniper.OnUequip(player);
    // Adding 25 and taking it off again rounds at the coarser float spacing near 26, so 1.2 comes
    // back only approximately.
    EXPECT_NEAR(m.Damagedeal, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(m.AttackSpeed, 0);
    EXPECT_FLOAT_EQ(m.AttackRange, 0);
    EXPECT_EQ(m.weaponmodels, 3) << "both set the model index to this weapon's";
}

TEST(Gun, EquippingSomethingThatIsNotThePlayerIsAMistake) {
    test::GameWorld g;
    Gun pistol;
    // The crate carries no PlayerManager to receive the numbers, which is reported by an exception
    // rather than ignored.
    EXPECT_THROW(pistol.OnEquip(g.make("Crate")), std::logic_error);
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// The game's own weapons: the sniper rifle and the launcher fire projectiles,
// each a template carrying its projectile component; the others are hitscan.
TEST(Gun, TheShippedWeaponsFireAsTheirModelsSay) {
    ComponentRegistry registry;
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    Content content(registry);
    content.loadDirectory(test::sourceContent());
    struct Case {
        const char* asset;
        int model;
        bool projectile;
    };
    for (Case c : {Case{"Pistol", 0, false}, Case{"Rifle", 1, false}, Case{"SniperRifle", 2, true},
                   Case{"GrenadeLauncher", 3, true}}) {
        SCOPED_TRACE(c.asset);
        Gun* gun = content.asset<Gun>(c.asset);
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->weaponmodel, c.model);
        EXPECT_EQ(gun->firesProjectiles(), c.projectile);
        // The ammunition template must be set exactly for the weapons that fire projectiles. A
        // hitscan weapon has none and needs a range and an impact effect instead.
        EXPECT_EQ(static_cast<bool>(gun->typeOfAmmo), c.projectile);
        EXPECT_GT(gun->weaponspeed, 0);
        if (!c.projectile) {
            EXPECT_GT(gun->weaponrange, 0);
            EXPECT_TRUE(gun->impactEffect);
        }
    }
    test::TestWorld w(content.settings());
    // Building the templates, rather than only finding them, shows that the projectile component
    // really arrives on the object in the world.
    SceneObject& grenade = w.world.instantiate(*content.findTemplate("Grenade").target);
    EXPECT_NE(grenade.getComponent<GrenadeLauncherAmmo>(), nullptr);
    SceneObject& bullet = w.world.instantiate(*content.findTemplate("SniperBullet").target);
    EXPECT_NE(bullet.getComponent<SniperBulletPF>(), nullptr);
}

}  // namespace
}  // namespace dm
