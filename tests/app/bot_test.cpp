// The demo bot through the program on the fixture content: it gazes the level 1
// button, wins the level, gives up what the fixture's menu lacks without hanging,
// and prints its summary; the same seed plays the same run.
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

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

// `--bot scene` is a check that a level can be finished: it passes only when the
// bot finished it, and --seconds sets the run's length whatever the bot does.
TEST(DemoBot, ASceneRunExitsFiveUnlessTheBotFinishedIt) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool withoutExit;  // the level's exit renamed: nothing to walk to
        int exitCode;
        const char* says;
        double seconds;  // how long the run lasted; 0: shorter than the bot's budget, not checked
    };
    const Case cases[] = {
        {"finished", {}, false, 0, "headless run ended", 0},
        {"finished, run on", {"--seconds", "8"}, false, 0, "headless run ended after 8 s", 8},
        {"cut short", {"--seconds", "1"}, false, 5, "the bot had not finished the scene when the run ended", 1},
        {"gave up", {}, true, 5, "the bot gave up: win the level (no 'Exit' in the level)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotRun run;
        std::string content = fixture();
        if (c.withoutExit) {
            content = (run.dir / "content").string();
            std::filesystem::copy(fixture(), content, std::filesystem::copy_options::recursive);
            std::string level = readAll(run.dir / "content/scenes/levels.json");
            // The player starts away from the gate that was the exit, and no exit is left to find.
            level = std::regex_replace(level, std::regex("Exit"), "Gate");
            level = std::regex_replace(level, std::regex(R"("Start", "position": \[0, 3, 0\])"),
                                       R"("Start", "position": [0, 3, 30])");
            writeFile(run.dir / "content/scenes/levels.json", level);
        }
        runDuskmere({"--headless", "--content", content, "--scene", "0", "--seconds", "0.2", "--save", run.save});
        std::vector<std::string> args{"--headless", "--content", content, "--scene", "2", "--bot", "scene",
                                      "--save", run.save};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ProgramResult r = runDuskmere(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.says));
        if (c.seconds > 0) {
            EXPECT_DOUBLE_EQ(endedAfter(r.err), c.seconds);
        }
    }
}

// With the trace on standard output, standard output holds nothing but the trace.
TEST(DemoBot, TheSummaryGivesWayToATraceOnStandardOutput) {
    BotRun run;
    runDuskmere({"--headless", "--content", fixture(), "--scene", "0", "--seconds", "0.2", "--save", run.save});
    ProgramResult r = runDuskmere({"--headless", "--content", fixture(), "--scene", "2", "--bot", "scene", "--save",
                                   run.save, "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) ASSERT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
    EXPECT_GT(count, 10);
    EXPECT_THAT(r.err, HasSubstr("Demo bot summary\n"));
    // Which files the run used: a fresh start removes both.
    EXPECT_THAT(r.err, HasSubstr("files: save " + run.save + ", game services " + run.save + ".services.sqlite\n"));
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
