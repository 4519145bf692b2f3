// The demo bot on the game's own content, through the program: the tour from a
// fresh save wins level 1, every level can be finished, and the arena's waves
// report to the leaderboard.
#include "support/program.hpp"

#include "platform/store/pref_store.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dm::test {
namespace {

struct Save {
    Save() {
        // The launch scene writes the first-run values.
        ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--seconds", "0.5", "--save", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    std::unique_ptr<PrefStore> open() const { return PrefStore::open(path); }
    // Without seconds the run ends when the bot is done.
    ProgramResult bot(const std::string& kind, int scene, std::optional<double> seconds, int seed = 7) const {
        std::vector<std::string> args{"--headless", "--content", sourceContent(), "--bot", kind, "--scene",
                                      std::to_string(scene), "--seed", std::to_string(seed), "--save", path,
                                      "--trace", "-"};
        if (seconds) args.insert(args.end(), {"--seconds", std::to_string(*seconds)});
        return runDuskmere(args);
    }
    TempDir dir;
    std::string path = (dir / "save.sqlite").string();
};

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BotContent, TheTourFromAFreshSaveWinsLevelOnePaysAndUnlocksLevelTwo) {
    Save save;
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--bot", "demo", "--seed", "1", "--save",
                                   save.path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("levels won: 1 (level 1:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("arena: wave 3 reached"), std::string::npos) << r.out;
    auto store = save.open();
    EXPECT_EQ(store->getInt("Bought27"), 1) << "level 2 unlocked";
    EXPECT_GE(store->getInt("Amount26"), 2) << "the exit and the enemies' star at least";
    EXPECT_GE(store->getInt("ic") + 1500, 400 + 3 * 100) << "the exit's reward and three stars came in (less the shop's 1500)";
}

struct LevelSeed {
    int level;
    int seed;
};

class EveryLevel : public ::testing::TestWithParam<LevelSeed> {};

// A level the bot cannot finish is a content fault; a level won twice pays twice.
TEST_P(EveryLevel, CanBeFinishedAndIsWonOnce) {
    const auto [level, seed] = GetParam();
    Save save;
    {
        auto store = save.open();
        store->setInt("curlvl", level);
        store->setInt("Bought" + std::to_string(level + 25), 1);
        store->flush();
    }
    ProgramResult r = save.bot("scene", 2, std::nullopt, seed);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    const int next = level == 15 ? 4 : 1;
    EXPECT_NE(r.out.find(R"("event":"scene","index":)" + std::to_string(next)), std::string::npos)
        << "level " << level << " not won:\n" << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    // The development line is in the trace (standard output here), not on the terminal.
    EXPECT_EQ(count(r.out, "Won level key"), 1) << "level " << level << " seed " << seed;
    EXPECT_EQ(save.open()->getInt("Bought" + std::to_string(level + 26)), 1);
}

std::vector<LevelSeed> levelsAndSeeds() {
    std::vector<LevelSeed> out;
    for (int seed : {1, 7, 42})
        for (int level = 1; level <= 15; ++level) out.push_back({level, seed});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(levelsAndSeeds()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

TEST(BotContent, TheArenaReachesWaveThreeAndReportsTheWaveTimesAThousand) {
    Save save;
    ProgramResult r = save.bot("scene", 5, 320);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(count(r.out, R"("event":"service","op":"score")"), 1);
    EXPECT_NE(r.out.find(R"("op":"score","id":"CgkIduskmere_arena","value":2000)"), std::string::npos)
        << r.out.substr(0, 400);
    EXPECT_NE(r.out.find(R"("value":3000)"), std::string::npos) << "a kill in the second wave";
}

int summaryWave(const std::string& out) {
    auto at = out.find("arena: wave ");
    return at == std::string::npos ? 0 : std::stoi(out.substr(at + 12));
}

// Alone, the bot stops once the counter shows 3; given a run length it fights on
// until the player falls or the time is up, and says the wave it reached.
TEST(BotContent, InTheArenaWithARunLengthTheBotFightsOn) {
    Save save;
    ProgramResult goal = runDuskmere({"--headless", "--content", sourceContent(), "--arena", "--bot", "scene", "--seed",
                                      "7", "--save", save.path});
    ASSERT_EQ(goal.exitCode, 0) << goal.err;
    EXPECT_EQ(summaryWave(goal.out), 3) << goal.out;
    ProgramResult on = runDuskmere({"--headless", "--content", sourceContent(), "--arena", "--bot", "scene", "--seed",
                                    "7", "--seconds", "200", "--save", save.path});
    ASSERT_EQ(on.exitCode, 0) << on.err;
    bool fell = on.out.find("where the player fell") != std::string::npos;
    EXPECT_TRUE(fell || on.err.find("ended after 200 s") != std::string::npos) << on.err;
    EXPECT_GE(summaryWave(on.out), 3) << on.out;
}

class ArenaSeed : public ::testing::TestWithParam<int> {};

// Every wave comes for the player and can be cleared: the bot reaches the third
// wave or falls, and never waits out its time on a wave that does not move.
TEST_P(ArenaSeed, ReachesTheThirdWaveOrFalls) {
    Save save;
    ProgramResult r = save.bot("scene", 5, std::nullopt, GetParam());
    // The trace owns standard output: the summary comes on standard error.
    const bool third = r.err.find("arena: wave 3 reached") != std::string::npos;
    const bool fell = r.err.find("the player fell") != std::string::npos;
    EXPECT_TRUE(third || fell) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ArenaSeed, ::testing::Range(1, 21),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace dm::test
