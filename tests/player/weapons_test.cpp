// Weapons: the switch with its stats and panels, the fire gate, the rifle heat,
// the announcements, the saved ammunition of the special weapons and the hitscan.
#include "player/player_rig.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

using test::PlayerRig;
using test::PlayerWorld;

struct Panels {
    bool special, snp, gm, rifle;
};

// Returns the flags in the field order of Panels, so a field added or moved there needs the same
// change here and in the shown table below.
Panels panels(const PlayerRig& r) {
    return {r.special->activeSelf(), r.snp->activeSelf(), r.gm->activeSelf(), r.riflePanel->activeSelf()};
}

void expectPanels(const PlayerRig& r, Panels want) {
    Panels got = panels(r);
    EXPECT_EQ(got.special, want.special);
    EXPECT_EQ(got.snp, want.snp);
    EXPECT_EQ(got.gm, want.gm);
    EXPECT_EQ(got.rifle, want.rifle);
}

class WeaponCycle : public ::testing::TestWithParam<int> {};

TEST_P(WeaponCycle, FireTwoCyclesWithExactlyOneWeaponsStatsAndItsPanels) {
    const int weapons = GetParam();
    PlayerWorld w;
    PlayerRig rig(w, weapons);
    w.frames(1);
    PlayerManager& m = *rig.manager;
    // After the first frame Damagedeal already holds the pistol's power, so it is taken off to
    // leave the player's bare damage. Comparing with base plus the gun's power after every press
    // catches a switch that adds the new power without removing the old.
    const float base = m.Damagedeal - rig.pistol.weaponpower;
    Products::SniperAmmo = 7;
    Products::GrenadeAmmo = 2;
    // guns, shown and ammo are parallel tables indexed by currentlyEquiped: 0 pistol, 1 rifle, 2
    // sniper, 3 launcher. With three weapons the last entry of each is not reached.
    const Gun* guns[] = {&rig.pistol, &rig.rifle, &rig.sniper, &rig.launcher};
    const Panels shown[] = {{false, false, false, false}, {false, false, false, true},
                            {true, true, false, false}, {true, false, true, false}};
    const std::string ammo[] = {"", "", "7/" + std::to_string(Products::SniperAmmomax),
                                "2/" + std::to_string(Products::GrenadeAmmomax)};
    // Two full rounds, so the wrap to 0 and a second visit to each weapon are covered: four
    // weapons give 1, 2, 3, 0, 1, 2, 3, 0 and three give 1, 2, 0, 1, 2, 0.
    for (int press = 1; press <= 2 * weapons; ++press) {
        w.press("Fire2");
        w.frames(1);
        int index = press % weapons;
        SCOPED_TRACE(testing::Message() << "press " << press << " to " << index);
        const Gun& gun = *guns[index];
        ASSERT_EQ(m.currentlyEquiped, index);
        EXPECT_NEAR(m.Damagedeal, base + gun.weaponpower, 1e-4f);
        EXPECT_NEAR(m.AttackSpeed, gun.weaponspeed, 1e-5f);
        EXPECT_NEAR(m.AttackRange, gun.weaponrange, 1e-4f);
        EXPECT_EQ(m.weaponmodels, gun.weaponmodel);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(rig.hands->child(k).activeSelf(), k == gun.weaponmodel) << k;
        expectPanels(rig, shown[index]);
        if (index >= 2) {
            EXPECT_EQ(rig.ammoText->text, ammo[index]);
        }
        EXPECT_EQ(rig.torso->getInteger("weaponint"), index);
        EXPECT_TRUE(rig.torso->getBool("SwapWeap"));
        w.frames(10);
        EXPECT_FALSE(rig.torso->getBool("SwapWeap")) << "cleared 0.2 s later";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, WeaponCycle, ::testing::Values(4, 3));

TEST(Weapons, HeldTriggerFiresOncePerAttackSpeedPlusAtMostAStep) {
    PlayerWorld w;
    PlayerRig rig(w);
    Enemy& target = w.enemy("Target", {0, 1.5f, 10});
    // Set before the first frame and large enough to outlast the burst. The loop starts from last
    // = MaxHP, so CurrentHp has to begin at that value or the first drop would be misread.
    target.MaxHP = 1e6f;
    w.frames(1);
    w.hold("Fire1");
    std::vector<int> shots;
    float last = target.MaxHP;
    for (int i = 0; i < 60; ++i) {
        w.frames(1);
        if (target.CurrentHp < last) shots.push_back(i);
        last = target.CurrentHp;
        if (i == 0) {
            EXPECT_TRUE(rig.torso->getBool("ShootAR"));
        } else if (i == 1) {
            EXPECT_FALSE(rig.torso->getBool("ShootAR")) << "a closed gate clears it";
        }
    }
    ASSERT_GE(shots.size(), 4u);
    // With steps of 0.02 s, a gap of 13 frames (0.26 s) or 14 (0.28 s) passes, while 12 (0.24 s)
    // is too soon and 15 (0.30 s) too late. The 1e-9 absorbs rounding in the products.
    for (std::size_t k = 1; k < shots.size(); ++k) {
        EXPECT_GE((shots[k] - shots[k - 1]) * test::kStep, 0.25 - 1e-9);
        EXPECT_LE((shots[k] - shots[k - 1]) * test::kStep, 0.25 + 2 * test::kStep + 1e-9);
    }
    EXPECT_FLOAT_EQ(rig.torso->getFloat("AttackSpeed"), 4);
}

// The rifle's trigger held from cold: how many shots until it blocks.
int shotsUntilBlocked(PlayerWorld& w, PlayerRig& rig) {
    int shots = 0;
    float heat = rig.heat->fillAmount();
    // The limit of 1000 frames ends the loop if the blocker is not set, so a failure shows as a
    // wrong count. The caller must already hold the trigger.
    for (int i = 0; i < 1000 && !rig.manager->rifleblocker; ++i) {
        w.frames(1);
        // Adds one for a frame in which the gauge rises, so it relies on no more than one shot per
        // frame and on heat not falling while the trigger is held.
        shots += rig.heat->fillAmount() > heat;
        heat = rig.heat->fillAmount();
    }
    return shots;
}

TEST(Weapons, RifleBlocksAfterTwentyFiveShotsAndCoolsOnlyReleased) {
    PlayerWorld w;
    PlayerRig rig(w);
    rig.manager->currentlyEquiped = 1;
    w.frames(1);
    w.hold("Fire1");
    EXPECT_EQ(shotsUntilBlocked(w, rig), 25);
    EXPECT_FLOAT_EQ(rig.heat->fillAmount(), 1);
    w.frames(100);
    EXPECT_FLOAT_EQ(rig.heat->fillAmount(), 1) << "a held trigger never cools";
    EXPECT_TRUE(rig.manager->rifleblocker);
    EXPECT_EQ(rig.announcer->text, "Rifle Heat Capacity Reached!");
    w.release("Fire1");
    int cooling = 0;
    // Counts frames until the blocker clears at 0.6: a fall of 0.4 in 4 s is about 200 frames. The
    // cap of 1000 ends the loop if cooling does not get there.
    while (rig.manager->rifleblocker && cooling < 1000) {
        w.frames(1);
        ++cooling;
    }
    EXPECT_NEAR(cooling * test::kStep, 4, 2 * test::kStep) << "four seconds from full to 0.6";
    EXPECT_LE(rig.heat->fillAmount(), 0.6f);
}

TEST(Weapons, RifleCoolsOnlyWhileEquipped) {
    PlayerWorld w;
    PlayerRig rig(w);
    rig.heat->setFillAmount(0.9f);
    // One second with the pistol in hand leaves the gauge alone; the same second with the rifle
    // takes off 0.1, from 0.9 to 0.8.
    w.frames(50);
    EXPECT_FLOAT_EQ(rig.heat->fillAmount(), 0.9f);
    rig.manager->currentlyEquiped = 1;
    w.frames(50);
    EXPECT_NEAR(rig.heat->fillAmount(), 0.8f, 1e-3f);
}

TEST(Weapons, AnnouncementsShowForThreeSeconds) {
    struct Case {
        int weapon;
        const char* message;
    };
    for (Case c : {Case{1, "Rifle Heat Capacity Reached!"}, Case{2, "Ammo expended!"}, Case{3, "Ammo expended!"}}) {
        PlayerWorld w;
        PlayerRig rig(w);
        rig.manager->currentlyEquiped = c.weapon;
        w.frames(1);
        // Forced after the first frame, so that nothing done at start-up can replace it. The gauge
        // goes to 1 because the blocker lifts once it is down to 0.6, which would let the rifle
        // fire.
        rig.manager->rifleblocker = true;
        rig.heat->setFillAmount(1);
        Products::SniperAmmo = Products::GrenadeAmmo = 0;
        SCOPED_TRACE(c.message);
        w.hold("Fire1");
        w.frames(1);
        w.release("Fire1");
        EXPECT_TRUE(rig.announcer->object().activeSelf());
        EXPECT_EQ(rig.announcer->text, c.message);
        EXPECT_FLOAT_EQ(anouncer::timer, 3 - test::kStep) << "its start set 3, then one frame counted";
        // With the frame of the attempt this makes 146 frames, 2.92 s, so the text still shows;
        // ten more bring it to 3.12 s.
        w.frames(145);
        EXPECT_TRUE(rig.announcer->object().activeSelf());
        w.frames(10);
        EXPECT_FALSE(rig.announcer->object().activeSelf());
        EXPECT_EQ(rig.bullet.copies(w.world) + rig.grenade.copies(w.world), 0) << "nothing fired";
    }
}

TEST(Weapons, ANewAnnouncementRestartsTheThreeSeconds) {
    PlayerWorld w;
    PlayerRig rig(w);
    rig.manager->currentlyEquiped = 2;
    w.frames(1);
    Products::SniperAmmo = 0;
    w.hold("Fire1");
    w.frames(1);
    w.release("Fire1");
    w.frames(100);
    w.hold("Fire1");
    w.frames(1);
    w.release("Fire1");
    // Now 4.84 s have passed since the first attempt but 2.82 s since the second, so the text
    // shows only because the timer was set again. Twenty more frames take the second count to 3.22
    // s.
    w.frames(140);
    EXPECT_TRUE(rig.announcer->object().activeSelf());
    w.frames(20);
    EXPECT_FALSE(rig.announcer->object().activeSelf());
}

struct AmmoCase {
    int weapon;
    int* count;
    const char* key;
    const char* log;
};

TEST(Weapons, SpecialShotsSpendAndSaveAmmunitionAndLaunchTheirProjectile) {
    for (AmmoCase c : {AmmoCase{2, &Products::SniperAmmo, "sm", "I shot with sniper"},
                       AmmoCase{3, &Products::GrenadeAmmo, "gm", "I shot with grenade launcher"}}) {
        PlayerWorld w;
        PlayerRig rig(w);
        rig.manager->currentlyEquiped = c.weapon;
        w.frames(1);
        SCOPED_TRACE(c.key);
        *c.count = 1;
        // The trigger stays held through the frames below, so the gun tries again once its
        // cooldown ends; with one round loaded, that second try has nothing to spend.
        w.hold("Fire1");
        w.frames(1);
        EXPECT_EQ(*c.count, 0);
        EXPECT_EQ(w.store.getInt(c.key), 0);
        EXPECT_FALSE(w.store.dirty()) << "saved at once";
        EXPECT_EQ(rig.ammoText->text, "0/" + std::to_string(c.weapon == 2 ? Products::SniperAmmomax
                                                                           : Products::GrenadeAmmomax));
        EXPECT_THAT(w.logLines, ::testing::Contains(c.log));
        const test::MadeTemplate& shot = c.weapon == 2 ? rig.bullet : rig.grenade;
        EXPECT_EQ(shot.copies(w.world), 1);
        EXPECT_EQ(rig.grenadeSound->activeSelf(), c.weapon == 3);
        w.frames(100);
        EXPECT_EQ(shot.copies(w.world), 1) << "the next attempt finds no ammunition";
        EXPECT_EQ(rig.announcer->text, "Ammo expended!");
        EXPECT_EQ(*c.count, 0);
        EXPECT_FALSE(rig.grenadeSound->activeSelf()) << "the end of the cooldown silences the launcher";
    }
}

TEST(Weapons, ProjectileLeavesTheMuzzleWithOneStepOfPush) {
    PlayerWorld w;
    PlayerRig rig(w);
    rig.manager->currentlyEquiped = 3;
    rig.launcher.projectileForce = 600;
    Products::GrenadeAmmo = 3;
    w.frames(1);
    w.hold("Fire1");
    w.frames(1);
    SceneObject* grenade = w.world.findByPath("Grenade");
    ASSERT_NE(grenade, nullptr);
    // One step of force gives mass 1 a speed of 600 * 0.02 = 12, and that same step moves it 12 *
    // 0.02 = 0.24, from 1 to 1.24.
    EXPECT_NEAR(grenade->transform().position().z, 1 + 600 * 0.02f * 0.02f, 1e-3f) << "from the muzzle";
    // After two more steps the speed is still 12, so the force is not applied again.
    w.frames(2);
    Vec3 v = grenade->getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 600 * 0.02f, 1e-3f) << "a force for one step, mass 1";
    EXPECT_EQ(rig.launcher.specialGun.get(), rig.muzzle);
}

