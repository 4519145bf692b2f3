// The store never changes silently and never loses a save: checksums catch
// changed entries and bit flips, the previous generation is kept as the backup
// and takes over from a damaged store, the lock keeps a second program out, and
// a writer killed at any moment leaves the previous save or the new one.
#include "platform/store/pref_store.hpp"
#include "platform/store/store_lock.hpp"
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

namespace dm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::readAll;
using test::TempDir;
using test::writeFile;

void runSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// Returns the refusal's message, or "(opened)", which contains none of the texts looked for. An
// unexpected success therefore fails the HasSubstr check and shows plainly in the output.
std::string openError(const fs::path& p) {
    try {
        PrefStore::open(p);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "(opened)";
}

std::string keyName(int i) {
    std::string k = std::to_string(i);
    k.insert(0, 1, 'k');
    return k;
}

// Each call is one generation: open, change, flush. The time stays the same, so coins alone tells
// the generations apart.
void save(const fs::path& p, int coins) {
    auto s = PrefStore::open(p);
    s->setInt("coins", coins);
    s->setFloat("time", 1.5f);
    s->flush();
}

TEST(StoreSafety, EntriesChangedBehindTheGamesBackFailTheChecksum) {
    TempDir dir;
    const fs::path p = dir / "s.sqlite";
    // A changed value, a renamed key, an added row, a removed row and an emptied checksum table.
    // The last must not pass for a store from before checksums, which has no such table at all.
    for (const char* sql : {"UPDATE prefs SET value = 11 WHERE key = 'coins'",
                            "UPDATE prefs SET key = 'coinz' WHERE key = 'coins'",
                            "INSERT INTO prefs VALUES('extra', 0, 1)", "DELETE FROM prefs WHERE key = 'time'",
                            "DELETE FROM checksum"}) {
        SCOPED_TRACE(sql);
        // The previous round left a store that open refuses, and save() opens before it writes, so
        // each round needs a fresh file.
        fs::remove(p);
        save(p, 10);
        runSql(p, sql);
        const std::string bytes = readAll(p);
        EXPECT_THAT(openError(p), HasSubstr("checksum"));
        EXPECT_EQ(readAll(p), bytes);
    }
}

// Every n-th bit of a small store flipped in turn: the store opens with exactly
// its values, or not at all. DUSKMERE_FLIP_STRIDE=1 tries every bit.
TEST(StoreSafety, NoSingleBitFlipOpensWithChangedValues) {
    TempDir dir;
    const fs::path p = dir / "s.sqlite";
    {
        auto s = PrefStore::open(p);
        for (int i = 0; i < 40; ++i) s->setInt("Amount" + std::to_string(i), 1500 + i);
        s->setFloat("statmodif1", 1.2f);
        s->flush();
    }
    const std::string good = readAll(p);
    // The dump holds each key, type and value as text, so one string comparison covers the whole
    // store.
    const std::string expected = dumpPrefs(*PrefStore::open(p));
    const char* env = std::getenv("DUSKMERE_FLIP_STRIDE");
    // 251 leaves 3 when divided by 8, so successive flips land on bits 0, 3, 6, 1, 4, 7, 2 and 5
    // of their bytes and reach each position. The floor of 1 keeps a zero or non-numeric setting
    // from looping forever.
    const std::size_t stride = env ? std::max(1, std::atoi(env)) : 251;
    int tried = 0, refused = 0, unchanged = 0;
    for (std::size_t bit = 0; bit < good.size() * 8; bit += stride) {
        std::string bad = good;
        // Bit 251, for example, is bit 3 of byte 31.
        bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << (bit % 8)));
        writeFile(p, bad);
        // A journal left by one round could be rolled back into the next round's file and hide its
        // flip.
        fs::remove(dir / "s.sqlite-journal");
        ++tried;
        try {
            auto s = PrefStore::open(p);
            // A flip in bytes that do not bear on the entries may open, but only with the same
            // dump. The ASSERT ends the test on any difference, which is why the summary below can
            // print a fixed 0.
            ASSERT_EQ(dumpPrefs(*s), expected) << "bit " << bit << " changed a value unnoticed";
            ++unchanged;
        } catch (const StoreError&) {
            ++refused;
        }
    }
    std::cout << "bit flips: " << tried << " tried, " << refused << " refused, " << unchanged
              << " opened with the same values, 0 with changed ones\n";
}

TEST(StoreSafety, ThePreviousGenerationIsTheBackup) {
    TempDir dir;
    const fs::path p = dir / "s.sqlite";
    save(p, 1);
    EXPECT_FALSE(fs::exists(backupPathOf(p))) << "a first save has nothing before it";
    save(p, 2);
    // Only one generation is kept: after the third save the backup holds 2, and 1 is gone.
    save(p, 3);
    EXPECT_EQ(PrefStore::open(p)->getInt("coins"), 3);
    EXPECT_EQ(PrefStore::open(backupPathOf(p))->getInt("coins"), 2);
}

