// The player's state: stats at start, damage with its short protection, the
// pick-ups, the hazards and the death payout.
#include "player/player_manager.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/animator.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/image.hpp"
#include "player/gun.hpp"
#include "state/game_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dm {
namespace {

using ::testing::ElementsAre;
using test::GameWorld;

// Exact binary fractions, so protection and removal delays land on known frames.
constexpr double kFrame = 0.125;

// Builds one bare object with a fixed name under the given parent. Player::hitEffects counts
// children by that same name, so the two strings must agree.
struct EffectTemplate : ObjectTemplate {
    const std::string& name() const override { return name_; }
    SceneObject& build(World& world, SceneObject* parent) const override {
        return world.createObject(name_, parent);
    }
    std::string name_ = "HitEffect";
};

// A player with its screens, effects and one weapon, in a world whose store had
// its first run. Started by the first step.
struct Player {
    explicit Player(GameWorld& g) : g(g) {
        g.makeProducts();
        // The two weapons differ in power and model, so the player's numbers tell which one was
        // equipped.
        pistol.weaponpower = 4;
        pistol.weaponspeed = 0.25f;
        pistol.weaponrange = 30;
        pistol.weaponmodel = 2;
        rifle.weaponpower = 9;
        rifle.weaponmodel = 1;
        object = &g.make("Player");
        object->setTag("Player");
        torso = &g.make("Torso", object).addComponent<Animator>();
        manager = &object->addComponent<PlayerManager>();
        manager->rbtorso = torso;
        // The manager's references point at guns and a template held in this struct, so the Player
        // must outlive any further step of the world.
        manager->gunlist = {AssetRef<Gun>(&pistol), AssetRef<Gun>(&rifle)};
        manager->hiteffect = TemplateRef{&hit};
        manager->hpbar = &g.make("HpBar").addComponent<Image>();
        // The effects and the blur start hidden, so finding one active later proves that the
        // manager showed it.
        manager->hppickeffect = &inactive("HealthEffect");
        manager->pickupeffect = &inactive("PickupEffect");
        manager->blur = &inactive("Blur");
        manager->defeatscreen = defeat = &test::makeScreen(g.world, "Defeat");
    }
    SceneObject& inactive(const std::string& name) {
        SceneObject& o = g.make(name);
        o.setActive(false);
        return o;
    }
    SceneObject& pickup(const std::string& tag) {
        SceneObject& o = g.make(tag);
        o.setTag(tag);
        return o;
    }
    int hitEffects() const {
        int n = 0;
        // The comparison gives 0 or 1, so the sum is the number of matching children.
        for (int i = 0; i < object->childCount(); ++i) n += object->child(i).name() == "HitEffect";
        return n;
    }
    float bar() const { return manager->hpbar->fillAmount(); }

