// The game service: the local client's sign-in and records, the traced calls,
// the sign-in script, the identifiers and the sign-in setting.
#include "platform/content/content.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/local_game_services.hpp"
#include "services/gpgs_ids.hpp"
#include "services/gps_script.hpp"
#include "services/service_reports.hpp"
#include "state/game_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace dm {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using test::GameWorld;

// A signed-in or signed-out client together with the lines it logs. The log callback captures
// this, so a Client has to stay where it was built and must not be copied or moved.
struct Client {
    explicit Client(bool signInSucceeds = true, fs::path file = {})
        : services(std::move(file), signInSucceeds, [this](std::string_view l) { log.emplace_back(l); }) {}
    // The callback's answer, or none when it was not called.
    std::optional<bool> increment(const std::string& id, int steps) {
        // The callback writes to this local by reference, so it has to run before
        // incrementAchievement returns. An empty result would mean it was never called, which no
        // expected true or false equals.
        std::optional<bool> result;
        services.incrementAchievement(id, steps, [&](bool ok) { result = ok; });
        return result;
    }
    // Declared before services so that it is built first and destroyed last: the client can log at
    // any point in its life, its constructor included.
    std::vector<std::string> log;
    LocalGameServices services;
};

TEST(LocalGameServices, SignInFollowsTheSetting) {
    for (bool succeeds : {true, false}) {
        for (bool silent : {true, false}) {
            Client c(succeeds);
            std::optional<bool> result;
            c.services.authenticate([&](bool ok) { result = ok; }, silent);
            // An empty optional equals neither true nor false, so this check also fails when the
            // callback has not run by now.
            EXPECT_EQ(result, succeeds) << "the callback runs before authenticate returns";
            EXPECT_EQ(c.services.isAuthenticated(), succeeds);
        }
    }
}

// Covers both ways of being signed out: never having signed in, and having signed out again. The
// callbacks must still be called, with false.
TEST(LocalGameServices, SignedOutReportsFailAndKeepNothing) {
    Client c;
    EXPECT_EQ(c.increment("a", 2), false);
    c.services.authenticate({}, true);
    c.services.signOut();
    EXPECT_FALSE(c.services.isAuthenticated());
    EXPECT_EQ(c.increment("a", 2), false);
    std::optional<bool> progress, score;
    c.services.reportProgress("a", 100, [&](bool ok) { progress = ok; });
    c.services.reportScore(5000, "board", [&](bool ok) { score = ok; });
    EXPECT_EQ(progress, false);
    EXPECT_EQ(score, false);
    // Reading needs no sign-in, so these queries would show anything the refused reports had left
    // behind.
    EXPECT_EQ(c.services.achievementSteps("a"), 0);
    EXPECT_DOUBLE_EQ(c.services.achievementProgress("a"), 0);
    EXPECT_THAT(c.services.bestScores("board", 10), IsEmpty());
}

TEST(LocalGameServices, KeepsStepsProgressAndBestScores) {
    Client c;
    c.services.authenticate({}, true);
    EXPECT_EQ(c.increment("stars", 3), true);
    // Zero steps are accepted and add nothing, so the total for "stars" is 3 + 0 + 2 = 5.
    EXPECT_EQ(c.increment("stars", 0), true);
    EXPECT_EQ(c.increment("stars", 2), true);
    EXPECT_EQ(c.increment("other", 1), true);
    c.services.reportProgress("stars", 100, {});
    c.services.reportProgress("stars", 40, {});
    // Twelve scores, out of order and with 2000 given twice, so the client has to sort them and
    // drop the lowest. A separate board gets one score to show that boards do not mix.
    for (std::int64_t s : {2000, 5000, 3000, 2000, 1000, 4000, 6000, 8000, 7000, 9000, 10000, 11000})
        c.services.reportScore(s, "arena", {});
    c.services.reportScore(1, "other board", {});
    EXPECT_EQ(c.services.achievementSteps("stars"), 5);
    EXPECT_EQ(c.services.achievementSteps("other"), 1);
    EXPECT_DOUBLE_EQ(c.services.achievementProgress("stars"), 100) << "progress never goes back";
    EXPECT_THAT(c.services.bestScores("arena", 3), ElementsAre(11000, 10000, 9000));
    EXPECT_THAT(c.services.bestScores("other board", 3), ElementsAre(1));
    EXPECT_EQ(c.services.bestScores("arena", 100).size(), std::size_t{LocalGameServices::kLeaderboardRows})
        << "only the scores the view shows are kept";
}

// A negative count and an empty identifier are both refused through the callback even while signed
// in, and the negative one leaves the total at 0.
TEST(LocalGameServices, RefusesNegativeStepsAndReportsWithoutAnIdentifier) {
    Client c;
    c.services.authenticate({}, true);
    EXPECT_EQ(c.increment("a", -1), false);
    EXPECT_EQ(c.increment("", 1), false);
    EXPECT_EQ(c.services.achievementSteps("a"), 0);
    EXPECT_THAT(c.log, Contains(HasSubstr("increment without an identifier")));
}

