// The demo bot on the game's own content, through the program: the tour from a
// fresh save wins level 1, every level can be finished, and the arena's waves
// report to the leaderboard.
#include "support/program.hpp"

#include "platform/store/pref_store.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dm::test {
namespace {

struct Save {
    Save() {
        // The launch scene writes the first-run values.
        ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--seconds", "0.5", "--save", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    std::unique_ptr<PrefStore> open() const { return PrefStore::open(path); }
    ProgramResult bot(const std::string& kind, int scene, double seconds) const {
        return runDuskmere({"--headless", "--content", sourceContent(), "--bot", kind, "--scene", std::to_string(scene),
                            "--seed", "7", "--seconds", std::to_string(seconds), "--save", path, "--trace", "-"});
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
    EXPECT_GT(store->getInt("ic") + 1500, 400 + 1500) << "the payout came in (less what the shop took)";
}

class EveryLevel : public ::testing::TestWithParam<int> {};

// A level the bot cannot finish within two minutes of play is a content fault.
TEST_P(EveryLevel, CanBeFinished) {
    const int level = GetParam();
    Save save;
    {
        auto store = save.open();
        store->setInt("curlvl", level);
        store->setInt("Bought" + std::to_string(level + 25), 1);
        store->flush();
    }
    ProgramResult r = save.bot("scene", 2, 150);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int next = level == 15 ? 4 : 1;
    EXPECT_NE(r.out.find(R"("event":"scene","index":)" + std::to_string(next)), std::string::npos)
        << "level " << level << " not won:\n" << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(save.open()->getInt("Bought" + std::to_string(level + 26)), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 16));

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

}  // namespace
}  // namespace dm::test