TEST(StoreSafety, ADamagedStoreIsMovedAsideAndItsBackupTakesOver) {
    TempDir dir;
    const fs::path p = dir / "s.sqlite";
    save(p, 1);
    save(p, 2);
    writeFile(p, "scribbled over");
    // The backup holds the first save, so coins comes back as 1, not 2. Plain open would throw
    // here.
    auto s = PrefStore::openOrRecover(p);
    EXPECT_EQ(s->getInt("coins"), 1);
    EXPECT_THAT(s->recovery(), HasSubstr("file is not a database"));
    EXPECT_THAT(s->recovery(), HasSubstr("moved to '" + p.string() + ".damaged-"));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().starts_with("s.sqlite.damaged-")) {
            ++aside;
            EXPECT_EQ(readAll(e.path()), "scribbled over");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(PrefStore::open(p)->getInt("coins"), 1) << "the backup is in place for the next start";
}

TEST(StoreSafety, WithoutASoundBackupADamagedStoreIsRefusedAndLeftAlone) {
    // The first round has no backup and the second an unreadable one. In both the damaged file has
    // to stay in place, because nothing sound can replace it.
    for (bool withBadBackup : {false, true}) {
        TempDir dir;
        const fs::path p = dir / "s.sqlite";
        writeFile(p, "scribbled over");
        if (withBadBackup) writeFile(backupPathOf(p), "also scribbled");
        try {
            PrefStore::openOrRecover(p);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr(withBadBackup ? "its backup is no better" : "file is not a database"));
        }
        EXPECT_EQ(readAll(p), "scribbled over");
        // One file, or two with the backup: nothing was moved aside or added.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), withBadBackup ? 2 : 1);
    }
}

TEST(StoreSafety, AStoreFromBeforeChecksumsOpensAndGainsOne) {
    TempDir dir;
    const fs::path p = dir / "s.sqlite";
    runSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);"
              "PRAGMA user_version = 1; INSERT INTO prefs VALUES('ic', 0, 700);");
    auto s = PrefStore::open(p);
    EXPECT_EQ(s->getInt("ic"), 700);
    // Nothing was changed since the open, yet this flush must write the checksum. Without it the
    // edit to 701 below would open as an ordinary value.
    s->flush();
    runSql(p, "UPDATE prefs SET value = 701");
    EXPECT_THAT(openError(p), HasSubstr("checksum"));
}

TEST(StoreSafety, OneProgramAtATimeOnASave) {
    TempDir dir;
    // The directory "save" does not exist yet, so taking the lock has to create it.
    const fs::path p = dir / "save" / "s.sqlite";
    {
        StoreLock first(p);
        try {
            // Asked for by the same process, so the lock must conflict even there. POSIX fcntl
            // record locks would not, since one process's locks never conflict with each other.
            StoreLock second(p);
            ADD_FAILURE() << "two locks on one save";
        } catch (const StoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr("is in use by another duskmere"));
        }
    }
    // The first lock was released at the end of its scope, so the save can be locked again.
    StoreLock again(p);
    EXPECT_FALSE(fs::exists(p)) << "the lock makes no store";
    writeFile(dir / "file", "x");
    EXPECT_THROW(StoreLock(dir / "file" / "s.sqlite"), StoreError);
}

// A child saves generation after generation; each save writes the generation
// into every key, then tells the parent it is done. Killed at random moments,
// it leaves a store that opens with one generation throughout: the last one
// reported, or the one after it. DUSKMERE_KILLS sets the count (default 100).
TEST(StoreSafety, AWriterKilledAtAnyMomentLeavesThePreviousOrTheNewSave) {
    TempDir dir;
    const fs::path p = dir / "s.sqlite";
    const char* env = std::getenv("DUSKMERE_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 100;
    // A fixed seed repeats the same delays on each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 rng(18);
    int survived = 0;
    for (int k = 0; k < kills; ++k) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(done[0]);
            auto s = PrefStore::openOrRecover(p);
            // Continues from the stored generation; in the first round the absent key reads 0, so
            // it starts at 1. The loop ends only by the kill or a failed write.
            for (int gen = s->getInt("gen") + 1;; ++gen) {
                for (int i = 0; i < 30; ++i) s->setInt(keyName(i), gen);
                s->setInt("gen", gen);
                s->flush();
                // Reported only after the flush returns, so a generation the parent reads has
                // already been saved.
                if (write(done[1], &gen, sizeof gen) != sizeof gen) _exit(1);
            }
        }
        // The parent must close its own write end, or the read loop below would never reach end of
        // file.
        close(done[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        kill(child, SIGKILL);
        // Waits until the writer is really gone before the store is opened.
        waitpid(child, nullptr, 0);
        int reported = -1;
        for (int gen; read(done[0], &gen, sizeof gen) == sizeof gen;) reported = gen;
        close(done[0]);
        auto s = PrefStore::openOrRecover(p);
        // A kill may not damage the store: falling back to the backup would count as a failure
        // here.
        ASSERT_TRUE(s->recovery().empty()) << s->recovery();
        const int gen = s->getInt("gen");
        // If the child dies between flush and write, the store is one ahead: 7 reported, 8 saved.
        // With nothing reported there is no number to compare, and only the check for a mixed save
        // applies.
        if (reported >= 0) {
            ASSERT_TRUE(gen == reported || gen == reported + 1) << gen << " after " << reported;
        }
        for (int i = 0; i < 30; ++i) ASSERT_EQ(s->getInt(keyName(i)), gen) << "a mixed save";
        ++survived;
    }
    std::cout << "kills survived: " << survived << " of " << kills << '\n';
}

}  // namespace
}  // namespace dm
