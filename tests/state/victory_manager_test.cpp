// Victory: the stars counted at the exit, the star money and the record, the
// reward, the unlock, the reports, the freeze and the way out.
#include "state/victory_manager.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/pref_store.hpp"
#include "state/game_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dm {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::GameWorld;

// A level scene: the player, its start point, the victory screen and blur, and
// the exit; `level` is the level number being played.
struct Level {
    // The products come first because a first run overwrites amounts and unlocks; a test that
    // wants an earlier record must store it after building the Level. The first run does not write
    // "curlvl", so it is set by hand.
    Level(GameWorld& g, int level) : g(g) {
        g.makeProducts();
        g.store.setInt("curlvl", level);
        start = &g.make("Start");
        start->transform().setPosition({1, 2, 3});
        player = &g.make("Player");
        player->setTag("Player");
        manager = &player->addComponent<PlayerManager>();
        screen = &test::makeScreen(g.world, "VictoryCanvas");
        blur = &g.make("Blur");
        // Starts hidden, so that finding it active later proves the win switched it on.
        blur->setActive(false);
        exit = &g.make("Exit");
        victory = &exit->addComponent<VictoryManager>();
        // These links must be in place before the first frame, when the manager moves the player
        // to the start point.
        victory->startPoint = start;
        victory->victorycanv = screen;
        victory->blur = blur;
    }
    // The number keeps the names apart, while the shared tag is what the manager counts by.
    void tagged(const std::string& tag, int count) {
        for (int i = 0; i < count; ++i) g.make(tag + std::to_string(i)).setTag(tag);
    }
    // Child 5 of the victory screen is the star group. Its child 0 is shown for two stars and its
    // child 1 for three.
    SceneObject& stars() const { return screen->child(5); }

    // The world owns all the objects pointed to below, so a Level must not be used after its
    // GameWorld is gone.
    GameWorld& g;
    SceneObject* start;
    SceneObject* player;
    PlayerManager* manager;
    SceneObject* screen;
    SceneObject* blur;
    SceneObject* exit;
    VictoryManager* victory;
};

TEST(VictoryManager, StartResetsAndPlacesThePlayer) {
    GameWorld g;
    Level level(g, 4);
    // Stale values set before the first frame, to show that the start clears them.
    level.victory->starearned = 5;
    level.victory->allEnemiesDead = true;
    level.start->transform().setRotation(euler({0, 45, 0}));
    g.step();
    // Level keys are offset by 25, so level 4 becomes 29, the number used in Amount29 and
    // Bought29.
    EXPECT_EQ(level.victory->levelno, 29);
    EXPECT_EQ(level.victory->starearned, 0);
    EXPECT_FALSE(level.victory->allEnemiesDead);
    EXPECT_EQ(level.player->transform().position(), Vec3(1, 2, 3));
    // The dot product of two unit quaternions is 1 when they describe the same rotation, which
    // allows for rounding where an exact comparison would not.
    EXPECT_NEAR(glm::dot(level.player->transform().rotation(), level.start->transform().rotation()), 1.0f, 1e-6f);
}

struct StarCase {
    const char* name;
    // Stored as Amount26, the record of level 1, before the first frame runs.
    int previousBest;
    int enemies;
    int panels;
    int contactsBefore;  // untagged objects touching the exit before the player
    int stars;
    // The star money alone, without the collected currency and the fixed 400.
    int money;
    int record;
    // Whether the star group, its two-star child and its three-star child are active after the
    // win.
    bool group, second, third;
};

class VictoryStars : public ::testing::TestWithParam<StarCase> {};

TEST_P(VictoryStars, CountsPaysAndRecords) {
    const StarCase c = GetParam();
    GameWorld g;
    Level level(g, 1);
    g.store.setInt("Amount26", c.previousBest);
    level.tagged("enemy", c.enemies);
    level.tagged("panel", c.panels);
    g.step();
    PlayerManager::currency = 37;
    for (int i = 0; i < c.contactsBefore; ++i) level.victory->exitTouched(g.make("Shot" + std::to_string(i)));
    EXPECT_FALSE(level.screen->activeSelf()) << "only the player wins";
    level.victory->exitTouched(*level.player);

    EXPECT_EQ(level.victory->starearned, c.stars);
    EXPECT_EQ(level.victory->starmoneys, c.money);
    EXPECT_EQ(g.store.getInt("Amount26"), c.record);
    EXPECT_EQ(level.stars().activeSelf(), c.group);
    EXPECT_EQ(level.stars().child(0).activeSelf(), c.second);
    EXPECT_EQ(level.stars().child(1).activeSelf(), c.third);
    // The reward is the star money, the 37 collected and a fixed 400, so three first-time stars
    // give 300 + 37 + 400 = 737. The account starts at 0, so the total equals the reward.
    int reward = c.money + 37 + 400;
    EXPECT_EQ(test::screenText(*level.screen), std::to_string(reward));
    EXPECT_EQ(Products::IntergalacticCurrency, reward);
    EXPECT_EQ(g.store.getInt("ic"), reward);
    EXPECT_FALSE(g.store.dirty()) << "the reward, the record and the unlock are flushed together";
    EXPECT_EQ(g.store.getInt("Bought27"), 1);
    // The level just won has number 26, and the next one up is unlocked.
    EXPECT_EQ(level.victory->unlockLevel, 27);
    EXPECT_TRUE(level.manager->immune);
    EXPECT_TRUE(level.screen->activeSelf());
    EXPECT_TRUE(level.blur->activeSelf());
}

