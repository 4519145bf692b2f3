// Products: the first-run values of a fresh store, the surviving instance, the
// counters' load and save.
#include "state/products.hpp"

#include "platform/store/pref_store.hpp"
#include "state/game_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <variant>

namespace dm {
namespace {

using test::GameWorld;
using Value = std::variant<int, float>;

// Every key a first run writes, with its value.
std::map<std::string, Value> firstRunValues() {
    // The variant holds either an int or a float, and two variants are equal only when they hold
    // the same type, so an int 1 and a float 1.0 under one key count as different.
    std::map<std::string, Value> v = {{"ft", 1},    {"ic", 0},    {"gm", 5},   {"sm", 5},
                                      {"gmmax", 10}, {"smmax", 10}, {"mute", 0}, {"currentlevel", 1}};
    // Numbers 0 to 25 are items with an amount of 1500 and level 0. Numbers 26 to 55 are levels
    // with an amount of 0, where Level holds the level number: n = 26 gives 1 and n = 55 gives 30.
    for (int n = 0; n <= 55; ++n) {
        bool level = n >= 26;
        v["Amount" + std::to_string(n)] = level ? 0 : 1500;
        v["Level" + std::to_string(n)] = level ? n - 25 : 0;
        v["Bought" + std::to_string(n)] = 0;
    }
    // These five items start out bought and at level 1. This has to follow the loop above, which
    // sets the same keys to 0.
    for (int n : {0, 3, 7, 10, 14}) v["Bought" + std::to_string(n)] = v["Level" + std::to_string(n)] = 1;
    // Key 26 stands for level 1, the one level open from the start.
    v["Bought26"] = 1;
    for (int k = 1; k <= 4; ++k) {
        v["statlevel" + std::to_string(k)] = 1;
        v["statmodif" + std::to_string(k)] = 1.2f;
    }
    return v;
}

// Copies the store into a map sorted by key, so a comparison does not depend on the order in which
// the store lists its entries.
std::map<std::string, Value> contents(const PrefStore& store) {
    std::map<std::string, Value> out;
    for (const auto& e : store.entries()) out[e.key] = e.isFloat ? Value{e.floatValue} : Value{e.intValue};
    return out;
}

TEST(Products, FreshStoreGetsExactlyTheFirstRunValues) {
    GameWorld g;
    Products& p = g.makeProducts();
    EXPECT_EQ(contents(g.store), firstRunValues());
    // Counts 8 single keys, 4 stats with 2 keys each and 56 numbers with 3 keys each, 184 in all.
    // The sum is written out apart from the helper, so a key dropped from the helper's list shows
    // up here too.
    EXPECT_EQ(contents(g.store).size(), 8u + 8u + 56u * 3u);
    EXPECT_FALSE(g.store.hasKey("curlvl"));
    EXPECT_TRUE(g.store.dirty()) << "the first run is written to memory only";

    EXPECT_EQ(Products::instance.get(), &p);
    EXPECT_TRUE(p.object().survivesSceneLoads());
    EXPECT_EQ(Products::FirstTime, 1);
    EXPECT_EQ(Products::IntergalacticCurrency, 0);
    EXPECT_EQ(Products::GrenadeAmmo, 5);
    EXPECT_EQ(Products::SniperAmmo, 5);
    // The capacity is worked out as 10 + 1 x 1, the whole part of 1.2 being 1. The stored gmmax
    // and smmax stay at 10.
    EXPECT_EQ(Products::GrenadeAmmomax, 11);
    EXPECT_EQ(Products::SniperAmmomax, 11);
}

TEST(Products, SecondInstanceRemovesItselfAndReloadsTheCounters) {
    GameWorld g;
    Products& first = g.makeProducts();
    g.step();
    // Only the store changes here. The statics keep the first run's 0 and 5 until another Products
    // component loads them.
    g.store.setInt("ic", 2500);
    g.store.setInt("sm", 2);
    auto before = contents(g.store);

    SceneObject& other = g.make("Menu products");
    // The counters are already reloaded when addComponent returns; only the removal waits for the
    // step below.
    other.addComponent<Products>();
    EXPECT_EQ(Products::instance.get(), &first);
    EXPECT_EQ(Products::IntergalacticCurrency, 2500);
    EXPECT_EQ(Products::SniperAmmo, 2);
    EXPECT_EQ(contents(g.store), before) << "a duplicate writes nothing";
    EXPECT_FALSE(other.survivesSceneLoads());
    g.step();
    EXPECT_EQ(other.getComponent<Products>(), nullptr) << "the component goes at the end of the frame";
    EXPECT_EQ(other.removalPending(), false) << "its object stays";
    EXPECT_NE(first.object().getComponent<Products>(), nullptr);
}

TEST(Products, InstanceSurvivesSceneLoads) {
    GameWorld g;
    Products& p = g.makeProducts();
    g.world.loadScene(1);
    g.step();
    EXPECT_EQ(g.world.activeScene(), 1);
    EXPECT_EQ(Products::instance.get(), &p);
}

TEST(Products, StoreThatLostTheFirstRunFlagIsWrittenFreshAgain) {
    GameWorld g;
    // The "ft" key is not set, so the store counts as never used and these four values are
    // overwritten: Bought30 goes back to 0 and statlevel1 to 1.
    g.store.setInt("ic", 9000);
    g.store.setInt("Amount26", 3);
    g.store.setInt("Bought30", 1);
    g.store.setInt("statlevel1", 7);
    g.makeProducts();
    EXPECT_EQ(contents(g.store), firstRunValues());
    EXPECT_EQ(Products::IntergalacticCurrency, 0);
}

TEST(Products, SavedProgressIsLoadedAndLeftAlone) {
    GameWorld g;
    g.makeProducts();
    g.store.setInt("ic", 1234);
    g.store.setInt("gm", 3);
    g.store.setInt("Amount26", 2);
    auto saved = contents(g.store);
    // The counters were still at 0 and 5 before this reset, so the 1234 and 3 expected below can
    // only come from the store.
    Products::resetStatics();
    g.makeProducts();
    EXPECT_EQ(contents(g.store), saved);
    EXPECT_EQ(Products::IntergalacticCurrency, 1234);
    EXPECT_EQ(Products::GrenadeAmmo, 3);
}

// Capacities: base 10 + level x the whole part of the multiplier; stat 3 for the
// sniper rifle, stat 4 for the grenade launcher.
struct CapacityCase {
    int sniperLevel;
    float sniperMultiplier;
    int grenadeLevel;
    float grenadeMultiplier;
    int sniperMax;
    int grenadeMax;
};

class ProductsCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(ProductsCapacity, CountsOnlyTheWholePartOfTheMultiplier) {
    const CapacityCase c = GetParam();
    GameWorld g;
    g.makeProducts();
    g.store.setInt("statlevel3", c.sniperLevel);
    g.store.setFloat("statmodif3", c.sniperMultiplier);
    g.store.setInt("statlevel4", c.grenadeLevel);
    g.store.setFloat("statmodif4", c.grenadeMultiplier);
    // A direct load on the existing instance works the capacities out again from the four stats
    // just stored.
    Products::instance->load();
    EXPECT_EQ(Products::SniperAmmomax, c.sniperMax);
    EXPECT_EQ(Products::GrenadeAmmomax, c.grenadeMax);
}

// The multiplier is cut to its whole part before it is multiplied: 4 x 1.9 counts as 4 x 1 and
// gives 14, and 7 x 2.5 counts as 7 x 2 and gives 24. A multiplier below 1 or a level of 0 leaves
// the base of 10.
INSTANTIATE_TEST_SUITE_P(Upgrades, ProductsCapacity,
                         ::testing::Values(CapacityCase{1, 1.2f, 1, 1.2f, 11, 11},
                                           CapacityCase{4, 1.9f, 2, 1.2f, 14, 12},
                                           CapacityCase{10, 1.2f, 7, 2.5f, 20, 24},
                                           CapacityCase{5, 0.9f, 3, 0.0f, 10, 10},
                                           CapacityCase{0, 1.2f, 10, 1.99f, 10, 20}));

TEST(Products, CapacitiesFollowUpgradesOnlyAtTheNextCreation) {
    GameWorld g;
    g.makeProducts();
    g.store.setInt("statlevel3", 5);
    EXPECT_EQ(Products::SniperAmmomax, 11);
    // This is a duplicate, yet it refreshes the shared capacity before it goes: 10 + 5 x 1 = 15.
    g.make("Again").addComponent<Products>();
    EXPECT_EQ(Products::SniperAmmomax, 15);
}

TEST(Products, SaveWritesTheThreeCountersAndFlushes) {
    GameWorld g;
    g.makeProducts();
    Products::IntergalacticCurrency = 4321;
    Products::GrenadeAmmo = 0;
    Products::SniperAmmo = 9;
    // This value lives in memory only; the last check shows that save leaves the stored 10 as it
    // was.
    Products::GrenadeAmmomax = 77;
    Products::instance->save();
    EXPECT_FALSE(g.store.dirty());
    EXPECT_EQ(g.store.getInt("ic"), 4321);
    EXPECT_EQ(g.store.getInt("gm"), 0);
    EXPECT_EQ(g.store.getInt("sm"), 9);
    EXPECT_EQ(g.store.getInt("gmmax"), 10) << "capacities are never written back";
}

TEST(Products, SavingWithNoProductsEverCreatedWritesTheCountersAnyway) {
    GameWorld g;
    Products::IntergalacticCurrency = 500;
    Products::SniperAmmo = 1;
    // Called on the class with the world passed in, because there is no instance to call it on.
    // GrenadeAmmo is not set here, so for "gm" only the presence of the key is checked.
    Products::saveCounters(g.world);
    EXPECT_FALSE(g.store.dirty());
    EXPECT_EQ(g.store.getInt("ic"), 500);
    EXPECT_EQ(g.store.getInt("sm"), 1);
    EXPECT_TRUE(g.store.hasKey("gm"));
}

}  // namespace
}  // namespace dm
