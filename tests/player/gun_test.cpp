// Gun: equipping adds the weapon's numbers to the player, unequipping takes them off.
#include "player/gun.hpp"

#include "player/player_manager.hpp"
#include "state/game_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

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
    EXPECT_FLOAT_EQ(m.Damagedeal, 26.2f);
    EXPECT_FLOAT_EQ(m.AttackSpeed, 1.5f);
    EXPECT_FLOAT_EQ(m.AttackRange, 200);
    EXPECT_EQ(m.weaponmodels, 3);

    m.weaponmodels = 0;
    sniper.OnUequip(player);
    EXPECT_NEAR(m.Damagedeal, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(m.AttackSpeed, 0);
    EXPECT_FLOAT_EQ(m.AttackRange, 0);
    EXPECT_EQ(m.weaponmodels, 3) << "both set the model index to this weapon's";
}

TEST(Gun, EquippingSomethingThatIsNotThePlayerIsAMistake) {
    test::GameWorld g;
    Gun pistol;
    EXPECT_THROW(pistol.OnEquip(g.make("Crate")), std::logic_error);
}

}  // namespace
}  // namespace dm