TEST(LocalGameServices, LeaderboardViewListsTheBestScoresToTheLog) {
    Client c;
    c.services.showLeaderboard();
    EXPECT_THAT(c.log, ElementsAre("Leaderboard: not signed in"));
    // Cleared between views, because ElementsAre matches the whole log and not just its newest
    // line.
    c.log.clear();
    c.services.authenticate({}, true);
    c.services.showLeaderboard();
    EXPECT_THAT(c.log, ElementsAre("Leaderboard: no scores yet"));
    c.log.clear();
    // Waves 2 to 13 give twelve scores from 2000 to 13000. Listed from the best, row n shows 14000
    // - 1000 * n, so row 10 is 4000; log[0] is the heading, which makes the row number the index
    // too.
    for (int wave = 2; wave <= 13; ++wave) c.services.reportScore(wave * 1000, "arena", {});
    c.services.showLeaderboard();
    ASSERT_EQ(c.log.size(), 1u + LocalGameServices::kLeaderboardRows);
    EXPECT_EQ(c.log[0], "Leaderboard arena:");
    EXPECT_EQ(c.log[1], "  1. 13000");
    EXPECT_EQ(c.log[10], "  10. 4000");
}

class RecordsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test begins without the saves directory. The first test never creates it, so the
        // client has to do so when it writes its first record.
        fs::remove_all(dir.path / "saves");
        file = gameServicesPathFor(dir.path / "saves" / "prefs.sqlite");
    }
    test::TempDir dir;
    fs::path file;
};

TEST_F(RecordsFile, LiesBesideTheStoreAndKeepsRecordsAcrossRuns) {
    EXPECT_EQ(file, dir.path / "saves" / "prefs.sqlite.services.sqlite");
    EXPECT_EQ(gameServicesPathFor({}), fs::path()) << "an in-memory store keeps its records in memory";
    {
        // The block ends this client before the next one opens the same file, so what the second
        // reads can only have come from disk.
        Client c(true, file);
        c.services.authenticate({}, true);
        c.services.showLeaderboard();
        // Signing in and viewing an empty board write nothing, so a player who reports nothing
        // gets no file.
        EXPECT_FALSE(fs::exists(file)) << "made at the first report";
        c.increment("stars", 4);
        c.services.reportScore(3000, "arena", {});
    }
    // This client never signs in: kept records can be read without it, and only reports need it.
    Client again(true, file);
    EXPECT_EQ(again.services.achievementSteps("stars"), 4);
    EXPECT_THAT(again.services.bestScores("arena", 10), ElementsAre(3000));
}

TEST_F(RecordsFile, AFileOfAnotherKindIsRefusedAndLeftAlone) {
    fs::create_directories(file.parent_path());
    const std::string garbage = "this is not a database, it is the player's own file\n";
    test::writeFile(file, garbage);
    Client c(true, file);
    c.services.authenticate({}, true);
    // Two reports, so that the count below can tell a message given once from one given at each
    // failure. Both fail although the client is signed in, and the file must keep its exact bytes.
    EXPECT_EQ(c.increment("stars", 1), false);
    EXPECT_EQ(c.increment("stars", 1), false);
    EXPECT_EQ(test::readAll(file), garbage);
    EXPECT_THAT(c.log, Contains(HasSubstr(file.string())));
    EXPECT_EQ(std::count_if(c.log.begin(), c.log.end(),
                            [](const std::string& l) { return l.find("cannot keep records") != std::string::npos; }),
              1)
        << "said once, not at every report";
}

// Calls go through GameServices, which writes a trace event and passes the call on to the client.
// The three set-up calls leave no event, so seven of the ten calls appear.
TEST(GameServices, TracesEveryCallWithItsIdentifierAndValue) {
    GameWorld g;
    GameServices& s = g.services();
    s.initialize();
    s.activate();
    s.setDebugLogging(false);
    s.authenticate({}, true);
    s.incrementAchievement("CgkIa", 7, {});
    s.reportProgress("CgkIb", 100.0, {});
    s.reportScore(4000, "CgkIboard", {});
    s.showLeaderboard();
    s.authenticate({}, false);
    s.signOut();
    // Each entry is operation, identifier and JSON value, so an empty identifier leaves two
    // spaces. For authenticate the value is the silent flag; the progress is a double and prints
    // as 100.0.
    EXPECT_THAT(g.serviceCalls(),
                ElementsAre("authenticate  true", "increment CgkIa 7", "progress CgkIb 100.0",
                            "score CgkIboard 4000", "show_leaderboard  0", "authenticate  false", "signout  0"));
    EXPECT_EQ(g.records().achievementSteps("CgkIa"), 7);
}

// The report helpers check for sign-in before they call the service. Signed out, they leave no
// trace event at all, whereas a direct call to the client would be made and refused.
TEST(ServiceReports, AreMadeOnlyWhileSignedIn) {
    GameWorld g;
    reportIncrement(g.world, "CgkIa", 1);
    reportProgress(g.world, "CgkIa", 100);
    reportScore(g.world, 2000, "CgkIboard");
    EXPECT_THAT(g.serviceCalls(), IsEmpty());
    g.signIn();
    reportScore(g.world, 2000, "CgkIboard");
    EXPECT_THAT(g.serviceCalls(), ElementsAre("authenticate  true", "score CgkIboard 2000"));
}

