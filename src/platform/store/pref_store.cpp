// The preference store's SQLite file: checked and read whole on open, replaced
// in one transaction on flush.
#include "platform/store/pref_store.hpp"

#include "platform/core/number_text.hpp"
#include "platform/store/crc32.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <sstream>
#include <system_error>

namespace dm {

namespace fs = std::filesystem;

namespace {

// The file holds the prefs table; kind says how to read value (0: 32-bit integer
// stored as INTEGER, 1: float stored as REAL). user_version marks the layout:
// version 2 adds a one-row checksum table (CRC-32 of the entries), written in
// the same transaction; version 1 files, from before it, are read as they are
// and gain the checksum at their next flush.
constexpr int kStoreVersion = 2;
constexpr int kUncheckedVersion = 1;
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL)";
constexpr const char* kCreateChecksum = "CREATE TABLE IF NOT EXISTS checksum(value INTEGER NOT NULL)";
constexpr std::string_view kColumns[] = {"key", "kind", "value"};
constexpr int kBusyTimeoutMs = 2000;

enum class Action { read, write };

StoreError storeError(const fs::path& path, Action action, std::string_view what) {
    std::string verb = action == Action::read ? "read" : "write";
    return StoreError(path, "cannot " + verb + " save store '" + path.string() + "': " + std::string(what));
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// One connection to `file`; failures are reported against `storePath`, the file
// the player knows about (they differ while a new store is built beside it).
class Connection {
public:
    Connection(const fs::path& file, int flags, Action action, const fs::path& storePath)
        : storePath_(storePath), action_(action) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) failSqlite();
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    }

