// The demo bot through the program on the fixture content: it gazes the level 1
// button, wins the level, gives up what the fixture's menu lacks without hanging,
// and prints its summary; the same seed plays the same run.
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace dm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string fixture() { return std::string(DUSKMERE_SOURCE_DIR) + "/tests/fixtures/level_road"; }

struct BotRun {
    TempDir dir;
    std::string save = (dir / "save.sqlite").string();
    std::string trace = (dir / "trace.jsonl").string();

    // The fixture's launch scene writes the first-run values; its menu does not.
    ProgramResult play(const std::string& seed) {
        ProgramResult first =
            runDuskmere({"--headless", "--content", fixture(), "--scene", "0", "--seconds", "0.2", "--save", save});
        EXPECT_EQ(first.exitCode, 0) << first.err;
        return runDuskmere({"--headless", "--content", fixture(), "--scene", "1", "--bot", "demo", "--seed", seed,
                            "--save", save, "--trace", trace});
    }
    std::string prefs() const { return runDuskmere({"--prefs-dump", "--save", save}).out; }
};

double endedAfter(const std::string& err) {
    std::smatch m;
    static const std::regex ended(R"(headless run ended after ([0-9.]+) s)");
    return std::regex_search(err, m, ended) ? std::stod(m[1]) : -1;
}

TEST(DemoBot, GazesLevelOneWinsItAndSumsUp) {
    BotRun run;
    ProgramResult r = run.play("7");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::string trace = readAll(run.trace);
    EXPECT_THAT(trace, HasSubstr(R"("event":"scene","index":2)")) << "the level 1 button was never pressed";
    std::string prefs = run.prefs();
    EXPECT_THAT(prefs, HasSubstr("curlvl\tint\t1\n"));
    EXPECT_THAT(prefs, HasSubstr("Bought27\tint\t1\n")) << "level 2 not unlocked";
    EXPECT_THAT(prefs, HasSubstr("Amount26\tint\t3\n"));

    EXPECT_THAT(r.out, HasSubstr("Demo bot summary\n"));
    EXPECT_THAT(r.out, HasSubstr("levels won: 1 (level 1: 3 stars)\n"));
    EXPECT_THAT(r.out, HasSubstr("levels unlocked: 2\n"));
    EXPECT_THAT(r.out, HasSubstr("currency: 700 Intergalactic Currency\n"));
    EXPECT_THAT(r.out, HasSubstr("star_grabber 3"));
    // The fixture's menu has no shop and no gaze target on its arena button: both
    // phases are given up and the tour ends on its own, long before its time cap.
    EXPECT_THAT(r.out, HasSubstr("given up: buy in the shop (no 'Shop' button in the menu)"));
    EXPECT_THAT(r.out, HasSubstr("arena: not played"));
    double seconds = endedAfter(r.err);
    EXPECT_GT(seconds, 0) << r.err;
    EXPECT_LT(seconds, 120) << r.err;
}

TEST(DemoBot, SameSeedPlaysTheSameRun) {
    BotRun a, b;
    ASSERT_EQ(a.play("11").exitCode, 0);
    ASSERT_EQ(b.play("11").exitCode, 0);
    std::string trace = readAll(a.trace);
    EXPECT_THAT(trace, HasSubstr("demo bot: level won"));
    EXPECT_EQ(trace, readAll(b.trace));
}

TEST(DemoBot, RefusesAnUnknownBotAndAScriptBesideIt) {
    TempDir dir;
    writeFile(dir / "run.txt", "0 quit\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--bot", "clever"},
          std::vector<std::string>{"--headless", "--bot", "demo", "--input", (dir / "run.txt").string()}}) {
        ProgramResult r = runDuskmere(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_THAT(r.err, HasSubstr("--bot")) << r.err;
        EXPECT_THAT(r.out, Not(HasSubstr("Demo bot summary")));
    }
}

}  // namespace
}  // namespace dm::test