TEST(ServiceReports, AWorldWithoutAClientIsNotSignedIn) {
    // The false argument leaves the world without a game-service client. The report below has no
    // result to check: it only has to return without failing.
    test::TestWorld t(Settings{}, false);
    EXPECT_FALSE(serviceSignedIn(t.world));
    reportIncrement(t.world, "CgkIa", 1);
}

TEST(GPSscript, SignsInSilentlyAtStart) {
    for (bool succeeds : {true, false}) {
        GameWorld g(succeeds);
        g.make("Services").addComponent<GPSscript>();
        // The first step starts the component, and the sign-in is complete by the end of it,
        // whichever way it goes.
        g.step();
        EXPECT_THAT(g.serviceCalls(), ElementsAre("authenticate  true"));
        EXPECT_EQ(g.services().isAuthenticated(), succeeds);
        EXPECT_THAT(g.logLines, Contains(succeeds ? "(Duskmere) Signed in!" : "(Duskmere) Sign-in failed..."));
        EXPECT_THAT(g.logLines, Contains(HasSubstr("game services: initialised"))) << "debug logging is on";
    }
}

TEST(GPSscript, SignInButtonTogglesAndLeaderboardNeedsSigningIn) {
    GameWorld g;
    auto& script = g.make("Services").addComponent<GPSscript>();
    g.step();
    // The start has already signed in, so this first press signs out. The leaderboard request that
    // follows leaves no event, and the second press signs in with silent false.
    script.SignIn();
    EXPECT_FALSE(g.services().isAuthenticated());
    script.ShowLeaderboards();
    script.SignIn();
    EXPECT_TRUE(g.services().isAuthenticated());
    script.ShowLeaderboards();
    EXPECT_THAT(g.serviceCalls(),
                ElementsAre("authenticate  true", "signout  0", "authenticate  false", "show_leaderboard  0"));
    EXPECT_THAT(g.logLines, Contains("Leaderboard: no scores yet"));
}

// Starting, asking for the leaderboard and pressing sign-in each meet the missing client, yet the
// log gets one line for the three.
TEST(GPSscript, AWorldWithoutAClientIsSaidOnce) {
    test::TestWorld t(Settings{}, false);
    auto& script = t.make("Services").addComponent<GPSscript>();
    t.step();
    script.ShowLeaderboards();
    script.SignIn();
    EXPECT_EQ(std::count(t.logLines.begin(), t.logLines.end(), "GPSscript: this world has no game-service client"), 1);
}

TEST(GPGSIds, ComeFromTheSettingsByConstantName) {
    Settings s = test::gameSettings();
    // load fills the static fields and returns the names it found no identifier for, so an empty
    // result means that all were set.
    EXPECT_THAT(GPGSIds::load(s), IsEmpty());
    EXPECT_EQ(GPGSIds::achievement_soldier, "CgkIduskmere_soldier");
    EXPECT_EQ(GPGSIds::achievement_get_better_in_game, "CgkIduskmere_get_better_in_game");
    EXPECT_EQ(GPGSIds::leaderboard_arena_ostrevanes, "CgkIduskmere_arena");
    EXPECT_EQ(s.services.size(), 17u);
    for (const auto& [name, id] : s.services) EXPECT_FALSE(id.empty()) << name;

    s.services.erase("achievement_hunter");
    // A missing name is reported and its field becomes empty instead of keeping the identifier
    // from the load before.
    EXPECT_THAT(GPGSIds::load(s), ElementsAre("achievement_hunter"));
    EXPECT_EQ(GPGSIds::achievement_hunter, "");
    // The fields are shared by the whole process, so the full set is put back for later tests. The
    // settings are read anew because s has lost an entry.
    GPGSIds::load(test::gameSettings());
}

TEST(SignInSetting, IsReadFromTheSettingsAndTheCommandLine) {
    // Without the key, sign-in succeeds. A command-line value wins over the file's, as the fourth
    // case shows.
    EXPECT_TRUE(parseSettings("{}", "settings.json").signInSucceeds);
    EXPECT_FALSE(parseSettings(R"({"signIn": "fails"})", "settings.json").signInSucceeds);
    EXPECT_TRUE(parseSettings(R"({"signIn": "succeeds"})", "settings.json").signInSucceeds);
    EXPECT_FALSE(parseSettings(R"({"signIn": "succeeds"})", "settings.json", {{"signIn", "fails"}}).signInSucceeds);
    // Caught by hand because the message matters too: it has to name the setting and the values it
    // accepts. FAIL covers the case where nothing is thrown.
    try {
        parseSettings(R"({"signIn": true})", "settings.json");
        FAIL() << "a flag is not a sign-in outcome";
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("signIn"));
        EXPECT_THAT(e.what(), HasSubstr("\"succeeds\" or \"fails\""));
    }
}

}  // namespace
}  // namespace dm
