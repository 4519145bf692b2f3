// The game's own non-level scenes through the duskmere program: the launch scene
// hands over to the menu, the menu's buttons are worked by gaze (a level, the shop,
// the outside links, the services, the sound switch), and how to play, the credits
// and the ending lead back to the menu.
#include "platform/store/pref_store.hpp"
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using json = nlohmann::json;

// The menu's logo holds the main panel back for about 2.9 s; a gaze then takes 2 s.
constexpr double kMenuReady = 3.0;
constexpr double kFill = 2.0;

struct Save {
    TempDir dir;
    fs::path file = dir / "save.sqlite";
    int runs = 0;

    // Runs a scene headless with an optional input script; returns the trace.
    std::vector<json> run(int scene, double seconds, const std::string& script = "") {
        std::string n = std::to_string(runs++);
        fs::path trace = dir / ("trace" + n + ".jsonl");
        std::vector<std::string> args = {"--headless", "--content", sourceContent(), "--scene",
                                         std::to_string(scene), "--seconds", std::to_string(seconds),
                                         "--save", file.string(), "--trace", trace.string()};
        if (!script.empty()) {
            fs::path input = dir / ("input" + n + ".txt");
            writeFile(input, script);
            args.insert(args.end(), {"--input", input.string()});
        }
        ProgramResult r = runDuskmere(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<json> events;
        std::istringstream lines(readAll(trace));
        for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
        return events;
    }
    std::map<std::string, std::string> prefs() const {
        ProgramResult r = runDuskmere({"--prefs-dump", "--save", file.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::map<std::string, std::string> out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            auto tab = line.find('\t');
            out[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return out;
    }
    void setInt(const std::string& key, int value) const {
        auto store = PrefStore::open(file);
        store->setInt(key, value);
        store->flush();
    }
};

// One `look` line per gaze, in the script's own format.
std::string look(double at, const std::string& path) { return std::to_string(at) + " look " + path + "\n"; }

std::vector<int> scenes(const std::vector<json>& trace) {
    std::vector<int> out;
    for (const json& e : trace)
        if (e["event"] == "scene") out.push_back(e["index"].get<int>());
    return out;
}

std::vector<std::string> matching(const std::vector<json>& trace, const std::string& event) {
    std::vector<std::string> out;
    for (const json& e : trace)
        if (e["event"] == event) out.push_back(e.dump());
    return out;
}

// Components name their object when the scene left one of their fields unset or
// gave a layout they cannot use ("UiPop on 'UiPop': the buy panel has no price text").
std::vector<std::string> layoutComplaints(const std::vector<json>& trace) {
    std::vector<std::string> out;
    for (const json& e : trace)
        if (e["event"] == "log" && e["text"].get<std::string>().find(" on '") != std::string::npos)
            out.push_back(e["text"].get<std::string>());
    return out;
}

TEST(MenuScenes, LaunchReachesTheMenuAndAGazeAtLevel1StartsIt) {
    Save save;
    std::vector<json> launch = save.run(0, 6);
    EXPECT_THAT(scenes(launch), ElementsAre(0, 1)) << "the loading bar hands over to the menu";
    EXPECT_THAT(layoutComplaints(launch), IsEmpty());
    auto prefs = save.prefs();
    EXPECT_EQ(prefs["ft"], "int\t1");
    EXPECT_EQ(prefs["Bought26"], "int\t1");

    std::vector<json> menu = save.run(1, kMenuReady + kFill + 0.5, look(0, "Canvas/Main/Levels/Level1"));
    EXPECT_THAT(scenes(menu), ElementsAre(1, 2));
    EXPECT_EQ(save.prefs()["curlvl"], "int\t1");
}

TEST(MenuScenes, TheShopSellsAnItemByGaze) {
    Save save;
    save.run(0, 0.1);  // the first-run values
    save.setInt("ic", 2000);
    double item = kMenuReady + kFill + 0.5;
    double buy = item + kFill + 0.5;
    // Offering item 1 renames the buy panel after it.
    std::string script = look(0, "Canvas/Main/Shop") + look(item, "Canvas/ShopPanel/Pages/Helmets/ShopItem1") +
                         look(buy, "Canvas/ShopPanel/1/Buy");
    std::vector<json> trace = save.run(1, buy + kFill + 0.5, script);
    EXPECT_THAT(layoutComplaints(trace), IsEmpty());
    auto prefs = save.prefs();
    EXPECT_EQ(prefs["ic"], "int\t500");
    EXPECT_EQ(prefs["Bought1"], "int\t1");
    EXPECT_EQ(prefs["Level1"], "int\t1") << "bought items are worn at once";
    EXPECT_EQ(prefs["Level0"], "int\t0");
}

TEST(MenuScenes, TheMainPanelsOtherButtonsWorkByGaze) {
    Save save;
    save.run(0, 0.1);
    double t = kMenuReady;
    std::string script = look(0, "Canvas/Main/AppStore");
    for (const char* button : {"Privacy", "Eula", "Sound", "Leaderboard", "SignIn"}) {
        t += kFill + 0.5;
        script += look(t, std::string("Canvas/Main/") + button);
    }
    std::vector<json> trace = save.run(1, t + kFill + 0.5, script);
    EXPECT_THAT(layoutComplaints(trace), IsEmpty());
    auto links = matching(trace, "link");
    ASSERT_EQ(links.size(), 3u);
    EXPECT_THAT(links[0], HasSubstr("market://details?id="));
    EXPECT_THAT(links[1], HasSubstr("/privacy/"));
    EXPECT_THAT(links[2], HasSubstr("/eula/"));
    EXPECT_EQ(matching(trace, "audio_pause").size(), 1u) << "the sound switch mutes";
    EXPECT_EQ(save.prefs()["mute"], "int\t1");
    auto services = matching(trace, "service");
    ASSERT_EQ(services.size(), 3u);  // the silent sign-in, then the two buttons
    EXPECT_THAT(services[1], HasSubstr("show_leaderboard"));
    EXPECT_THAT(services[2], HasSubstr("signout"));
}

TEST(MenuScenes, HowToPlayAndCreditsLeadBackToTheMenu) {
    Save save;
    save.run(0, 0.1);
    // Each scene's back button sits at Canvas/Back; the menu replays its logo on return.
    double back1 = kMenuReady + kFill + 0.5;
    double credits = back1 + kFill + 0.5;
    double back2 = credits + kMenuReady + kFill + 0.5;
    std::string script = look(0, "Canvas/Main/HowToPlay") + look(back1, "Canvas/Back") +
                         look(credits, "Canvas/Main/Credits") + look(back2, "Canvas/Back");
    std::vector<json> trace = save.run(1, back2 + kFill + 0.5, script);
    EXPECT_THAT(scenes(trace), ElementsAre(1, 3, 1, 6, 1));
    EXPECT_THAT(layoutComplaints(trace), IsEmpty());
}

// Every text of a scene file, joined: what a player can read there.
std::string sceneText(const std::string& scene) {
    std::string out;
    std::function<void(const json&)> walk = [&](const json& j) {
        if (j.is_object() && j.contains("text") && j["text"].is_string()) out += j["text"].get<std::string>() + "\n";
        if (j.is_structured())
            for (const json& child : j) walk(child);
    };
    walk(json::parse(readAll(fs::path(sourceContent()) / "scenes" / scene)));
    return out;
}

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The credits name the libraries the program is built with, no fewer and no more:
// a library that comes into the build comes into the credits with it.
TEST(MenuScenes, TheCreditsNameTheLibrariesTheBuildLinks) {
    struct Library {
        const char* credited;
        const char* inBuild;  // how CMakeLists.txt names it, lower case
    };
    const Library libraries[] = {
        {"Bullet Physics", "pkgconfig::bullet"}, {"Recast & Detour", "recast_lib"}, {"SQLite", "sqlite::sqlite3"},
        {"nlohmann/json", "nlohmann_json::nlohmann_json"}, {"GLM", "glm::glm"}, {"SDL2", "sdl2"},
        {"OpenAL Soft", "openal"}, {"libepoxy", "epoxy"},
    };
    const std::string credits = sceneText("credits.json");
    const std::string build = lowered(readAll(fs::path(DUSKMERE_SOURCE_DIR) / "CMakeLists.txt"));
    for (const Library& l : libraries)
        EXPECT_EQ(credits.find(l.credited) != std::string::npos, build.find(l.inBuild) != std::string::npos)
            << l.credited << " in the credits: " << credits;
}

// Replaying a level pays only for stars beyond the best there: the how-to says so.
TEST(MenuScenes, HowToPlaySaysOnlyNewStarsPay) {
    const std::string text = sceneText("howto.json");
    EXPECT_THAT(text, HasSubstr("only stars beyond your best there pay"));
    EXPECT_THAT(text, Not(HasSubstr("Each star pays")));
}

TEST(MenuScenes, TheEndingRisesShowsItsCaptionAndReturnsToTheMenu) {
    Save save;
    save.run(0, 0.1);
    std::vector<json> trace = save.run(4, 45);
    EXPECT_THAT(scenes(trace), ElementsAre(4, 1));
    int finished = 0;
    for (const json& e : trace)
        if (e["event"] == "log" && e["text"] == "Text Finished") ++finished;
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace dm::test