// Reaching the exit earns one star, no enemies left earns another and no panels left a third; an
// earlier contact by another object adds one as well. Each star above the previous best pays 100,
// so going from one to three pays 200. A replay below the best pays nothing and keeps the record.
// The star group stays hidden when the record was already three.
INSTANTIATE_TEST_SUITE_P(
    Completions, VictoryStars,
    ::testing::Values(StarCase{"FirstAllCleared", 0, 0, 0, 0, 3, 300, 3, true, false, true},
                      StarCase{"FirstNothingCleared", 0, 2, 1, 0, 1, 100, 1, true, false, false},
                      StarCase{"FirstEnemiesCleared", 0, 0, 3, 0, 2, 200, 2, true, true, false},
                      StarCase{"ReplayOfThreeStars", 3, 0, 0, 0, 3, 0, 3, false, false, false},
                      StarCase{"ReplayOfTwoStarsWithOne", 2, 1, 1, 0, 1, 0, 2, true, false, false},
                      StarCase{"ReplayOfOneStarWithThree", 1, 0, 0, 0, 3, 200, 3, true, false, true},
                      StarCase{"ShotTouchedTheExitFirst", 0, 1, 1, 1, 2, 200, 2, true, true, false},
                      StarCase{"FiveStarsRecordNothing", 0, 0, 0, 2, 5, 500, 0, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VictoryManager, LogsWhatIsLeftOnTheLevel) {
    GameWorld g;
    Level level(g, 1);
    level.tagged("enemy", 2);
    level.tagged("panel", 3);
    g.step();
    level.victory->exitTouched(*level.player);
    EXPECT_THAT(g.logLines, Contains("Enemies left : 2"));
    EXPECT_THAT(g.logLines, Contains("Active Panels : 3"));
    // A single enemy or panel left keeps its flag false, so this win earns one star.
    EXPECT_FALSE(level.victory->allEnemiesDead);
    EXPECT_FALSE(level.victory->allPanelsActivated);
    EXPECT_EQ(level.victory->EnemiesLeft.size(), 2u);
}

TEST(VictoryManager, ReportsTheStarsAndTheMoneyWhileSignedIn) {
    GameWorld g;
    g.signIn();
    Level level(g, 1);
    g.step();
    level.victory->exitTouched(*level.player);
    // The order matters here. The three stars go to three achievements, then the star money goes
    // out in three scales: 300 as it is, 60 as a fifth and 6 as a fiftieth.
    EXPECT_THAT(g.serviceCalls(),
                ElementsAre("authenticate  true", "increment CgkIduskmere_star_grabber 3",
                            "increment CgkIduskmere_star_keeper 3", "increment CgkIduskmere_star_roller 3",
                            "increment CgkIduskmere_scavenger 300", "increment CgkIduskmere_treasure_hunter 60",
                            "increment CgkIduskmere_tomb_raider 6"));
}

TEST(VictoryManager, AReplayAtTheBestStillReportsTheStars) {
    GameWorld g;
    g.signIn();
    Level level(g, 1);
    // With the best already at three the star money is 0, and the three money reports are left out
    // rather than sent as 0.
    g.store.setInt("Amount26", 3);
    g.step();
    level.victory->exitTouched(*level.player);
    EXPECT_THAT(g.serviceCalls(),
                ElementsAre("authenticate  true", "increment CgkIduskmere_star_grabber 3",
                            "increment CgkIduskmere_star_keeper 3", "increment CgkIduskmere_star_roller 3"));
}

TEST(VictoryManager, NotSignedInReportsNothingAndWinsAllTheSame) {
    GameWorld g(false);
    g.signIn();
    Level level(g, 15);
    g.step();
    level.victory->exitTouched(*level.player);
    g.run(3);
    // The sign-in attempt is the only call, so the reports for finishing the last level are held
    // back too.
    EXPECT_THAT(g.serviceCalls(), ElementsAre("authenticate  true"));
    EXPECT_EQ(g.store.getInt("Amount40"), 3);
    // Three stars pay 300 and the fixed part 400; no currency was collected.
    EXPECT_EQ(g.store.getInt("ic"), 700);
    EXPECT_EQ(g.world.activeScene(), 4);
}

// (game time, real time) of the trace events with this name.
std::vector<std::pair<double, double>> clocks(const GameWorld& g, const std::string& event, TraceValue value) {
    std::vector<std::pair<double, double>> out;
    nlohmann::json expected;
    // Turns the wanted value into JSON so that it can be compared with the parsed trace line.
    std::visit([&](const auto& v) { expected = v; }, value.value);
    for (const auto& l : g.traced(event)) {
        auto j = nlohmann::json::parse(l);
        // An event may carry its number under "value" or "index". A missing field reads as null,
        // which does not equal a number.
        if (j.value("value", nlohmann::json()) == expected || j.value("index", nlohmann::json()) == expected)
            out.emplace_back(j["time"].get<double>(), j["real"].get<double>());
    }
    return out;
}

TEST(VictoryManager, FreezesThenReturnsToTheMenu) {
    GameWorld g;
    Level level(g, 3);
    g.step();
    level.victory->exitTouched(*level.player);
    double wonAt = g.world.time().clock();
    // Three seconds cover the 1.2 s before the freeze, the 1 s freeze and the scene change.
    g.run(3);
    auto frozen = clocks(g, "timescale", 0.0f);
    auto thawed = clocks(g, "timescale", 1.0f);
    auto menu = clocks(g, "scene", 1);
    ASSERT_EQ(frozen.size(), 1u);
    ASSERT_EQ(thawed.size(), 1u);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_GE(frozen[0].first - wonAt, 1.2 - 1e-9) << "the level runs on for 1.2 s of game time";
    // A wait can end only on a frame, so it may overshoot by up to one frame. The 1e-9 above
    // absorbs rounding in the summed frame times.
    EXPECT_LT(frozen[0].first - wonAt, 1.2 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(thawed[0].first, frozen[0].first) << "no game time passes while frozen";
    EXPECT_GE(thawed[0].second - frozen[0].second, 1.0 - 1e-9) << "one second of real time";
    EXPECT_LT(thawed[0].second - frozen[0].second, 1.0 + 1.0 / 30);
    // The time scale is back to 1 no later than the menu loads, so the menu does not start frozen.
    EXPECT_GE(menu[0].second, thawed[0].second);
    EXPECT_EQ(g.world.activeScene(), 1);
    EXPECT_EQ(g.world.time().timeScale(), 1.0f);
}

TEST(VictoryManager, TheLastLevelLeadsToTheEnding) {
    GameWorld g;
    g.signIn();
    Level level(g, 15);
    g.step();
    level.victory->exitTouched(*level.player);
    g.run(3);
    EXPECT_EQ(g.world.activeScene(), 4);
    EXPECT_EQ(g.world.time().timeScale(), 1.0f);
    // Level 15 has number 40, so the unlock goes to 41 although the game moves on to the ending.
    EXPECT_EQ(g.store.getInt("Bought41"), 1) << "the next level is unlocked like after any win";
    auto calls = g.serviceCalls();
    // Stops the test before the iterator arithmetic below could step outside a shorter list. Only
    // the last two calls are compared, since the star and money reports come before them.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()),
                ElementsAre("progress CgkIduskmere_hardcore_gamer 100.0", "increment CgkIduskmere_hunter 1"));
}

TEST(VictoryManager, EveryPlayerContactWinsAgain) {
    GameWorld g;
    Level level(g, 2);
    g.step();
    level.victory->exitTouched(*level.player);
    level.victory->exitTouched(*level.player);
    // The stars add up over contacts, 3 + 3. The first contact has already raised the record to 3,
    // so starmoneys keeps its 300 and the full 700 is paid again.
    EXPECT_EQ(level.victory->starearned, 6);
    EXPECT_EQ(level.victory->starmoneys, 300) << "at the best record the star money is not worked out again";
    EXPECT_EQ(Products::IntergalacticCurrency, 700 + 700);
    EXPECT_EQ(g.store.getInt("Amount27"), 3);
}

TEST(VictoryManager, PlayerFallingOntoTheExitWins) {
    GameWorld g;
    Level level(g, 1);
    // The first frame moves the player to the start point, so raising that point above the exit is
    // what makes the player fall onto it.
    level.start->transform().setPosition({0, 2, 0});
    level.player->setLayer(g.world.settings().layerIndex("Player"));
    level.player->addComponent<BoxCollider>();
    level.player->addComponent<Rigidbody>().setFreezeRotation(true);
    level.exit->addComponent<BoxCollider>().setSize({4, 1, 4});
    g.run(2);
    EXPECT_TRUE(level.screen->activeSelf());
    // Exactly 3 also shows that the landing counted as one contact, as a second would have made it
    // 6.
    EXPECT_EQ(level.victory->starearned, 3);
    EXPECT_EQ(g.store.getInt("Amount26"), 3);
}

}  // namespace
}  // namespace dm