    sqlite3* get() const { return db_.get(); }
    [[noreturn]] void fail(std::string_view what) const { throw storeError(storePath_, action_, what); }
    [[noreturn]] void failSqlite() const {
        fail(db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(SQLITE_NOMEM));
    }
    void exec(const char* sql) const {
        if (sqlite3_exec(get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) failSqlite();
    }

private:
    std::unique_ptr<sqlite3, DbCloser> db_;
    fs::path storePath_;
    Action action_;
};

class Statement {
public:
    Statement(const Connection& c, const char* sql) : c_(c) {
        if (sqlite3_prepare_v2(c.get(), sql, -1, &stmt_, nullptr) != SQLITE_OK) c.failSqlite();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // True at a row, false when done.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) c_.failSqlite();
        return rc == SQLITE_ROW;
    }
    std::string text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    const Connection& c_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads user_version, returning SQLite's extended result code so the caller can
// tell a hot journal from a bad file.
int readVersion(const Connection& c, int& version) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(c.get(), "PRAGMA user_version", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        version = sqlite3_column_int(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(c.get());
}

// A flush cut short by a crash leaves a hot journal, which only a writable
// connection may roll back; rolling it back restores the previous flush.
Connection openForRead(const fs::path& path, int& version) {
    {
        Connection c(path, SQLITE_OPEN_READONLY, Action::read, path);
        int rc = readVersion(c, version);
        if (rc == SQLITE_OK) return c;
        if (rc != SQLITE_READONLY_ROLLBACK) c.failSqlite();
    }
    Connection c(path, SQLITE_OPEN_READWRITE, Action::read, path);
    if (readVersion(c, version) != SQLITE_OK) c.failSqlite();
    return c;
}

// A truncated or damaged file can still answer the first queries; check it all.
// The report names a few problems, one line each, without SQLite's banner lines.
void checkIntact(const Connection& c) {
    Statement s(c, "PRAGMA quick_check(3)");
    std::string problems;
    while (s.step()) {
        std::istringstream lines(s.text(0));
        for (std::string line; std::getline(lines, line);) {
            if (line == "ok" || line.starts_with("***")) continue;
            problems += (problems.empty() ? "" : "; ") + line;
        }
    }
    if (!problems.empty()) c.fail("the file is damaged (" + problems + ")");
}

void checkLayout(const Connection& c) {
    Statement s(c, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
    std::string found;
    bool matches = true;
    std::size_t n = 0;
    while (s.step()) {
        std::string name = s.text(0);
        bool primary = sqlite3_column_int(s.get(), 1) != 0;
        matches = matches && n < std::size(kColumns) && name == kColumns[n] && primary == (n == 0);
        found += (n++ ? ", " : "") + name;
    }
    if (n == 0) c.fail("it has no prefs table");
    if (!matches || n != std::size(kColumns))
        c.fail("its prefs table has columns (" + found + "), expected (key, kind, value) keyed by key");
}

const char* typeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "null";
    }
}

PrefStore::Entry decodeRow(const Connection& c, Statement& s) {
    if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT) c.fail("a key is not text");
    PrefStore::Entry e;
    e.key = s.text(0);
    const std::string where = "key '" + e.key + "' ";
    const int kindType = sqlite3_column_type(s.get(), 1);
    const sqlite3_int64 kind = sqlite3_column_int64(s.get(), 1);
    const int valueType = sqlite3_column_type(s.get(), 2);
    if (kindType == SQLITE_INTEGER && kind == kIntKind && valueType == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s.get(), 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            c.fail(where + "holds " + std::to_string(v) + ", beyond a 32-bit integer");
        e.intValue = static_cast<int>(v);
        return e;
    }
    if (kindType == SQLITE_INTEGER && kind == kFloatKind && valueType == SQLITE_FLOAT) {
        double v = sqlite3_column_double(s.get(), 2);
        if (std::isfinite(v) && std::abs(v) > std::numeric_limits<float>::max())
            c.fail(where + "holds " + std::to_string(v) + ", beyond a float");
        e.isFloat = true;
        e.floatValue = static_cast<float>(v);
        return e;
    }
    c.fail(where + "has kind " + s.text(1) + " with " + typeName(valueType) + " value");
}

// CRC-32 over the entries in key order: key, a zero byte, kind, value's bytes.
// Any change to a key, a type or a value changes it.
std::int64_t checksumOf(std::vector<PrefStore::Entry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    std::uint32_t crc = 0;
    auto add = [&crc](const void* data, std::size_t size) { crc = crc32Update(crc, data, size); };
    for (const auto& e : entries) {
        add(e.key.data(), e.key.size());
        const unsigned char kind[2] = {0, static_cast<unsigned char>(e.isFloat ? kFloatKind : kIntKind)};
        add(kind, sizeof kind);
        if (e.isFloat)
            add(&e.floatValue, sizeof e.floatValue);
        else
            add(&e.intValue, sizeof e.intValue);
    }
    return static_cast<std::int64_t>(crc);
}

void checkChecksum(const Connection& c, const std::vector<PrefStore::Entry>& entries) {
    std::optional<std::int64_t> stored;
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(c.get(), "SELECT value FROM checksum", -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            c.fail("it has no checksum");
        }
        sqlite3_finalize(raw);
    }
    Statement s(c, "SELECT value FROM checksum");
    int rows = 0;
    while (s.step()) {
        ++rows;
        if (sqlite3_column_type(s.get(), 0) == SQLITE_INTEGER) stored = sqlite3_column_int64(s.get(), 0);
    }
    if (rows != 1 || !stored) c.fail("its checksum is damaged");
    if (*stored != checksumOf(entries))
        c.fail("its entries fail their checksum (the file was damaged or changed outside the game)");
}

std::vector<PrefStore::Entry> readEntries(const fs::path& path) {
    int version = 0;
    Connection c = openForRead(path, version);
    checkIntact(c);
    if (version != kStoreVersion && version != kUncheckedVersion)
        c.fail("unknown store version " + std::to_string(version) + " (expected " +
               std::to_string(kStoreVersion) + ")");
    checkLayout(c);
    Statement s(c, "SELECT key, kind, value FROM prefs");
    std::vector<PrefStore::Entry> out;
    while (s.step()) out.push_back(decodeRow(c, s));
    if (version == kStoreVersion) checkChecksum(c, out);
    return out;
}

void insertEntries(const Connection& c, const std::vector<PrefStore::Entry>& entries) {
    Statement s(c, "INSERT INTO prefs(key, kind, value) VALUES(?, ?, ?)");
    for (const auto& e : entries) {
        sqlite3_reset(s.get());
        sqlite3_bind_text(s.get(), 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s.get(), 2, e.isFloat ? kFloatKind : kIntKind);
        if (e.isFloat)
            sqlite3_bind_double(s.get(), 3, static_cast<double>(e.floatValue));
        else
            sqlite3_bind_int(s.get(), 3, e.intValue);
        s.step();
    }
}

