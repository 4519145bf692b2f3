// The preference store: reads of absent and mistyped keys, flush and reopen,
// files that are not a store refused untouched, and flushes cut short by a crash.
#include "platform/store/pref_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

namespace dm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The table without its version, so a case can leave user_version at SQLite's default of 0 or set
// a wrong one. SQLite lets a TEXT PRIMARY KEY hold NULL here, which is what makes the "null key"
// row possible.
constexpr const char* kCreatePrefs =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);";

// Binary mode keeps the bytes exact for the before-and-after comparisons. A file that cannot be
// opened reads as "", the same as an empty one, so use listing() or fs::exists where the
// difference matters.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the file or replaces all of its contents, but does not create parent directories.
void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file directly, to build files the store did not write.
void runSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test records the failure and runs
    // on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied because SQLite allocated err and it is freed on the next line. The
    // handle is closed before rc is asserted, so failing SQL does not leave the file open.
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Every file and directory under dir, relative to it.
std::set<std::string> listing(const fs::path& dir) {
    // A set is sorted, so comparisons do not depend on the order in which the file system returns
    // entries.
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

// Comparing bit patterns tells -0.0f from 0.0f, which == treats as equal.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

class PrefStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name give each test a directory of its own, so tests can run in
        // parallel processes.
        dir = fs::temp_directory_path() /
              ("duskmere-store-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // Clears what an earlier run with the same process id may have left if it died before
        // TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A store file with many keys, large enough to span several pages.
    void writeLargeStore(const fs::path& p) {
        auto s = PrefStore::open(p);
        // Keys are 22 to 24 characters long, so 400 of them make about 9,500 bytes of key text.
        // That puts the file well past the 8192-byte offset that the "damaged page" case
        // overwrites.
        for (int i = 0; i < 400; ++i) s->setInt("key-with-some-length-" + std::to_string(i), i);
        s->flush();
    }

    fs::path dir;
    // Only a path: SetUp does not create the file, so a test that opens it first starts with no
    // store on disk.
    fs::path file;
};

TEST(PrefStore, AbsentKeysAndTheOtherTypeReadZero) {
    PrefStore s;
    s.setInt("lives", 3);
    s.setFloat("volume", 0.5f);
    // hasKey answers for either type, while a getter of the other type reads zero: "volume"
    // exists, yet getInt gives 0. "Lives" shows that keys are case-sensitive, and the empty key is
    // simply absent.
    struct Case {
        const char* key;
        bool has;
        int asInt;
        float asFloat;
    } cases[] = {{"lives", true, 3, 0}, {"volume", true, 0, 0.5f}, {"missing", false, 0, 0}, {"Lives", false, 0, 0}, {"", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.hasKey(c.key), c.has);
        EXPECT_EQ(s.getInt(c.key), c.asInt);
        EXPECT_EQ(s.getFloat(c.key), c.asFloat);
    }
    // A set replaces the type along with the value.
    s.setFloat("lives", 2.5f);
    s.setInt("volume", 7);
    EXPECT_EQ(s.getInt("lives"), 0);
    EXPECT_EQ(s.getFloat("lives"), 2.5f);
    EXPECT_EQ(s.getInt("volume"), 7);
    EXPECT_EQ(s.getFloat("volume"), 0.0f);
}

TEST(PrefStore, DirtyUntilFlushAndTheHookFiresOncePerFlush) {
    PrefStore s;
    int flushes = 0;
    // The hook is counted on a store with no file, whose path is empty: flush must still clear the
    // dirty flag and call the hook there.
    s.setFlushHook([&] { ++flushes; });
    EXPECT_TRUE(s.path().empty());
    s.deleteKey("none");
    s.deleteAll();
    EXPECT_FALSE(s.dirty()) << "deleting nothing changes nothing";
    s.setInt("a", 1);
    EXPECT_TRUE(s.dirty());
    s.flush();
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(flushes, 1);
    // Nothing has changed since the last flush, yet the hook runs again and the count goes from 1
    // to 2.
    s.flush();
    EXPECT_EQ(flushes, 2);
    s.deleteKey("a");
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.getInt("a"), 0);
}