    GameWorld& g;
    Gun pistol, rifle;
    EffectTemplate hit;
    SceneObject* object;
    Animator* torso;
    PlayerManager* manager;
    SceneObject* defeat;
};

TEST(PlayerManager, StartTakesStatsFromTheFirstRunValuesAndEquipsTheWeapon) {
    GameWorld g;
    Player p(g);
    // These values are wrong on purpose. The first step starts the manager, which must overwrite
    // them all instead of adding to them.
    p.manager->immune = true;
    p.manager->AttackSpeed = 9;
    p.manager->Damagedeal = 50;
    // Currency is static and outlives a world, so without the reset at start one run would carry
    // its amount into the next.
    PlayerManager::currency = 500;
    g.step();
    PlayerManager& m = *p.manager;
    EXPECT_FLOAT_EQ(m.MaxHP, 103.6f);
    EXPECT_FLOAT_EQ(m.CurrentHp, 103.6f);
    // 1.2 comes from the stats and 4 from the pistol; the 50 set above is gone.
    EXPECT_FLOAT_EQ(m.Damagedeal, 1.2f + 4);
    EXPECT_FLOAT_EQ(m.AttackSpeed, 0.25f);
    EXPECT_FLOAT_EQ(m.AttackRange, 30);
    EXPECT_EQ(m.weaponmodels, 2);
    EXPECT_FALSE(m.immune);
    EXPECT_EQ(PlayerManager::currency, 0);
    EXPECT_FLOAT_EQ(p.bar(), 1.0f) << "the bar is not refreshed at start";
}

TEST(PlayerManager, StartUsesStatOneAndTheSceneStartingWeapon) {
    GameWorld g;
    Player p(g);
    // Level 4 times 1.5 gives 6. Damage is then 6 plus the rifle's 9, and health fits 100 + 3 * 6
    // = 118, just as 1.2 fits the 103.6 of a first run.
    g.store.setInt("statlevel1", 4);
    g.store.setFloat("statmodif1", 1.5f);
    // Set only to show that the second stat plays no part: if it were read, the figures below
    // would change.
    g.store.setInt("statlevel2", 10);
    p.manager->currentlyEquiped = 1;
    g.step();
    EXPECT_FLOAT_EQ(p.manager->MaxHP, 118);
    EXPECT_FLOAT_EQ(p.manager->Damagedeal, 6 + 9);
    EXPECT_EQ(p.manager->weaponmodels, 1);
}

TEST(PlayerManager, StartFetchesTheRigidBody) {
    GameWorld g;
    Player p(g);
    // Added after the manager but before the first step, so the reference can only have been
    // fetched at start.
    auto& body = p.object->addComponent<Rigidbody>();
    g.step();
    EXPECT_EQ(p.manager->rigidbody.get(), &body);
}

TEST(PlayerManager, SmallHitsLandExactlyButStillDrawANumber) {
    for (int damage : {0, 1, 5}) {
        GameWorld g;
        Player p(g);
        g.step();
        // The scripted number differs from the damage, so an exact hit shows that the draw is not
        // applied, and the empty script shows that it was still made. Small and large hits thus
        // use up the same amount of random numbers.
        g.world.random().script({damage + 2});
        p.manager->damager(damage);
        SCOPED_TRACE(damage);
        EXPECT_FLOAT_EQ(p.manager->CurrentHp, 103.6f - static_cast<float>(damage));
        EXPECT_TRUE(g.world.random().scriptEmpty());
    }
}

TEST(PlayerManager, LargerHitsSpreadFromThreeBelowToTwoAbove) {
    for (int damage : {6, 10, 40}) {
        GameWorld g;
        Player p(g);
        g.step();
        int least = damage, most = damage;
        for (int i = 0; i < 300; ++i) {
            // Refilled before each hit so that the player never dies. At a million a float still
            // holds whole numbers exactly, so the difference is the damage taken.
            p.manager->CurrentHp = 1e6f;
            p.manager->damager(damage);
            int taken = static_cast<int>(1e6f - p.manager->CurrentHp);
            least = std::min(least, taken);
            // The result can take six whole values, from three below to two above, so 300 hits
            // leave practically no chance of missing either end.
            most = std::max(most, taken);
            // Two frames are 0.25 s, longer than the 0.2 s of protection. Without the wait the
            // next hit would be ignored and count as 0.
            g.step(2, kFrame);
        }
        SCOPED_TRACE(damage);
        EXPECT_EQ(least, damage - 3);
        EXPECT_EQ(most, damage + 2);
    }
}

TEST(PlayerManager, AHitProtectsForAFifthOfASecond) {
    GameWorld g;
    Player p(g);
    g.step();
    p.manager->damager(5);
    EXPECT_TRUE(p.manager->immune) << "the protection is up when damager returns";
    // Left in the script as a tripwire: it would be used up if the ignored hit drew a number.
    g.world.random().script({4});
    p.manager->damager(5);
    EXPECT_FALSE(g.world.random().scriptEmpty()) << "an ignored hit draws nothing";
    // At 0.125 s the protection still holds and the next hit is lost; one more frame makes 0.25 s
    // and it has ended.
    g.step(1, kFrame);
    p.manager->damager(5);
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, 103.6f - 5);
    g.step(1, kFrame);
    EXPECT_FALSE(p.manager->immune);
    // This accepted hit uses up the scripted 4 but still takes exactly 5, as small hits ignore the
    // draw.
    p.manager->damager(5);
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, 103.6f - 10);
    EXPECT_EQ(p.hitEffects(), 2) << "one hit effect per accepted hit, under the player";
}

