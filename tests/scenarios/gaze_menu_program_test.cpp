// A menu worked by gaze through the program: an input script turns the head to a
// level button, the reticle fills for 2 s and the level starts.
#include "support/program.hpp"

#include <gtest/gtest.h>

namespace dm::test {
namespace {

std::string fixture() { return std::string(DUSKMERE_SOURCE_DIR) + "/tests/fixtures/level_road"; }

TEST(GazeMenuProgram, LookingAtALevelButtonStartsTheLevel) {
    TempDir dir;
    std::string save = (dir / "save.sqlite").string();
    // The launch scene writes the first-run values: level 1 is unlocked.
    ASSERT_EQ(runDuskmere({"--headless", "--content", fixture(), "--scene", "0", "--seconds", "0.5", "--save", save})
                  .exitCode,
              0);
    writeFile(dir / "look.txt", "0 look Canvas/Levels/Level1\n");
    auto run = [&](double seconds) {
        return runDuskmere({"--headless", "--content", fixture(), "--scene", "1", "--seconds", std::to_string(seconds),
                            "--save", save, "--input", (dir / "look.txt").string(), "--trace", "-"});
    };
    ProgramResult early = run(1.5);
    ASSERT_EQ(early.exitCode, 0) << early.err;
    EXPECT_EQ(early.out.find(R"("event":"scene","index":2)"), std::string::npos) << "pressed before the fill";
    ProgramResult r = run(2.5);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(R"("event":"scene","index":2)"), std::string::npos) << r.out.substr(0, 2000);
    ProgramResult dump = runDuskmere({"--prefs-dump", "--save", save});
    EXPECT_NE(dump.out.find("curlvl\tint\t1\n"), std::string::npos) << dump.out;
}

}  // namespace
}  // namespace dm::test
