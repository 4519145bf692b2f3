// The program against a hostile outside: values that look like flags, traces that
// cannot be written, stores that are in use, unwritable or fail part-way, and the
// frame rates at both ends of the allowed range.
#include "support/program.hpp"

#include "platform/store/pref_store.hpp"
#include "platform/store/store_lock.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> shortRun(const std::string& save) {
    return {"--headless", "--content", sourceContent(), "--seconds", "0.2", "--save", save};
}

TEST(ProgramFaults, AFlagLikeValueIsTakenWhenWrittenInline) {
    TempDir dir;
    const std::string save = (dir / "--headless").string();
    std::vector<std::string> args = shortRun(save);
    args.erase(args.end() - 2, args.end());
    args.push_back("--save=" + save);
    ProgramResult r = runDuskmere(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(save));
}

TEST(ProgramFaults, ATraceThatCannotBeWrittenEndsTheRun) {
    TempDir dir;
    std::vector<std::string> args = shortRun((dir / "s.sqlite").string());
    args.insert(args.end(), {"--trace", "/dev/full"});
    ProgramResult r = runDuskmere(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot write the trace '/dev/full': No space left on device")) << r.err;
}

// Each store fault is met before play: nothing runs, nothing of the store changes.
TEST(ProgramFaults, AStoreThatCannotBeUsedIsRefusedBeforePlay) {
    TempDir dir;
    writeFile(dir / "blocker", "a file where the save's folder should be");
    writeFile(dir / "held" / "s.sqlite", "");
    std::filesystem::remove(dir / "held" / "s.sqlite");
    StoreLock otherProgram(dir / "held" / "s.sqlite");
    struct Case {
        std::filesystem::path save;
        const char* expected;
    } cases[] = {
        {dir / "blocker" / "s.sqlite", "cannot write save store"},
        {dir / "held" / "s.sqlite", "is in use by another duskmere"},
    };
    for (const auto& c : cases) {
        ProgramResult r = runDuskmere(shortRun(c.save.string()));
        EXPECT_EQ(r.exitCode, 4) << c.expected;
        EXPECT_THAT(r.err, HasSubstr(c.expected));
        EXPECT_THAT(r.err, HasSubstr("left untouched"));
        EXPECT_THAT(r.err, Not(HasSubstr("run ended")));
        EXPECT_FALSE(std::filesystem::exists(c.save));
    }
}

TEST(ProgramFaults, AFailureAfterASaveSaysWhatTheStoreHolds) {
    TempDir dir;
    const std::string save = (dir / "s.sqlite").string();
    // The second save keeps the first as the backup, which a folder is in the way of.
    writeFile(dir / "s.sqlite.backup" / "in-the-way", "");
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--scene", "2", "--bot", "scene",
                                   "--save", save});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_THAT(r.err, HasSubstr("holds this run's last successful save")) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("left untouched")));
}

TEST(ProgramFaults, ADamagedStoreGivesWayToItsBackup) {
    TempDir dir;
    const std::string save = (dir / "s.sqlite").string();
    {
        auto store = PrefStore::open(save);
        store->setInt("ft", 1);  // past the first run, so the game keeps what it finds
        store->setInt("ic", 100);
        store->flush();
        store->setInt("ic", 200);
        store->flush();
    }
    writeFile(save, "overwritten by something else");
    ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--seconds", "0.2", "--save", save,
                                   "--trace", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("the damaged file was moved to '" + save + ".damaged-"));
    EXPECT_THAT(r.out, HasSubstr(R"("event":"store-recovered")"));
    EXPECT_THAT(runDuskmere({"--prefs-dump", "--save", save}).out, HasSubstr("ic\tint\t100\n"));
}

// The game plays the same at both ends of the frame rates the command line takes.
TEST(ProgramFaults, TheLevelBotWinsAtTheSlowestAndFastestFrameRates) {
    for (const char* fps : {"20", "240"}) {
        TempDir dir;
        ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--scene", "2", "--bot", "scene",
                                       "--fps", fps, "--seed", "1", "--save", (dir / "s.sqlite").string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.out, HasSubstr("levels won: 1 (level 1: 3 stars)")) << fps << " fps\n" << r.out;
    }
}

}  // namespace
}  // namespace dm::test