TEST(PlayerManager, HealthBarFollowsAndStaysWithinItsRange) {
    GameWorld g;
    Player p(g);
    g.step();
    p.manager->damager(5);
    EXPECT_FLOAT_EQ(p.bar(), (103.6f - 5) / 103.6f);
    // Lets the protection from the first hit run out, otherwise the deadly one would be ignored.
    g.step(2, kFrame);
    p.manager->CurrentHp = 2;
    p.manager->damager(5);
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, -3) << "health may go below zero";
    // -3 out of 103.6 would be a negative fill, so the bar stops at 0 while the health itself does
    // not.
    EXPECT_EQ(p.bar(), 0.0f);
    EXPECT_TRUE(p.torso->getBool("Death"));
}

// One row: the health before the pick-up, the maximum, the health expected after it, and whether
// the pick-up is used up.
struct HealCase {
    float health;
    float maxHealth;
    float after;
    bool taken;
};

class HealthPickup : public ::testing::TestWithParam<HealCase> {};

TEST_P(HealthPickup, UsesAbsoluteThresholds) {
    const HealCase c = GetParam();
    GameWorld g;
    Player p(g);
    g.step();
    // Set after the first step, because the start computes both values and would overwrite them.
    p.manager->MaxHP = c.maxHealth;
    p.manager->CurrentHp = c.health;
    Ref<SceneObject> pickup = &p.pickup("healthUp");
    p.manager->touched(*pickup);
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, c.after);
    EXPECT_EQ(p.manager->hppickeffect->activeSelf(), c.taken);
    if (c.taken) {
        EXPECT_FLOAT_EQ(p.bar(), c.after / c.maxHealth);
    }
    // Three frames are 0.375 s, before the removal at half a second; two more reach 0.625 s. A
    // pick-up that was not taken is still there then.
    g.step(3, kFrame);
    EXPECT_TRUE(pickup) << "removal waits half a second";
    g.step(2, kFrame);
    EXPECT_EQ(static_cast<bool>(pickup), !c.taken);
}

// At 50 and 80 the pick-up adds 20, while 85 and 99.5 fill up to the maximum. From 100 on it is
// refused even if the maximum is higher, as with 100 of 120, so the limits are fixed health values
// and not shares of the maximum.
INSTANTIATE_TEST_SUITE_P(Thresholds, HealthPickup,
                         ::testing::Values(HealCase{50, 103.6f, 70, true}, HealCase{80, 150, 100, true},
                                           HealCase{85, 110, 110, true}, HealCase{99.5f, 120, 120, true},
                                           HealCase{100, 120, 100, false}, HealCase{105, 150, 105, false}));

TEST(PlayerManager, CurrencyPickupAddsSeventyToNinetyNine) {
    GameWorld g;
    Player p(g);
    g.step();
    // The start values lie outside the possible range on either side, so the first pick-up
    // replaces both.
    int least = 1000, most = 0;
    for (int i = 0; i < 400; ++i) {
        int before = PlayerManager::currency;
        // No step runs inside the loop, so the 400 objects pile up and are all removed by the
        // steps at the end.
        p.manager->touched(p.pickup("currency"));
        least = std::min(least, PlayerManager::currency - before);
        most = std::max(most, PlayerManager::currency - before);
    }
    EXPECT_EQ(least, 70);
    EXPECT_EQ(most, 99);
    EXPECT_TRUE(p.manager->pickupeffect->activeSelf());
    EXPECT_EQ(Products::IntergalacticCurrency, 0) << "collected currency is paid out only at the end";
    g.step(5, kFrame);
    EXPECT_EQ(g.world.findWithTag("currency"), nullptr);
}