// Replaces the table's contents in one transaction. Closing the connection on an
// error rolls the transaction back.
void writeEntries(const fs::path& file, bool create, const fs::path& storePath,
                  const std::vector<PrefStore::Entry>& entries) {
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    Connection c(file, flags, Action::write, storePath);
    c.exec("PRAGMA synchronous = FULL");
    c.exec("BEGIN IMMEDIATE");
    if (create) c.exec(kCreateTable);
    c.exec(kCreateChecksum);
    c.exec(("PRAGMA user_version = " + std::to_string(kStoreVersion)).c_str());
    c.exec("DELETE FROM prefs");
    insertEntries(c, entries);
    c.exec("DELETE FROM checksum");
    c.exec(("INSERT INTO checksum(value) VALUES(" + std::to_string(checksumOf(entries)) + ")").c_str());
    c.exec("COMMIT");
}

// Makes a rename in `file`'s folder durable: without it a power cut may bring
// back the folder as it was before the rename.
void syncFolder(const fs::path& file, const fs::path& storePath) {
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw storeError(storePath, Action::write, "cannot sync its folder: " + std::string(std::strerror(errno)));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; they have nothing to lose by it.
    if (rc != 0 && err != EINVAL) throw storeError(storePath, Action::write, "cannot sync its folder: " + std::string(std::strerror(err)));
}

bool isEmptyFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

void removeFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// A new store is built beside its final name and renamed into place, so a crash
// never leaves a half-made file where the store belongs. `reportAs` is the file
// errors name.
void createStore(const fs::path& path, const std::vector<PrefStore::Entry>& entries, const fs::path& reportAs) {
    fs::path partial = path;
    partial += ".partial";
    fs::path partialJournal = partial;
    partialJournal += "-journal";
    removeFile(partial);
    removeFile(partialJournal);
    try {
        writeEntries(partial, true, reportAs, entries);
        std::error_code ec;
        fs::rename(partial, path, ec);
        if (ec) throw storeError(reportAs, Action::write, ec.message());
        syncFolder(path, reportAs);
    } catch (...) {
        removeFile(partial);
        removeFile(partialJournal);
        throw;
    }
}

void writeStore(const fs::path& path, const std::vector<PrefStore::Entry>& entries) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) throw storeError(path, Action::write, "cannot create its directory: " + ec.message());
    // An empty file holds no store yet (see open): it is made afresh like a missing one.
    if (fs::exists(path, ec) && !isEmptyFile(path))
        writeEntries(path, false, path, entries);
    else
        createStore(path, entries, path);
}

// "<store>.damaged-YYYYMMDD-HHMMSS", with a number added should that be taken.
fs::path asideName(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path base = path;
    base += std::string(".damaged-") + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

// Moves a bad store, and the journal that belongs to it, out of the way, so that
// nothing of it is lost and nothing of it is rolled into the store put in its place.
fs::path moveAside(const fs::path& path) {
    fs::path aside = asideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) throw storeError(path, Action::write, "cannot move the damaged file aside: " + ec.message());
    fs::path journal = path, asideJournal = aside;
    journal += "-journal";
    asideJournal += "-journal";
    if (fs::exists(journal, ec)) fs::rename(journal, asideJournal, ec);
    if (ec) throw storeError(path, Action::write, "cannot move the damaged file's journal aside: " + ec.message());
    syncFolder(path, path);
    return aside;
}

}  // namespace

StoreError::StoreError(fs::path path, const std::string& message)
    : std::runtime_error(message), path_(std::move(path)) {}

PrefStore::PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::open(const fs::path& path) {
    if (path.empty()) throw std::invalid_argument("PrefStore::open: empty store path");
    auto store = std::make_unique<PrefStore>();
    store->path_ = path;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return store;
    if (ec) throw storeError(path, Action::read, ec.message());
    if (fs::is_directory(status)) throw storeError(path, Action::read, "it is a directory");
    // A zero-byte file holds nothing (a save interrupted before its first write, or
    // one emptied by hand): it opens as a fresh store.
    if (isEmptyFile(path)) return store;
    store->onDisk_ = readEntries(path);
    store->hasOnDisk_ = true;
    for (const auto& e : store->onDisk_) store->values_.insert_or_assign(e.key, Value{e.isFloat, e.intValue, e.floatValue});
    return store;
}

