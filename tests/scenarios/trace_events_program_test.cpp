// The trace tells the game: a demo tour's trace names what happened in it, tracing
// changes nothing the game does, and a watched field is traced as it changes.
#include "support/program.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace dm::test {
namespace {

std::vector<nlohmann::json> events(const std::string& trace) {
    std::vector<nlohmann::json> out;
    std::size_t at = 0;
    while (at < trace.size()) {
        std::size_t end = trace.find('\n', at);
        if (end == std::string::npos) end = trace.size();
        // Lines that are not trace objects (the bot's summary) are skipped.
        if (trace[at] == '{') out.push_back(nlohmann::json::parse(trace.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

TEST(TraceEvents, TheDemoTourIsToldAndTracingChangesNothing) {
    TempDir dir;
    auto tour = [&](const std::string& name, bool traced) {
        std::vector<std::string> args = {"--headless", "--content", sourceContent(), "--bot", "demo", "--seed", "3",
                                         "--save", (dir / (name + ".sqlite")).string()};
        if (traced) args.insert(args.end(), {"--trace", (dir / (name + ".jsonl")).string()});
        ProgramResult run = runDuskmere(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The summary's last line names the run's own files.
        std::string summary = run.out.substr(0, run.out.find("  files: "));
        return summary + runDuskmere({"--prefs-dump", "--save", (dir / (name + ".sqlite")).string()}).out;
    };
    EXPECT_EQ(tour("plain", false), tour("traced", true)) << "the same summary and the same save";

    std::map<std::string, std::vector<nlohmann::json>> by;
    for (auto& e : events(readAll(dir / "traced.jsonl"))) by[e["event"]].push_back(e);
    for (const char* kind : {"gaze", "purchase", "victory", "kill", "shot", "damage", "pickup", "wave", "weapon"})
        EXPECT_FALSE(by[kind].empty()) << kind;
    ASSERT_EQ(by["victory"].size(), 1u);
    const nlohmann::json& won = by["victory"][0];
    EXPECT_EQ(won["level"], 1);
    EXPECT_EQ(won["stars"], 3);
    int collected = 0;
    for (const auto& p : by["pickup"])
        if (p["kind"] == "currency" && p["frame"] <= won["frame"]) collected += p["amount"].get<int>();
    EXPECT_EQ(won["reward"].get<int>(), won["star_money"].get<int>() + collected + 400)
        << "stars, what was picked up on the way and the exit's own";
    ASSERT_FALSE(by["purchase"].empty());
    EXPECT_EQ(by["purchase"][0]["answer"], "Item Purchased Succesfully");
    for (const auto& w : by["wave"]) EXPECT_GT(w["spawned"].get<int>(), 0) << w.dump();
}

// Each change of the watched health comes in a frame where the player was hit or healed.
TEST(TraceEvents, AWatchedFieldIsTracedWhenItChanges) {
    TempDir dir;
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--level", "4", "--bot", "scene", "--save",
                                   (dir / "s.sqlite").string(), "--trace", "-", "--watch", "Player:PlayerManager.CurrentHp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<int> hurt, changed;
    std::vector<double> values;
    for (const auto& e : events(r.out)) {
        bool onPlayer = e.value("path", "") == "Player";
        if (onPlayer && (e["event"] == "damage" || (e["event"] == "pickup" && e["kind"] == "health")))
            hurt.insert(e["frame"].get<int>());
        if (e["event"] != "watch") continue;
        values.push_back(e["value"].get<double>());
        if (values.size() > 1) changed.insert(e["frame"].get<int>());
    }
    ASSERT_FALSE(values.empty());
    EXPECT_DOUBLE_EQ(values.front(), 103.6) << "the health at the start, once";
    EXPECT_FALSE(changed.empty()) << "level 4's enemies hit the player";
    EXPECT_EQ(changed, hurt);
}

}  // namespace
}  // namespace dm::test