// The count and its capacity are pointers to the static Products fields, so one test body can
// serve both kinds of ammunition; key is the name the count is saved under.
struct AmmoCase {
    const char* tag;
    int* count;
    int* max;
    const char* key;
};

TEST(PlayerManager, AmmunitionPickupsFillUpToTheCapacityAndSave) {
    for (AmmoCase c : {AmmoCase{"sniperAmmo", &Products::SniperAmmo, &Products::SniperAmmomax, "sm"},
                       AmmoCase{"grenadeAmmo", &Products::GrenadeAmmo, &Products::GrenadeAmmomax, "gm"}}) {
        GameWorld g;
        Player p(g);
        g.step();
        SCOPED_TRACE(c.tag);
        *c.count = *c.max - 1;
        // With one round missing, the pick-up fills the count to the capacity and no further.
        Ref<SceneObject> first = &p.pickup(c.tag);
        p.manager->touched(*first);
        EXPECT_EQ(*c.count, *c.max);
        EXPECT_EQ(g.store.getInt(c.key), *c.max);
        // A clean store means that the new count was written out at once, not merely set.
        EXPECT_FALSE(g.store.dirty());

        Ref<SceneObject> second = &p.pickup(c.tag);
        // Hidden again, since the first pick-up left it showing and the check below would pass
        // without a second effect.
        p.manager->pickupeffect->setActive(false);
        p.manager->touched(*second);
        EXPECT_EQ(*c.count, *c.max);
        EXPECT_TRUE(p.manager->pickupeffect->activeSelf()) << "the effect shows even when full";
        g.step(5, kFrame);
        EXPECT_FALSE(first);
        EXPECT_TRUE(second) << "a full player leaves the pick-up for later";
    }
}

TEST(PlayerManager, DeathHazardAtFullHealthPaysTheDefeat) {
    GameWorld g;
    Player p(g);
    g.step();
    // Set after the first step, which puts the collected currency back to 0.
    PlayerManager::currency = 250;
    Products::IntergalacticCurrency = 1000;
    p.manager->touched(p.pickup("death"));
    EXPECT_TRUE(p.torso->getBool("Death"));
    EXPECT_TRUE(p.manager->blur->activeSelf());
    EXPECT_TRUE(p.defeat->activeSelf());
    // The defeat pays 100 plus the 250 collected. The screen shows this payout, while the saved
    // balance is 1000 + 350.
    EXPECT_EQ(test::screenText(*p.defeat), "350");
    EXPECT_EQ(Products::IntergalacticCurrency, 1350);
    EXPECT_EQ(g.store.getInt("ic"), 1350);
    EXPECT_FALSE(g.store.dirty());
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, 103.6f) << "the hazard kills whatever the health";
}

TEST(PlayerManager, TheDefeatIsPaidOncePerLife) {
    GameWorld g;
    Player p(g);
    g.step();
    // 3 - 5 = -2 kills the player. Nothing was collected, so the payout is the bare 100.
    p.manager->CurrentHp = 3;
    p.manager->damager(5);
    EXPECT_EQ(Products::IntergalacticCurrency, 100);
    g.step(2, kFrame);
    p.manager->damager(5);
    // Both ways to die are tried on a dead player, a further hit and the hazard, because each
    // could pay again by itself.
    p.manager->touched(p.pickup("death"));
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, -7) << "later hits still cost health";
    EXPECT_EQ(Products::IntergalacticCurrency, 100);
    EXPECT_EQ(test::screenText(*p.defeat), "100");
}