std::unique_ptr<PrefStore> PrefStore::openOrRecover(const fs::path& path) {
    try {
        return open(path);
    } catch (const StoreError& damaged) {
        std::error_code ec;
        const fs::path backup = backupPathOf(path);
        if (!fs::is_regular_file(path, ec) || !fs::is_regular_file(backup, ec)) throw;
        std::unique_ptr<PrefStore> store;
        try {
            store = open(backup);
        } catch (const StoreError& alsoBad) {
            throw StoreError(path, std::string(damaged.what()) + "; its backup is no better: " + alsoBad.what());
        }
        fs::path aside = moveAside(path);
        createStore(path, store->onDisk_, path);
        store->path_ = path;
        store->recovery_ = std::string(damaged.what()) + "; the damaged file was moved to '" + aside.string() +
                           "' and the backup '" + backup.string() + "' restored in its place";
        return store;
    }
}

int PrefStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isFloat ? it->second.intValue : 0;
}

float PrefStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isFloat ? it->second.floatValue : 0.0f;
}

void PrefStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value{false, value, 0.0f});
    dirty_ = true;
}

void PrefStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value))
        throw std::invalid_argument("PrefStore::setFloat: NaN for key '" + std::string(key) + "'");
    values_.insert_or_assign(std::string(key), Value{true, 0, value});
    dirty_ = true;
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PrefStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void PrefStore::flush() {
    std::vector<Entry> replaced;
    bool backUp = false;
    if (!path_.empty()) {
        std::vector<Entry> now = entries();
        writeStore(path_, now);
        replaced = std::exchange(onDisk_, std::move(now));
        backUp = std::exchange(hasOnDisk_, true);
    }
    ++flushCount_;
    dirty_ = false;
    if (flushHook_) flushHook_();
    // The generation just replaced becomes the backup. The new one is on disk
    // already, so a failure here loses only the older copy, and says so.
    if (backUp) createStore(backupPathOf(path_), replaced, backupPathOf(path_));
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back({key, v.isFloat, v.intValue, v.floatValue});
    return out;
}

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (!digit(a[i]) || !digit(b[j])) {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i, ++j;
            continue;
        }
        // Digit runs compare as numbers: skip leading zeros, then the longer run is larger.
        std::size_t si = i, sj = j;
        while (si < a.size() && a[si] == '0') ++si;
        while (sj < b.size() && b[sj] == '0') ++sj;
        std::size_t ei = si, ej = sj;
        while (ei < a.size() && digit(a[ei])) ++ei;
        while (ej < b.size() && digit(b[ej])) ++ej;
        std::string_view na = a.substr(si, ei - si), nb = b.substr(sj, ej - sj);
        if (na.size() != nb.size()) return na.size() < nb.size();
        if (na != nb) return na < nb;
        if (ei - i != ej - j) return ei - i < ej - j;  // "07" after "7": fewer zeros first
        i = ei, j = ej;
    }
    return a.size() - i < b.size() - j;
}

std::string dumpPrefs(const PrefStore& store) {
    std::string out;
    char buf[64];
    std::vector<PrefStore::Entry> entries = store.entries();
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return naturalLess(x.key, y.key); });
    for (const auto& e : entries) {
        auto res = e.isFloat ? formatFloating(buf, buf + sizeof buf, e.floatValue)
                             : std::to_chars(buf, buf + sizeof buf, e.intValue);
        out += e.key;
        out += e.isFloat ? "\tfloat\t" : "\tint\t";
        out.append(buf, res.ptr);
        out += '\n';
    }
    return out;
}

fs::path backupPathOf(const fs::path& store) {
    fs::path backup = store;
    backup += ".backup";
    return backup;
}

fs::path defaultStorePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return fs::path(data) / "duskmere" / "prefs.sqlite";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "duskmere" / "prefs.sqlite";
    throw StoreError({}, "cannot locate the save store: neither XDG_DATA_HOME nor HOME is set");
}

}  // namespace dm
