// The road of a level through the duskmere program on the fixture content: the
// launch scene's first run, a level won from its start to the menu, the same
// without signing in, and a death's payout; read back from the trace and the
// store dump.
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>

namespace dm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using json = nlohmann::json;

// Each test gives the built program a temporary save file, runs one or two scenes headless against
// it, and then checks what those runs left behind. A first run of scene 0 fills the store, so a
// level run after it has to use the same Save object. Events come back in the order they were
// written, which lets the tests compare frames and times between them. The stored values are read
// by a separate launch of the program, so they show what reached the disk.
std::string fixture() { return std::string(DUSKMERE_SOURCE_DIR) + "/tests/fixtures/level_road"; }

struct Save {
    TempDir dir;
    fs::path file = dir / "save.sqlite";

    // Runs a scene headless for `seconds`; returns the trace's events.
    std::vector<json> run(int scene, double seconds, std::vector<std::string> extra = {}) {
        // The counter gives each run its own trace file, trace0.jsonl and then trace1.jsonl, while
        // the save file is shared between them.
        fs::path trace = dir / ("trace" + std::to_string(runs++) + ".jsonl");
        std::vector<std::string> args = {"--headless", "--content", fixture(), "--scene", std::to_string(scene),
                                         "--seconds", std::to_string(seconds), "--save", file.string(),
                                         "--trace", trace.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        ProgramResult r = runDuskmere(args);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // After a bad exit the reading below still goes on.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<json> events;
        std::istringstream lines(readAll(trace));
        // A line that is not valid JSON makes parse throw, which fails the test.
        for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
        return events;
    }
    // The store as --prefs-dump prints it: key -> "type value".
    std::map<std::string, std::string> prefs() const {
        ProgramResult r = runDuskmere({"--prefs-dump", "--save", file.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::map<std::string, std::string> out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            auto tab = line.find('\t');
            // Only the first tab splits the line, so "ic\tint\t700" is stored as "ic" ->
            // "int\t700" and the expected values keep their tab.
            out[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return out;
    }
    int runs = 0;
};

// Keeps trace order. Every event needs an "event" key, since operator[] on a const json must not
// be given a missing one.
std::vector<json> events(const std::vector<json>& trace, const std::string& name) {
    std::vector<json> out;
    for (const json& e : trace)
        if (e["event"] == name) out.push_back(e);
    return out;
}

// Sign-in is left out so that only reported progress is compared. dump() keeps the number's type
// visible: an integer gives "3", a double "100.0".
std::vector<std::string> reports(const std::vector<json>& trace) {
    std::vector<std::string> out;
    for (const json& e : events(trace, "service"))
        if (e["op"] != "authenticate")
            out.push_back(e["op"].get<std::string>() + " " + e["id"].get<std::string>() + " " + e["value"].dump());
    return out;
}

// The whole text must match, not a part of it.
bool logged(const std::vector<json>& trace, const std::string& text) {
    for (const json& e : events(trace, "log"))
        if (e["text"] == text) return true;
    return false;
}

TEST(LevelRoadProgram, LaunchWritesTheFirstRunAndSignsIn) {
    Save save;
    auto trace = save.run(0, 1);
    auto signIn = events(trace, "service");
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(signIn[0]["op"], "authenticate");
    EXPECT_EQ(signIn[0]["value"], true) << "silently";
    EXPECT_TRUE(logged(trace, "(Duskmere) Signed in!"));
    auto prefs = save.prefs();
    // Counted before the lookups below, because operator[] on the map would insert any absent key.
    EXPECT_EQ(prefs.size(), 184u);
    EXPECT_EQ(prefs["ft"], "int\t1");
    EXPECT_EQ(prefs["Bought26"], "int\t1");
    EXPECT_EQ(prefs["Level40"], "int\t15");
    EXPECT_EQ(prefs["Amount20"], "int\t1500");
    EXPECT_EQ(prefs["statmodif4"], "float\t1.2");
    EXPECT_EQ(prefs.count("curlvl"), 0u);
}

TEST(LevelRoadProgram, ALevelWonPaysSavesFreezesAndReturnsToTheMenu) {
    Save save;
    // Leaves the first-run values but no curlvl, hence the "curlvl 0" message expected from the
    // level run.
    save.run(0, 0.5);
    auto trace = save.run(2, 5);

    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front()["event"], "scene");
    EXPECT_EQ(trace.front()["index"], 2);
    EXPECT_TRUE(logged(trace, "LevelManagar: curlvl 0 names none of the 15 levels here; showing level 1"));
    EXPECT_THAT(reports(trace),
                ElementsAre("increment CgkIduskmere_star_grabber 3", "increment CgkIduskmere_star_keeper 3",
                            "increment CgkIduskmere_star_roller 3", "increment CgkIduskmere_scavenger 300",
                            "increment CgkIduskmere_treasure_hunter 60", "increment CgkIduskmere_tomb_raider 6"));

    // The last report of the win marks its moment; the flush and the freeze are measured from it.
    json won;
    for (const json& e : events(trace, "service"))
        if (e["id"] == "CgkIduskmere_tomb_raider") won = e;
    auto flushes = events(trace, "flush");
    ASSERT_FALSE(flushes.empty());
    EXPECT_EQ(flushes.front()["frame"], won["frame"]) << "the reward is saved at the win";
    auto scales = events(trace, "timescale");
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0]["value"], 0.0);
    EXPECT_EQ(scales[1]["value"], 1.0);
    // Game time from win to freeze: 1.2 s, plus at most one frame of 1/60 s, so below about 1.217.
    // The 1e-9 absorbs rounding.
    double shown = scales[0]["time"].get<double>() - won["time"].get<double>();
    EXPECT_GE(shown, 1.2 - 1e-9);
    EXPECT_LT(shown, 1.2 + 1.0 / 60 + 1e-9);
    // Game time stands still at scale 0, so the length of the freeze has to be taken from the real
    // clock.
    double frozen = scales[1]["real"].get<double>() - scales[0]["real"].get<double>();
    EXPECT_GE(frozen, 1.0 - 1e-9);
    EXPECT_LT(frozen, 1.0 + 1.0 / 60 + 1e-9);
    EXPECT_DOUBLE_EQ(scales[1]["time"].get<double>(), scales[0]["time"].get<double>());
    auto scenes = events(trace, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["index"], 1);
    // The scale must be back at 1 in the very frame the menu loads, or the menu would start
    // frozen.
    EXPECT_EQ(scenes[1]["frame"], scales[1]["frame"]);

    auto prefs = save.prefs();
    EXPECT_EQ(prefs["ic"], "int\t700");
    EXPECT_EQ(prefs["Amount26"], "int\t3");
    // A win opens just one further entry: Bought27 turns 1 while Bought28 stays 0.
    EXPECT_EQ(prefs["Bought27"], "int\t1");
    EXPECT_EQ(prefs["Bought28"], "int\t0");
    EXPECT_EQ(prefs["curlvl"], "int\t1");
    EXPECT_EQ(prefs["gm"], "int\t5");
    EXPECT_EQ(prefs["sm"], "int\t5");
    EXPECT_TRUE(fs::exists(save.dir / "save.sqlite.services.sqlite"));
}

TEST(LevelRoadProgram, NotSignedInNothingIsReportedAndEverythingElseHappens) {
    Save signedIn, signedOut;
    signedIn.run(0, 0.5);
    signedIn.run(2, 5);
    const std::vector<std::string> fails = {"--set", "signIn=fails"};
    // Passed to both runs, so that neither of them signs in.
    signedOut.run(0, 0.5, fails);
    auto trace = signedOut.run(2, 5, fails);
    EXPECT_TRUE(logged(trace, "(Duskmere) Sign-in failed..."));
    EXPECT_THAT(reports(trace), IsEmpty());
    EXPECT_EQ(events(trace, "scene").back()["index"], 1);
    // Compares the whole stores, so an additional or absent key fails as well as a different
    // value.
    EXPECT_EQ(signedOut.prefs(), signedIn.prefs());
    EXPECT_FALSE(fs::exists(signedOut.dir / "save.sqlite.services.sqlite")) << "nothing was recorded";
}

TEST(LevelRoadProgram, DeathPaysTheCollectedCurrencyAndAHundred) {
    Save save;
    save.run(0, 0.5);
    auto trace = save.run(3, 3);
    EXPECT_THAT(reports(trace),
                ElementsAre("progress CgkIduskmere_its_ok 100.0", "increment CgkIduskmere_get_better_in_game 1",
                            "increment CgkIduskmere_star_roller 1"));
    EXPECT_EQ(events(trace, "scene").size(), 1u) << "the defeat screen stays";
    auto prefs = save.prefs();
    // Drops the type: "int\t185" becomes 185. If the key were absent, stoi would throw and fail
    // the test.
    int ic = std::stoi(prefs["ic"].substr(prefs["ic"].find('\t') + 1));
    EXPECT_GE(ic, 170) << "a coin of 70 to 99 and the hundred";
    EXPECT_LE(ic, 199);
    EXPECT_EQ(prefs["Bought27"], "int\t0");
}

}  // namespace
}  // namespace dm::test