// The trace tells the figures a reviewer follows: what a hit took and left, what a
// pick-up gave, and one death and defeat per life however many hits follow.
TEST(PlayerManager, TracesHitsPickupsAndOneDeathPerLife) {
    GameWorld g;
    Player p(g);
    g.step();
    // Read after the first step, as the start resets the currency and would spoil the difference.
    int before = PlayerManager::currency;
    p.manager->touched(p.pickup("currency"));
    // Fixes the health so that the traced figures are known: 3 - 5 = -2, then -7.
    p.manager->CurrentHp = 3;
    p.manager->damager(5);
    g.step(2, kFrame);
    p.manager->damager(5);
    // Collects the trace lines of one event and parses them as JSON, so that they can be counted
    // and their fields compared.
    auto only = [&](const char* event) {
        std::vector<nlohmann::json> out;
        for (const std::string& line : g.traced(event)) out.push_back(nlohmann::json::parse(line));
        return out;
    };
    auto pickups = only("pickup");
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0]["kind"], "currency");
    EXPECT_EQ(pickups[0]["amount"], PlayerManager::currency - before);
    auto hits = only("damage");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]["path"], "Player");
    // The amount of 5 is exact because hits this small are not spread by the random draw.
    EXPECT_EQ(hits[0]["amount"], 5);
    EXPECT_EQ(hits[0]["health"], -2);
    EXPECT_EQ(hits[1]["health"], -7);
    ASSERT_EQ(only("death").size(), 1u);
    ASSERT_EQ(only("defeat").size(), 1u);
    // The currency picked up before death is part of the earnings, on top of the fixed 100.
    EXPECT_EQ(only("defeat")[0]["earned"], 100 + PlayerManager::currency);
}

TEST(PlayerManager, DeathReportsWhileSignedIn) {
    GameWorld g;
    // Signing in comes before the death, so the achievement calls follow the authentication in the
    // expected list.
    g.signIn();
    Player p(g);
    g.step();
    p.manager->touched(p.pickup("death"));
    EXPECT_THAT(g.serviceCalls(),
                ElementsAre("authenticate  true", "progress CgkIduskmere_its_ok 100.0",
                            "increment CgkIduskmere_get_better_in_game 1", "increment CgkIduskmere_star_roller 1"));
    EXPECT_DOUBLE_EQ(g.records().achievementProgress("CgkIduskmere_its_ok"), 100.0);
}

TEST(PlayerManager, NotSignedInDeathStillShowsAndPays) {
    // Here the sign-in is refused. The attempt is recorded, but no achievement call may follow it.
    GameWorld g(false);
    g.signIn();
    Player p(g);
    g.step();
    p.manager->touched(p.pickup("death"));
    EXPECT_THAT(g.serviceCalls(), ElementsAre("authenticate  true"));
    EXPECT_TRUE(p.defeat->activeSelf());
    EXPECT_EQ(g.store.getInt("ic"), 100);
}

TEST(PlayerManager, OtherTagsDoNothing) {
    GameWorld g;
    Player p(g);
    g.step();
    // Tags match exactly, so "Death" with a capital is not the hazard "death". "Healthpick" and
    // "mine" belong to the older controller and mean nothing here.
    for (const char* tag : {"Death", "enemy", "Healthpick", "mine", "Untagged"}) p.manager->touched(p.pickup(tag));
    EXPECT_FLOAT_EQ(p.manager->CurrentHp, 103.6f);
    EXPECT_FALSE(p.defeat->activeSelf());
    EXPECT_EQ(PlayerManager::currency, 0);
}

TEST(PlayerManager, FallingOntoAHazardKillsThroughTheContact) {
    GameWorld g;
    Player p(g);
    // Starts above the hazard, whose top is at 0.5, so the contact comes from falling. The test
    // never calls touched itself.
    p.object->transform().setPosition({0, 2, 0});
    p.object->addComponent<BoxCollider>();
    p.object->addComponent<Rigidbody>().setFreezeRotation(true);
    SceneObject& hazard = p.pickup("death");
    hazard.addComponent<BoxCollider>().setSize({4, 1, 4});
    g.run(2);
    EXPECT_TRUE(p.defeat->activeSelf());
    // The player goes on resting on the hazard after landing, yet only one payout of 100 is saved.
    EXPECT_EQ(g.store.getInt("ic"), 100);
}

}  // namespace
}  // namespace dm
