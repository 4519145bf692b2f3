// The player's settings through the program: changed by gaze on the menu's panel,
// kept across a restart, set for one run by --set, and absent from a fresh store.
#include "support/program.hpp"

#include <gtest/gtest.h>

namespace dm::test {
namespace {

std::string content() { return std::string(DUSKMERE_SOURCE_DIR) + "/content"; }

struct Menu {
    ProgramResult run(const std::string& script, double seconds, std::vector<std::string> extra = {}) {
        writeFile(dir / "input.txt", script);
        std::vector<std::string> args{"--headless", "--content", content(), "--scene", "1", "--seconds",
                                      std::to_string(seconds), "--save", save, "--input", (dir / "input.txt").string(),
                                      "--trace", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runDuskmere(args);
    }
    std::string dump() { return runDuskmere({"--prefs-dump", "--save", save}).out; }
    static bool levelStarted(const ProgramResult& r) {
        return r.out.find(R"("event":"scene","index":2)") != std::string::npos;
    }
    TempDir dir;
    std::string save = (dir / "save.sqlite").string();
};

// The main panel shows after the logo, just before 3 s; level 1 is pressed the
// dwell time later.
constexpr const char* kPlay = "3 look Canvas/Main/Levels/Level1\n";

TEST(SettingsProgram, TheGazeTimeChangedOnThePanelIsStoredAndTakesEffectAfterARestart) {
    Menu m;
    ProgramResult fresh = m.run("", 0.5);
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(m.dump().find("settings."), std::string::npos) << "a fresh store holds no settings";

    // Open the panel (2 s), then step the gaze time down once (2 s more).
    ProgramResult panel = m.run("3 look Canvas/Main/Settings\n5.5 look Canvas/SettingsPanel/Pages/Gaze/Row0/Down\n", 8);
    ASSERT_EQ(panel.exitCode, 0) << panel.err;
    EXPECT_NE(m.dump().find("settings.gaze.dwell\tfloat\t1.5\n"), std::string::npos) << m.dump();

    EXPECT_TRUE(Menu::levelStarted(m.run(kPlay, 4.8))) << "1.5 s of gaze press the button";
}

TEST(SettingsProgram, SetChangesASettingForOneRunWithoutStoringIt) {
    Menu m;
    EXPECT_FALSE(Menu::levelStarted(m.run(kPlay, 4.8)));
    EXPECT_TRUE(Menu::levelStarted(m.run(kPlay, 4.8, {"--set", "gaze.dwell=1"})));
    EXPECT_EQ(m.dump().find("settings."), std::string::npos);
}

TEST(SettingsProgram, ABadSetValueIsNamedAndExitsTwo) {
    for (const char* bad : {"gaze.dwell=9", "gaze.dwell=slow", "gaze.wobble=1", "comfort.snapStep=20"}) {
        Menu m;
        ProgramResult r = m.run("", 0.1, {"--set", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find(std::string(bad).substr(0, std::string(bad).find('='))), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace dm::test
