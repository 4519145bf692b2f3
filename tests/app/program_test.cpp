// The program as a user meets it: arguments, content and save-store faults, the
// trace, and repeatable headless runs.
#include "support/program.hpp"

#include "platform/store/pref_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace dm::test {
namespace {

// One refused command line and a part of the message that standard error must contain.
struct BadArgs {
    std::vector<std::string> args;
    const char* expected;
};

TEST(Program, BadArgumentsAreNamedAndExitTwo) {
    // Cases that concern settings, scenes or watched fields name the real content, so that the
    // fault lies in the argument and not in a missing folder. The numbers sit at the edges: 19.9
    // and 241 are just outside 20 to 240, and 5e-324, the smallest positive double, would pass a
    // mere check for above zero. The source folder given as a script exists, but cannot be read as
    // a file.
    const BadArgs cases[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--fps", "0"}, "'--fps' takes a rate"},
        {{"--seconds", "ten"}, "'--seconds' takes a number, not 'ten'"},
        {{"--scene", "-1"}, "'--scene' takes a scene index"},
        {{"--seed"}, "'--seed' needs a value"},
        {{"--seed", "-3"}, "'--seed' must not be negative, not '-3'"},
        {{"--headless", "--content", sourceContent(), "--set", "fixedStp=0.01"},
         "'--set fixedStp=0.01': field 'fixedStp': unknown setting"},
        {{"--headless", "--content", sourceContent(), "--set", "fixedStep=7"},
         "'--set fixedStep=7': field 'fixedStep': expected a number"},
        {{"--set", "novalue"}, "'--set' takes KEY=VALUE"},
        {{"--headless", "--content", sourceContent(), "--scene", "99"}, "scene 99 is not in the build"},
        {{"--headless", "--input", "/nonexistent/script.txt"}, "cannot read input script"},
        {{"--headless", "--input", DUSKMERE_SOURCE_DIR}, "cannot read input script"},
        {{"--seconds", "1e308"}, "'--seconds' takes at most"},
        {{"--seconds", "1e17"}, "'--seconds' takes at most"},
        {{"--fps", "5e-324"}, "'--fps' takes a rate from 20 to 240"},
        {{"--fps", "19.9"}, "'--fps' takes a rate from 20 to 240"},
        {{"--fps", "241"}, "'--fps' takes a rate from 20 to 240"},
        {{"--save", ""}, "'--save' takes a path, not an empty string"},
        {{"--trace", ""}, "'--trace' takes a path"},
        {{"--save", "--headless"}, "'--save' needs a value, not the option '--headless'"},
        {{"--content", "--seconds", "1"}, "'--content' needs a value, not the option '--seconds'"},
        {{"--headless=yes"}, "'--headless' takes no value"},
        {{"--level", "0"}, "'--level' takes a level from 1 to 15"},
        {{"--level", "16"}, "'--level' takes a level from 1 to 15"},
        {{"--scene", "1", "--arena"}, "give one of them"},
        {{"--level", "2", "--arena"}, "give one of them"},
        {{"--headless", "--content", sourceContent(), "--watch", "Player"}, "takes PATH:Component.field"},
        {{"--headless", "--content", sourceContent(), "--watch", "Player:PlayerManager."}, "takes PATH:Component.field"},
        {{"--headless", "--content", sourceContent(), "--watch", "Player:Nobody.x"}, "no component type 'Nobody'"},
        {{"--headless", "--content", sourceContent(), "--watch", "Nowhere:PlayerManager.CurrentHp"},
         "no scene of the build has an object 'Nowhere' with a PlayerManager"},
        {{"--headless", "--content", sourceContent(), "--watch", "Player:PlayerManager.Health"},
         "PlayerManager has no field 'Health'"},
        {{"--headless", "--content", sourceContent(), "--watch", "Player:PlayerManager.gunlist"},
         "field 'gunlist' is not a number"},
    };
    for (const auto& c : cases) {
        ProgramResult r = runDuskmere(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.expected;
        // Only a part is searched for, so the program may add text around the message without
        // breaking the case.
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

TEST(Program, HelpListsTheOptions) {
    ProgramResult r = runDuskmere({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // Help that was asked for belongs on standard output with exit code 0, unlike the usage
    // errors, which go to standard error with 2. The order and layout of the text are left free.
    for (const char* opt : {"--headless", "--content", "--scene", "--level", "--arena", "--seconds", "--fps", "--seed",
                            "--save", "--trace", "--watch", "--verbose", "--input", "--set", "--prefs-dump"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(Program, BadContentIsNamedAndTheStoreIsNotTouched) {
    TempDir dir;
    // Settings and build list are kept valid, so the unknown component type is the one fault
    // planted. The message has to lead to it by file, object and field.
    writeFile(dir / "content/settings.json", "{}");
    writeFile(dir / "content/build.json", R"({"scenes": ["scenes/a.json"]})");
    writeFile(dir / "content/scenes/a.json", R"({"objects": [{"name": "A", "components": [{"type": "Nonsense"}]}]})");
    ProgramResult r = runDuskmere({"--headless", "--content", (dir / "content").string(), "--save",
                                   (dir / "save.sqlite").string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("a.json: object 'A': field 'type': unknown component type 'Nonsense'"), std::string::npos)
        << r.err;
    // The store's absence shows that content faults are met before a store is created; a bad scene
    // must not leave an empty save behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "save.sqlite"));
}

TEST(Program, UnreadableStoreRefusesToStartAndStaysAsItWas) {
    TempDir dir;
    writeFile(dir / "save.sqlite", "this is not a database at all");
    // Both ways into the store are tried, play and dump. `args` is a copy because the elements of
    // an initializer list are const and the save path is still to be appended.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--headless", "--content", sourceContent(), "--seconds", "0.1"},
          std::vector<std::string>{"--prefs-dump"}}) {
        args.push_back("--save");
        args.push_back((dir / "save.sqlite").string());
        ProgramResult r = runDuskmere(args);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.err.find((dir / "save.sqlite").string()), std::string::npos) << r.err;
        // The whole text is compared, so a repair, a truncation or a fresh database written over
        // the file would fail here.
        EXPECT_EQ(readAll(dir / "save.sqlite"), "this is not a database at all");
    }
}

TEST(Program, PrefsDumpListsEveryKeySorted) {
    TempDir dir;
    // This store stays open while the other process dumps it, so flush() is what makes the values
    // visible there.
    auto store = PrefStore::open(dir / "s.sqlite");
    store->setInt("ic", 1500);
    store->setFloat("statmodif1", 1.2f);
    store->setInt("Amount26", 0);
    store->setInt("Amount3", 1);
    store->flush();
    ProgramResult r = runDuskmere({"--prefs-dump", "--save", (dir / "s.sqlite").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Digits in a key sort by their number: Amount3 comes before Amount26, though plain character
    // order would put the 2 first. The float prints in short form, as 1.2 and not with the extra
    // digits of its nearest binary value.
    EXPECT_EQ(r.out, "Amount3\tint\t1\nAmount26\tint\t0\nic\tint\t1500\nstatmodif1\tfloat\t1.2\n");
}

TEST(Program, PrefsDumpOfAMissingStoreSaysSoAndCreatesNothing) {
    TempDir dir;
    ProgramResult r = runDuskmere({"--prefs-dump", "--save", (dir / "none.sqlite").string()});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("no save store at '" + (dir / "none.sqlite").string() + "'"), std::string::npos) << r.err;
    // SQLite by default creates a file that is absent when opened, so a dump could leave an empty
    // store behind; this check rules that out.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.sqlite"));
}

// Started in an unrelated folder with no --content, the program finds the content
// beside itself; its development lines reach the terminal only when asked for.
TEST(Program, FindsItsContentAnywhereAndKeepsDevelopmentLinesOffTheTerminal) {
    TempDir dir;
    for (bool verbose : {false, true}) {
        std::vector<std::string> args = {"--headless", "--seconds", "0.5", "--save", (dir / "s.sqlite").string(),
                                         "--trace", (dir / "t.jsonl").string()};
        if (verbose) args.push_back("--verbose");
        ProgramResult r = runDuskmere(args, dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string line = "game services: initialised with the default configuration";
        // The trace must carry the line in both rounds; --verbose decides only about the terminal.
        EXPECT_NE(readAll(dir / "t.jsonl").find(R"("event":"log","text":")" + line), std::string::npos);
        // Comparing with `verbose` checks both directions at once: the line must be absent in the
        // first round and present in the second.
        EXPECT_EQ(r.err.find(line) != std::string::npos, verbose) << r.err;
        EXPECT_NE(r.err.find("headless run ended"), std::string::npos) << "the summary always shows";
    }
}

// A start option with what it must lead to: the scene index in the trace and the level in the
// store.
struct StartCase {
    std::vector<std::string> args;
    int scene;
    int curlvl;  // -1: left alone
};

// --level goes through the menu's rule, so a fresh save starts the chosen level;
// --arena opens the arena with the save as it was.
TEST(Program, LevelAndArenaChooseWhereTheRunStarts) {
    const StartCase cases[] = {
        {{"--level", "3"}, 2, 3},
        {{"--level", "15"}, 2, 15},
        {{"--arena"}, 5, -1},
    };
    for (const StartCase& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--content", sourceContent(), "--seconds", "0.1", "--save",
                                         (dir / "s.sqlite").string(), "--trace", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = runDuskmere(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        SCOPED_TRACE(c.args.front());
        // The closing brace belongs to the search, so that index 2 is not found inside a longer
        // number such as 20.
        EXPECT_NE(r.out.find(R"("event":"scene","index":)" + std::to_string(c.scene) + "}"), std::string::npos);
        auto store = PrefStore::open(dir / "s.sqlite");
        // Levels 3 and 15 both open scene 2, so only the stored number tells them apart. For the
        // arena the key itself must be missing, which reading a value could not show, as an absent
        // key and a stored default may look alike.
        if (c.curlvl >= 0) EXPECT_EQ(store->getInt("curlvl"), c.curlvl);
        else EXPECT_FALSE(store->hasKey("curlvl"));
    }
}

TEST(Program, HeadlessRunTracesAndStopsOnTime) {
    TempDir dir;
    // At 20 frames a second, half a second is ten frames of 0.05 s. The trace goes to standard
    // output, where the test can read it.
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--seconds", "0.5", "--fps", "20",
                                   "--save", (dir / "s.sqlite").string(), "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first scene is traced at frame 0 with both clocks at zero. The search text also fixes
    // the order of the fields and the form of the numbers, so a change to either shows up here.
    EXPECT_NE(r.out.find(R"("frame":0,"time":0.0,"real":0.0,"event":"scene","index":0)"), std::string::npos) << r.out;
}

// OpenAL Soft speaks up (at log level 3) whenever it is asked for a device: a
// headless run must never be heard from, even with a display present.
TEST(Program, HeadlessRunsNeverOpenASoundDevice) {
    TempDir dir;
    // The variable is set in the test's own process for the program to inherit.
    setenv("ALSOFT_LOGLEVEL", "3", 1);
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--seconds", "0.5", "--save",
                                   (dir / "s.sqlite").string()});
    // Cleared before the assertion below, which leaves the test on failure and would otherwise
    // keep the log level set for later tests in this process.
    unsetenv("ALSOFT_LOGLEVEL");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
}

TEST(Program, SameSeedAndInputGiveTheSameTrace) {
    TempDir dir;
    // The script uses a button, an axis, a head pose and a look target, all begun by 0.4 s, so
    // most of the 2 s run plays out under their effect.
    writeFile(dir / "input.txt", "0.1 hold Fire1 0.5\n0.2 axis Vertical 1\n0.3 head 20 -10\n0.4 look Canvas/Title\n");
    // Each run gets its own save: with a shared one, the second would start from the progress the
    // first stored and could differ for that reason alone.
    auto run = [&](const std::string& save) {
        return runDuskmere({"--headless", "--content", sourceContent(), "--seconds", "2", "--seed", "7", "--input",
                            (dir / "input.txt").string(), "--save", (dir / save).string(), "--trace", "-"});
    };
    ProgramResult a = run("a.sqlite"), b = run("b.sqlite");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // Two empty traces would be equal as well, so the comparison means something only once there
    // is output.
    EXPECT_FALSE(a.out.empty());
    // The match is byte for byte, so nothing that differs between runs, such as the save's path or
    // the time of day, may enter the trace.
    EXPECT_EQ(a.out, b.out);
}

}  // namespace
}  // namespace dm::test
