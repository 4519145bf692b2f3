// The road of a level, played on the fixture content: the launch scene's first
// run and sign-in, the menu's level buttons, the level start, the exit's reward,
// the freeze and the return to the menu; a death's payout; the ending after the
// last level; the arena's start placement.
#include "game/game_registry.hpp"
#include "platform/render/material.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "state/game_world.hpp"
#include "state/level_managar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

using ::testing::Contains;

// Loads the level_road fixture into a registry that already knows the platform's and the game's
// components. The registry is declared first, so it outlives the content built on it.
struct FixtureContent {
    FixtureContent() {
        registerPlatformComponents(registry);
        registerGameComponents(registry);
        content = std::make_unique<Content>(registry);
        content->loadDirectory(std::string(DUSKMERE_SOURCE_DIR) + "/tests/fixtures/level_road");
    }
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
};

// The base order matters: FixtureContent is built first because TestWorld needs its settings, and
// destroyed last because the world holds a plain pointer to the content as its scene source. The
// class-wide counters are reset on both sides, so no run sees another's.
struct Road : FixtureContent, test::TestWorld {
    Road() : TestWorld(content->settings()) {
        test::resetGameStatics();
        world.setSceneSource(content.get());
        GPGSIds::load(world.settings());
    }
    ~Road() { test::resetGameStatics(); }

    // Throws with the path, so a misspelt or missing object ends the test with a readable message
    // instead of a null dereference. Use findByPath where absence is the expected result.
    SceneObject& at(const std::string& path) {
        SceneObject* o = world.findByPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Button& button(int level) { return *at("Canvas/Levels/Level" + std::to_string(level)).getComponent<Button>(); }
    std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }
    // A load happens at the end of a frame; the new scene starts in the next one.
    void load(int scene) {
        world.loadScene(scene);
        step(2);
    }
    // Launch, then the menu (the logo screens that lead there are not part of this road).
    void toMenu() {
        world.loadSceneNow(0);
        step();
        load(1);
    }
    // Presses the menu button and waits out the load, so the menu must be the active scene and the
    // level unlocked. ASSERT_EQ returns from this helper only; the calling test carries on after a
    // failure.
    void play(int level) {
        button(level).press();
        step(2);
        ASSERT_EQ(world.activeScene(), 2);
    }
};

TEST(LevelRoad, FromLaunchThroughALevelAndBackToTheMenu) {
    Road r;
    r.world.loadSceneNow(0);
    r.step();
    EXPECT_EQ(r.store.getInt("ft"), 1);
    EXPECT_THAT(r.logLines, Contains("(Duskmere) Signed in!"));
    r.load(1);
    EXPECT_TRUE(r.button(1).interactable);
    EXPECT_FALSE(r.button(2).interactable);
    EXPECT_TRUE(r.at("Canvas/Levels/Level2/Lock").activeSelf());

    r.play(1);
    EXPECT_EQ(r.store.getInt("curlvl"), 1);
    EXPECT_TRUE(r.at("Levels/Level1").activeSelf());
    EXPECT_FALSE(r.at("Levels/Level3").activeSelf());
    auto* glow = r.content->asset<Material>("Glow");
    Color c = glow->getColor(Material::kEmissionColor);
    // The same function gives both colours, so they can be compared exactly; 1.5 is the fixture's
    // intensity.
    EXPECT_EQ(c, LevelManagar::bandColor(1, 1.5f));
    Vec3 placed = r.at("Player").transform().position();
    EXPECT_EQ(placed.x, 100) << "placed at the level's start";
    EXPECT_NEAR(placed.y, 3, 0.05) << "and falling from there since";

    r.run(1.5);
    EXPECT_TRUE(r.at("Hud/Victory").activeSelf());
    EXPECT_TRUE(r.at("Hud/Victory/Stars/Star3").activeSelf());
    EXPECT_EQ(r.text("Hud/Victory/Reward/Amount"), "700");
    r.run(3);
    EXPECT_EQ(r.world.activeScene(), 1);
    EXPECT_EQ(r.world.time().timeScale(), 1.0f);
    // Level n is stored under number n + 25: level 1's three stars go to Amount26, and Bought27
    // opens level 2. The store must also be saved by now, hence the check that it is not dirty.
    EXPECT_EQ(r.store.getInt("ic"), 700);
    EXPECT_EQ(r.store.getInt("Amount26"), 3);
    EXPECT_EQ(r.store.getInt("Bought27"), 1);
    EXPECT_FALSE(r.store.dirty());
    EXPECT_TRUE(r.button(2).interactable);
    EXPECT_TRUE(r.at("Canvas/Levels/Level1/Plate/Star3").activeSelf());
    EXPECT_EQ(r.text("Canvas/Levels/Level2/Plate/Number"), "2");
}

TEST(LevelRoad, DyingPaysTheCollectedCurrencyAndAHundred) {
    Road r;
    r.toMenu();
    // Opens level 2 by hand. The menu is loaded again afterwards because its buttons read the
    // store when they start. The balance of 50 shows that the payout is added, not written over
    // it.
    r.store.setInt("Bought27", 1);
    r.store.setInt("ic", 50);
    r.load(1);
    r.play(2);
    r.run(3);
    ASSERT_TRUE(r.at("Hud/Defeat").activeSelf());
    EXPECT_TRUE(r.at("Hud/Blur").activeSelf());
    int earned = std::stoi(r.text("Hud/Defeat/Earned/Amount"));
    // The coin's 70 to 99 plus the fixed 100 for a death gives 170 to 199.
    EXPECT_GE(earned, 170) << "the coin on the way down pays 70 to 99";
    EXPECT_LE(earned, 199);
    EXPECT_EQ(r.store.getInt("ic"), 50 + earned);
    EXPECT_EQ(r.store.getInt("gm"), 5) << "the level's own Products reloaded the counters";
    // The collected coin is gone from the scene; at() would throw here.
    EXPECT_EQ(r.world.findByPath("Levels/Level2/Coin"), nullptr);
    EXPECT_EQ(r.world.activeScene(), 2) << "the defeat screen stays up";
}

TEST(LevelRoad, TheLastLevelLeadsToTheEnding) {
    Road r;
    r.toMenu();
    // Level 15 is number 15 + 25 = 40. Finishing it still marks the following number, 41, as
    // bought, but leads to scene 4 and not back to the menu.
    r.store.setInt("Bought40", 1);
    r.load(1);
    r.play(15);
    EXPECT_TRUE(r.at("Levels/Level15").activeSelf());
    r.run(4);
    EXPECT_EQ(r.world.activeScene(), 4);
    EXPECT_EQ(r.store.getInt("Bought41"), 1);
    EXPECT_EQ(r.text("Canvas/End"), "The end");
}

TEST(LevelRoad, TheArenaPlacesThePlayerAtItsStart) {
    Road r;
    r.toMenu();
    r.at("Canvas/Arena").getComponent<Button>()->press();
    // One frame to load and one to start, as for a level; the arena is scene 5.
    r.step(2);
    ASSERT_EQ(r.world.activeScene(), 5);
    EXPECT_EQ(r.at("Player").transform().position(), Vec3(5, 0, -5));
}

}  // namespace
}  // namespace dm