TEST(PrefStore, NaNIsRefused) {
    PrefStore s;
    // The refusal has to come before any change: after the throw there is neither a key "x" nor a
    // dirty flag.
    EXPECT_THROW(s.setFloat("x", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_FALSE(s.hasKey("x"));
    EXPECT_FALSE(s.dirty());
}

TEST(PrefStore, DumpListsEveryKeyInNaturalOrder) {
    // An empty store dumps as an empty string, with no heading line.
    EXPECT_EQ(dumpPrefs(PrefStore{}), "");
    PrefStore s;
    s.setInt("b", -3);
    s.setFloat("a", 0.1f);
    s.setFloat("B", 1.0f);
    // UTF-8 for a key starting with byte 0xC3. It must sort after "z", so bytes have to compare as
    // unsigned; as signed chars they would be negative and come first.
    s.setInt("\xc3\xa9t\xc3\xa9", 7);
    s.setFloat("z", 1e-10f);
    // The float just above 0.1f has to print as 0.10000001, not 0.1, so the dump needs enough
    // digits to tell neighbouring floats apart.
    s.setFloat("a2", std::nextafter(0.1f, 1.0f));
    s.setInt("a10", std::numeric_limits<int>::min());
    EXPECT_EQ(dumpPrefs(s),
              "B\tfloat\t1\n"
              "a\tfloat\t0.1\n"
              "a2\tfloat\t0.10000001\n"
              "a10\tint\t-2147483648\n"
              "b\tint\t-3\n"
              "z\tfloat\t1e-10\n"
              "\xc3\xa9t\xc3\xa9\tint\t7\n");
}

TEST(PrefStore, NaturalOrderComparesDigitRunsAsNumbers) {
    struct Case {
        const char* less;
        const char* more;
    };
    // Digit runs compare by value, so 2 sorts before 10 although '2' > '1'. When values are equal
    // the shorter run goes first, "a7" before "a07", which keeps different keys from comparing as
    // equal. A prefix precedes the longer string, and letters compare with case, capitals first.
    const Case cases[] = {
        {"Amount2", "Amount10"}, {"Amount9", "Amount26"}, {"Level26Bought", "Level100"},
        {"a7", "a07"},           {"a007", "b1"},          {"a", "a0"},
        {"A1", "a1"},            {"x1y2", "x1y10"},       {"statlevel1", "statmodif1"},
    };
    for (const Case& c : cases) {
        // The three checks together ask for a strict order: one direction holds, the reverse does
        // not, and no key is less than itself. Sorting with std algorithms or containers requires
        // this.
        EXPECT_TRUE(naturalLess(c.less, c.more)) << c.less << " < " << c.more;
        EXPECT_FALSE(naturalLess(c.more, c.less)) << c.more << " < " << c.less;
        EXPECT_FALSE(naturalLess(c.less, c.less)) << c.less;
    }
}

TEST(PrefStore, DefaultPathFollowsXdgDataHomeThenHome) {
    // The environment belongs to the whole process, so the destructor puts both variables back
    // however the test is left, and later tests see the original values.
    struct SavedEnv {
        std::optional<std::string> xdg, home;
        static std::optional<std::string> get(const char* n) {
            const char* v = std::getenv(n);
            return v ? std::optional<std::string>(v) : std::nullopt;
        }
        static void put(const char* n, const std::optional<std::string>& v) {
            // An empty optional unsets the variable, while an optional holding "" sets it to the
            // empty string. The cases need both states.
            v ? setenv(n, v->c_str(), 1) : unsetenv(n);
        }
        SavedEnv() : xdg(get("XDG_DATA_HOME")), home(get("HOME")) {}
        ~SavedEnv() {
            put("XDG_DATA_HOME", xdg);
            put("HOME", home);
        }
    } saved;
    // XDG_DATA_HOME wins when it has a value. Empty counts as unset and falls back to .local/share
    // under HOME. With neither variable there is no path to return, and the call must throw.
    struct Case {
        std::optional<std::string> xdg, home;
        const char* expected;  // null: no place for the store
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/duskmere/prefs.sqlite"},
        {"", "/home/p", "/home/p/.local/share/duskmere/prefs.sqlite"},
        {std::nullopt, "/home/p", "/home/p/.local/share/duskmere/prefs.sqlite"},
        {std::nullopt, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        SavedEnv::put("XDG_DATA_HOME", c.xdg);
        SavedEnv::put("HOME", c.home);
        if (c.expected)
            EXPECT_EQ(defaultStorePath(), fs::path(c.expected));
        else
            EXPECT_THROW(defaultStorePath(), StoreError);
    }
}

TEST_F(PrefStoreFile, ValuesRoundTripExactly) {
    using F = std::numeric_limits<float>;
    const int ints[] = {0, -1, 42, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // The edges of the format: negative zero, the smallest denormal, the neighbour of 1, both
    // extremes and both infinities. NaN is left out because setFloat refuses it.
    const float floats[] = {0.1f, -0.0f, 1.0f, -2.5f, 1e-10f, std::nextafter(1.0f, 2.0f),
                            F::denorm_min(), F::max(), F::lowest(), F::infinity(), -F::infinity()};
    {
        auto s = PrefStore::open(file);
        for (int v : ints) s->setInt("i" + std::to_string(v), v);
        // Keys use the index, not the value: std::to_string prints six decimals, so 1e-10f and
        // denorm_min() would both become "0.000000" and overwrite each other.
        for (std::size_t i = 0; i < std::size(floats); ++i) s->setFloat("f" + std::to_string(i), floats[i]);
        s->flush();
    }
    // The first store is gone by now, so every value read below has come from the file.
    auto s = PrefStore::open(file);
    EXPECT_FALSE(s->dirty());
    EXPECT_EQ(s->path(), file);
    // 5 ints and 11 floats make 16 entries; a collision between keys would show up here as a
    // smaller count.
    EXPECT_EQ(s->entries().size(), std::size(ints) + std::size(floats));
    for (int v : ints) EXPECT_EQ(s->getInt("i" + std::to_string(v)), v);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        std::string key = "f" + std::to_string(i);
        EXPECT_EQ(bits(s->getFloat(key)), bits(floats[i])) << key;
        EXPECT_EQ(s->getInt(key), 0) << key << " came back as an int";
    }
    // The flush leaves one self-contained file: no journal, nothing half-made.
    EXPECT_EQ(listing(dir), std::set<std::string>{"prefs.sqlite"});
}

TEST_F(PrefStoreFile, UnflushedWritesAreNotOnDisk) {
    {
        auto s = PrefStore::open(file);
        s->setInt("kept", 1);
        s->setInt("changed", 1);
        s->flush();
        // One change, one addition and one deletion follow the flush. Leaving the scope destroys
        // the store without writing them, so all three must be absent after reopening.
        s->setInt("changed", 2);
        s->setFloat("added", 3);
        s->deleteKey("kept");
    }
    auto s = PrefStore::open(file);
    EXPECT_EQ(s->getInt("kept"), 1);
    EXPECT_EQ(s->getInt("changed"), 1);
    EXPECT_FALSE(s->hasKey("added"));
}

TEST_F(PrefStoreFile, MissingPathCreatesNothingUntilFlushMakesItsDirectories) {
    const fs::path nested = dir / "a" / "b" / "prefs.sqlite";
    auto s = PrefStore::open(nested);
    EXPECT_TRUE(s->entries().empty());
    s->setInt("x", 1);
    // Neither open nor setInt may touch the disk; even the parent directories wait for the flush.
    EXPECT_TRUE(listing(dir).empty());
    s->flush();
    EXPECT_EQ(listing(dir), (std::set<std::string>{"a", "a/b", "a/b/prefs.sqlite"}));
    EXPECT_EQ(PrefStore::open(nested)->getInt("x"), 1);
}

// A zero-byte file holds nothing to lose: it opens as a fresh store, and the first
// flush makes a real one in its place.
TEST_F(PrefStoreFile, AZeroByteFileOpensAsAFreshStore) {
    writeBytes(file, "");
    auto s = PrefStore::open(file);
    EXPECT_TRUE(s->entries().empty());
    EXPECT_EQ(readBytes(file), "") << "opening writes nothing";
    s->setInt("x", 1);
    s->flush();
    EXPECT_EQ(PrefStore::open(file)->getInt("x"), 1);
    // The empty file is replaced without leaving a backup or a partial file beside it.
    EXPECT_EQ(listing(dir), std::set<std::string>{"prefs.sqlite"});
}

TEST_F(PrefStoreFile, DeletesPersistAfterFlush) {
    {
        auto s = PrefStore::open(file);
        s->setInt("a", 1);
        s->setInt("b", 2);
        s->setFloat("c", 3);
        s->flush();
    }
    {
        auto s = PrefStore::open(file);
        s->deleteKey("b");
        s->flush();
    }
    auto s = PrefStore::open(file);
    EXPECT_EQ(s->entries().size(), 2u);
    EXPECT_FALSE(s->hasKey("b"));
    // The two remaining entries go, and the flush must write a valid store with no entries, which
    // then opens normally.
    s->deleteAll();
    s->flush();
    EXPECT_TRUE(PrefStore::open(file)->entries().empty());
}

TEST_F(PrefStoreFile, FilesThatAreNotAStoreAreRefusedAndLeftAlone) {
    // A sound table with an accepted version, so each case built on it is wrong only in the row it
    // inserts and must be refused for that row.
    const std::string prefs = std::string(kCreatePrefs) + "PRAGMA user_version = 1;";
    struct Case {
        const char* name;
        // A std::function rather than a function pointer, since some makers capture this or prefs.
        std::function<void(const fs::path&)> make;
        const char* expected;
    } cases[] = {
        {"garbage", [](const fs::path& p) { writeBytes(p, "hello"); }, "file is not a database"},
        {"bare header", [](const fs::path& p) { writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')); },
         "file is not a database"},
        {"truncated",
         [this](const fs::path& p) {
             writeLargeStore(p);
             // Cutting the file in half leaves the SQLite header intact, so the damage is in the
             // missing pages, not in the file's identity.
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         "malformed"},
        {"damaged page",
         [this](const fs::path& p) {
             writeLargeStore(p);
             std::string bytes = readBytes(p);
             // Overwrites bytes 8192 to 8255, the start of the file's third 4096-byte block. The
             // header and the length stay as they were, so this has to be found by checking the
             // contents.
             for (std::size_t i = 2 * 4096; i < 2 * 4096 + 64; ++i) bytes[i] = '\xa5';
             writeBytes(p, bytes);
         },
         "damaged"},
        {"other table", [](const fs::path& p) { runSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); PRAGMA user_version = 1;"); },
         "no prefs table"},
        {"other columns", [](const fs::path& p) { runSql(p, "CREATE TABLE prefs(name TEXT PRIMARY KEY, v); PRAGMA user_version = 1;"); },
         "columns (name, v)"},
        {"no primary key", [](const fs::path& p) { runSql(p, "CREATE TABLE prefs(key TEXT, kind INTEGER, value); PRAGMA user_version = 1;"); },
         "columns (key, kind, value)"},
        {"unversioned", [](const fs::path& p) { runSql(p, kCreatePrefs); }, "unknown store version 0"},
        {"newer version", [&](const fs::path& p) { runSql(p, std::string(kCreatePrefs) + "PRAGMA user_version = 3;"); },
         "unknown store version 3"},
        {"unknown kind", [&](const fs::path& p) { runSql(p, prefs + "INSERT INTO prefs VALUES('a', 7, 1);"); }, "key 'a' has kind 7"},
        {"int kind holding text", [&](const fs::path& p) { runSql(p, prefs + "INSERT INTO prefs VALUES('name', 0, 'bob');"); },
         "key 'name' has kind 0 with text value"},
        {"float kind holding an integer", [&](const fs::path& p) { runSql(p, prefs + "INSERT INTO prefs VALUES('f', 1, 2);"); },
         "key 'f' has kind 1 with an integer value"},
        {"int beyond 32 bits", [&](const fs::path& p) { runSql(p, prefs + "INSERT INTO prefs VALUES('big', 0, 4294967296);"); },
         "key 'big' holds 4294967296"},
        {"null key", [&](const fs::path& p) { runSql(p, prefs + "INSERT INTO prefs VALUES(NULL, 0, 1);"); }, "a key is not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / (std::string(c.name) + ".sqlite");
        c.make(p);
        // Bytes and listing are taken after the file is made, so any difference later is the work
        // of the refused open.
        const std::string bytes = readBytes(p);
        const auto before = listing(dir);
        try {
            PrefStore::open(p);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            // The error carries the path both as a value and in its message, followed by the
            // specific reason.
            EXPECT_EQ(e.path(), p);
            EXPECT_THAT(e.what(), HasSubstr("cannot read save store '" + p.string() + "': "));
            EXPECT_THAT(e.what(), HasSubstr(c.expected));
        }
        EXPECT_EQ(readBytes(p), bytes);
        // No journal may appear, and the file may not be moved aside: plain open only refuses.
        EXPECT_EQ(listing(dir), before);
    }
}

TEST_F(PrefStoreFile, DirectoryInPlaceOfTheFileIsRefused) {
    // The directory has the store's own name, so the path exists but cannot be a database.
    fs::create_directory(file);
    try {
        PrefStore::open(file);
        ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'" + file.string() + "': it is a directory"));
    }
    EXPECT_EQ(listing(dir), std::set<std::string>{"prefs.sqlite"});
}

TEST_F(PrefStoreFile, FailedFlushThrowsKeepsTheStoreDirtyAndSkipsTheHook) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void()> sabotage;  // after the open, before the flush
    } cases[] = {
        {"file turned to garbage", dir / "garbage.sqlite", [this] { writeBytes(dir / "garbage.sqlite", "hello"); }},
        {"parent is a file", dir / "blocker" / "prefs.sqlite", [this] { writeBytes(dir / "blocker", "x"); }},
    };
    // Both opens succeed because nothing exists at the path yet. The sabotage then puts a foreign
    // file at the path itself, or a plain file where the parent directory should be made, so only
    // the flush can fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = PrefStore::open(c.path);
        int flushes = 0;
        s->setFlushHook([&] { ++flushes; });
        s->setInt("a", 1);
        c.sabotage();
        // Taken after the sabotage, so the comparison below shows only what the failed flush left
        // behind.
        const auto before = listing(dir);
        try {
            s->flush();
            ADD_FAILURE() << "flushed";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_THAT(e.what(), HasSubstr("cannot write save store '" + c.path.string() + "': "));
        }
        // Staying dirty records that the change to "a" is still unsaved, and the silent hook means
        // nobody is told of a save that did not happen.
        EXPECT_TRUE(s->dirty());
        EXPECT_EQ(flushes, 0);
        EXPECT_EQ(listing(dir), before);
    }
    // The flush must not overwrite a file that is not a store, even one that appeared after the
    // open.
    EXPECT_EQ(readBytes(dir / "garbage.sqlite"), "hello");
}

TEST_F(PrefStoreFile, CrashDuringAFlushLeavesThePreviousFlush) {
    {
        auto s = PrefStore::open(file);
        s->setInt("coins", 10);
        s->setFloat("time", 1.5f);
        s->flush();
    }
    const std::string flushed = readBytes(file);
    // A writer dies mid-transaction, after its changes have spilled into the file.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // A one-page cache cannot hold the changes, so SQLite spills modified pages into the file
        // before any commit. Each key gets 200 hex characters, so 2000 rows make over 400,000
        // bytes of keys.
        sqlite3_exec(db,
                     "PRAGMA cache_size = 1; BEGIN; DELETE FROM prefs;"
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
                     "INSERT INTO prefs SELECT 'k' || x || hex(randomblob(100)), 0, x FROM n;",
                     nullptr, nullptr, nullptr);
        // Ends the child with the transaction open: no commit, no rollback and no sqlite3_close,
        // which leaves the journal behind. It also skips the exit handlers inherited from the test
        // program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const fs::path journal = dir / "prefs.sqlite-journal";
    // These two checks guard the test itself. Without a journal and a changed file there would be
    // nothing to recover, and the checks after the open would prove nothing.
    ASSERT_TRUE(fs::exists(journal));
    ASSERT_NE(readBytes(file), flushed) << "the interrupted writer did not reach the file";

    // SQLite finds the leftover journal and rolls the file back to its state before the
    // transaction. The 2000 rows vanish, the two deleted entries return, and the journal is
    // removed.
    auto s = PrefStore::open(file);
    EXPECT_EQ(s->entries().size(), 2u);
    EXPECT_EQ(s->getInt("coins"), 10);
    EXPECT_EQ(s->getFloat("time"), 1.5f);
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(PrefStoreFile, LeftoverOfAnInterruptedFirstFlushIsReplaced) {
    // Not a database, so the flush cannot succeed by continuing from it. The open ignores it, and
    // after the flush only the finished store may remain.
    writeBytes(dir / "prefs.sqlite.partial", "half a store");
    auto s = PrefStore::open(file);
    EXPECT_TRUE(s->entries().empty());
    s->setInt("x", 5);
    s->flush();
    EXPECT_EQ(listing(dir), std::set<std::string>{"prefs.sqlite"});
    EXPECT_EQ(PrefStore::open(file)->getInt("x"), 5);
}

}  // namespace
}  // namespace dm
