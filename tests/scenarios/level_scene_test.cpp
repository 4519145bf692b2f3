// The shipped level scene: every level switches on through "curlvl", puts the
// player at its start, and can be walked to its exit and won.
#include "support/content_world.hpp"

#include "enemies/enemy.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

namespace dm::test {
namespace {

constexpr int kLevelScene = 2;

struct LevelRun : ContentWorld {
    explicit LevelRun(int level) {
        store.setInt("curlvl", level);
        load(kLevelScene);
        step(2);
    }
    SceneObject& player() { return *world->findWithTag("Player"); }
    SceneObject& level(int n) { return *find("Levels/Level" + std::to_string(n)); }
};

TEST(LevelScene, EveryLevelSwitchesOnAloneAndPlacesThePlayerAtItsStart) {
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        LevelRun run(n);
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(run.level(k).activeSelf(), k == n) << k;
        Vec3 start = run.find("Levels/Level" + std::to_string(n) + "/Start")->transform().position();
        Vec3 at = run.player().transform().position();
        EXPECT_NEAR(at.x, start.x, 0.5f);
        EXPECT_NEAR(at.z, start.z, 0.5f);
        EXPECT_FALSE(run.logged("names none")) << "curlvl " << n;
    }
}

TEST(ArenaScene, StartsThePlayerInTheMiddleAndSendsTheFirstWave) {
    ContentWorld run;
    run.load(5);
    run.step(2);
    SceneObject* player = run.world->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    Vec3 start = run.find("StartPoint")->transform().position();
    EXPECT_NEAR(player->transform().position().x, start.x, 0.5f);
    EXPECT_NEAR(player->transform().position().z, start.z, 0.5f);
    EXPECT_TRUE(run.world->findAllWithTag("enemy").empty());
    run.run(3.2);
    EXPECT_EQ(run.world->findAllWithTag("enemy").size(), 3u) << "three enemies a wave";
    EXPECT_EQ(run.find("Viewer/Hud/WaveCounter")->getComponent<Text>()->text, "1");
}

// A killed wave enemy takes its wrapper with it: an endless arena gathers nothing.
TEST(ArenaScene, AKilledWaveEnemyLeavesNothingBehind) {
    ContentWorld run;
    run.load(5);
    run.run(3.2);
    std::vector<SceneObject*> wave = run.world->findAllWithTag("enemy");
    ASSERT_FALSE(wave.empty());
    Ref<SceneObject> wrapper = wave.front()->parent();
    ASSERT_TRUE(wrapper) << "the spawner's enemies come wrapped";
    wave.front()->getComponent<Enemy>()->TakeDamage(1e6f);
    run.run(1);
    EXPECT_FALSE(wrapper) << "the wrapper went with its enemy";
}

// Falling out of the playing area ends in the kill volume below, not in a fall
// for ever with nothing to press.
TEST(ArenaScene, APlayerWhoFallsOutDiesBelow) {
    ContentWorld run;
    run.load(5);
    run.step(2);
    run.world->findWithTag("Player")->transform().setPosition({29, 2, 29});  // past the east and north walls
    run.run(3);
    EXPECT_TRUE(run.find("Viewer/Hud/Defeat")->activeSelf());
}

// The arena's enemies come for the player from wherever they spawn: one who stands
// still at the start is hurt before the first wave is over.
TEST(ArenaScene, AnIdlePlayerIsHurtInTheFirstWave) {
    for (std::uint64_t seed : {0, 1, 2}) {
        SCOPED_TRACE(seed);
        ContentWorld run;
        run.world->random().seed(seed);
        run.load(5);
        run.run(30);
        auto* player = run.world->findWithTag("Player")->getComponent<PlayerManager>();
        EXPECT_LT(player->CurrentHp, player->MaxHP);
        EXPECT_EQ(run.find("Viewer/Hud/WaveCounter")->getComponent<Text>()->text, "1") << "still the first wave";
    }
}

// A run may start in the arena: the save is loaded first all the same, and only the
// defeat's pay changes it; a fresh store gets the first-run values there too.
TEST(ArenaScene, StartedDirectlyItKeepsTheSaveAndPaysTheDefeatOnTop) {
    struct Case {
        bool fresh;
        int ic, gm, sm;  // after one death
    };
    for (const Case& c : {Case{false, 600, 6, 4}, Case{true, 100, 5, 5}}) {
        SCOPED_TRACE(c.fresh ? "fresh store" : "saved at 500/6/4");
        ContentWorld run;
        if (!c.fresh) {
            run.store.setInt("ft", 1);
            run.store.setInt("ic", 500);
            run.store.setInt("gm", 6);
            run.store.setInt("sm", 4);
        }
        run.load(5);
        run.step(2);
        EXPECT_EQ(Products::SniperAmmo, c.fresh ? 5 : 4) << "the special weapons have their shots";
        run.world->findWithTag("Player")->transform().setPosition({0, -18, 0});  // just above the kill volume
        run.run(1.5);
        ASSERT_TRUE(run.find("Viewer/Hud/Defeat")->activeSelf());
        EXPECT_EQ(run.store.getInt("ic"), c.ic);
        EXPECT_EQ(run.store.getInt("gm"), c.gm);
        EXPECT_EQ(run.store.getInt("sm"), c.sm);
        EXPECT_EQ(run.store.getInt("ft"), 1);
        if (c.fresh) {
            EXPECT_EQ(run.store.getInt("Bought26"), 1) << "level 1 is open on a first run";
        }
    }
}

}  // namespace
}  // namespace dm::test