struct HitCase {
    const char* tag;
    bool withEnemy;
    int wallLayer;  // -1: no wall
    bool damaged;
};

class Hitscan : public ::testing::TestWithParam<HitCase> {};

TEST_P(Hitscan, DamagesOnlyTaggedEnemiesInSightWithThePlayersDamage) {
    const HitCase c = GetParam();
    PlayerWorld w;
    PlayerRig rig(w);
    test::MadeTemplate spark{"Spark"};
    rig.pistol.impactEffect = TemplateRef{&spark};
    SceneObject& target = w.make("Target");
    target.setTag(c.tag);
    target.transform().setPosition({0, 1.5f, 10});
    target.addComponent<SphereCollider>().setRadius(0.5f);
    Enemy* enemy = c.withEnemy ? &target.addComponent<Enemy>() : nullptr;
    // The wall stands halfway between the player and the target. The table expects layers 0 and 3
    // to stop the shot and layer 4 to let it through.
    if (c.wallLayer >= 0) w.box("Wall", "Untagged", {0, 1.5f, 5}, {4, 4, 0.2f}).setLayer(c.wallLayer);
    w.frames(1);
    w.hold("Fire1");
    w.frames(1);
    // A target tagged enemy but without the component has nothing to damage; the shot must still
    // land and show its impact.
    if (enemy) {
        EXPECT_FLOAT_EQ(enemy->CurrentHp, c.damaged ? 100 - rig.manager->Damagedeal : 100);
    }
    EXPECT_EQ(spark.copies(w.world), 1) << "every hit shows the impact";
    EXPECT_EQ(rig.pistol.shootingpoint.get(), &rig.head->child(0));
    w.release("Fire1");
    // Releasing first keeps new shots from adding impacts. 45 frames are 0.9 s and ten more make
    // 1.1 s, either side of the one-second stay.
    w.frames(45);
    EXPECT_EQ(spark.copies(w.world), 1) << "the impact stays one second";
    w.frames(10);
    EXPECT_EQ(spark.copies(w.world), 0) << "and is then removed";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Hitscan,
    ::testing::Values(HitCase{"enemy", true, -1, true}, HitCase{"projectile", true, -1, true},
                      HitCase{"missile", true, -1, true}, HitCase{"Untagged", true, -1, false},
                      HitCase{"Player", true, -1, false}, HitCase{"enemy", false, -1, false},
                      HitCase{"enemy", true, 0, false}, HitCase{"enemy", true, 3, false},
                      HitCase{"enemy", true, 4, true}));

TEST(Weapons, HitscanReachesNoFurtherThanTheWeaponsRange) {
    PlayerWorld w;
    PlayerRig rig(w);
    // Straight ahead at the height of the target that is hit at 10, so distance alone spares it.
    // The pistol's range in the rig has to stay short of this target.
    Enemy& far = w.enemy("Far", {0, 1.5f, 45});
    w.frames(1);
    w.hold("Fire1");
    w.frames(1);
    EXPECT_FLOAT_EQ(far.CurrentHp, 100);
}

}  // namespace
}  // namespace dm
