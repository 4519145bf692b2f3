// Dying in a level through the program: the defeat payout is saved, and gazing at
// the defeat screen's retry button plays the same level again.
#include "support/program.hpp"

#include "platform/store/pref_store.hpp"

#include <gtest/gtest.h>

namespace dm::test {
namespace {

constexpr int kDefeatPay = 100;

TEST(DefeatProgram, DyingPaysTheDefeatAndRetryReplaysTheLevel) {
    TempDir dir;
    std::string save = (dir / "save.sqlite").string();
    ASSERT_EQ(runDuskmere({"--headless", "--content", sourceContent(), "--scene", "0", "--seconds", "0.5", "--save", save}).exitCode, 0);
    int before = 0;
    {
        auto store = PrefStore::open(save);
        store->setInt("curlvl", 6);
        store->flush();
        before = store->getInt("ic");
    }
    // Level 6 has a strip of lava on its right; walk into it, then look at "Retry".
    writeFile(dir / "die.txt",
              "0 head 30 0\n"
              "0.2 axis Vertical 1\n"
              "2.5 axis Vertical 0\n"
              "3 look Viewer/Hud/Defeat/Retry\n");
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--scene", "2", "--seconds", "6.5", "--save", save, "--input",
                                   (dir / "die.txt").string(), "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto scenes = r.out.find(R"("event":"scene","index":2)");
    ASSERT_NE(scenes, std::string::npos);
    EXPECT_NE(r.out.find(R"("event":"scene","index":2)", scenes + 1), std::string::npos)
        << "the retry loads the level scene again\n" << r.err;
    auto store = PrefStore::open(save);
    EXPECT_EQ(store->getInt("ic"), before + kDefeatPay) << "nothing collected: the bare payout";
    EXPECT_EQ(store->getInt("curlvl"), 6) << "the same level again";
}

}  // namespace
}  // namespace dm::test
