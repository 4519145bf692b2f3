// The local game-service client: its SQLite records and the GameServices system
// that traces every call before handing it on.
#include "platform/services/local_game_services.hpp"

#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace dm {

namespace fs = std::filesystem;

namespace {

// user_version marks the layout of the records file.
constexpr int kRecordsVersion = 1;
// Run only on a file with version 0 and no tables. The version written at the end must equal
// kRecordsVersion, or the next open would refuse the file. The upserts below depend on the primary
// key of achievements; scores has no key, so equal scores are separate rows.
constexpr const char* kCreateTables =
    "CREATE TABLE achievements(id TEXT PRIMARY KEY, steps INTEGER NOT NULL, progress REAL NOT NULL);"
    "CREATE TABLE scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL);"
    "PRAGMA user_version = 1;";
// How long a statement waits for a lock held by another connection before it fails; the calling
// thread is blocked meanwhile.
constexpr int kBusyTimeoutMs = 2000;

// Owns one prepared statement for its scope. A failed prepare leaves stmt_ null, which turns bind
// into a no-op and step into SQLITE_ERROR, so callers can chain binds and check only the outcome.
// The column readers have no such guard: use them only after step gave SQLITE_ROW.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Parameter numbers start at 1, while the column numbers of the readers below start at 0.
    Statement& bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not live until step.
        if (stmt_) sqlite3_bind_text(stmt_, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, std::int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, double v) {
        if (stmt_) sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        // SQL NULL comes back as a null pointer, from which no std::string may be built.
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// Holds the SQLite connection and the rules for opening it. After a failed open, broken stays set,
// so later calls get null at once without trying the file or logging again.
struct LocalGameServices::Records {
    fs::path file;
    LogSink log;
    sqlite3* db = nullptr;
    bool broken = false;  // the records cannot be kept: reports fail, the file stays as it was

    ~Records() {
        if (db) sqlite3_close_v2(db);
    }

    std::string where() const { return file.empty() ? std::string("memory") : std::string("'").append(file.string()).append("'"); }

    void fail(const std::string& what) {
        if (log) log("game services: cannot keep records in " + where() + ": " + what);
    }

    // The connection, opened at first use, or null. Without `create`, a file that
    // does not exist yet is not made (reading finds nothing in it anyway).
    sqlite3* open(bool create) {
        // After a failed open db is null again, so this one return serves both cases.
        if (db || broken) return db;
        // Records in memory have no file to look for, so they are opened even for reading.
        if (!file.empty() && !create && !fs::exists(file)) return nullptr;
        std::string problem = connect();
        if (problem.empty()) return db;
        broken = true;
        fail(problem);
        // SQLite can hand back a handle even when opening fails, so it is closed here. The message
        // in problem is already a copy and does not depend on the handle.
        sqlite3_close_v2(db);
        db = nullptr;
        return nullptr;
    }

    // What went wrong, or empty.
    std::string connect() {
        std::string name = file.empty() ? std::string(":memory:") : file.string();
        if (!file.empty() && file.has_parent_path()) {
            std::error_code ec;
            // The error is dropped because a folder that could not be made lets the open below
            // fail, and that is reported.
            fs::create_directories(file.parent_path(), ec);
        }
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return sqliteMessage();
        // Set before checkLayout, whose queries can already meet a lock.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        return checkLayout();
    }

    // A failed open leaves a null handle only when SQLite could not allocate one, hence the fixed
    // text.
    std::string sqliteMessage() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // A new file gets the tables; a file of another kind is refused, never rebuilt.
    std::string checkLayout() {
        std::int64_t version = 0, tables = 0;
        // SQLite reads the file at the first query, not when opening it, so a file that is no
        // database fails here.
        if (!readCount("PRAGMA user_version", version)) return sqliteMessage();
        if (version == kRecordsVersion) return {};
        if (!readCount("SELECT count(*) FROM sqlite_master", tables)) return sqliteMessage();
        // A fresh file also reports version 0, so the table count tells it from a foreign one:
        // version 0 with 0 tables goes on to get the tables, version 0 with 3 is refused.
        if (version != 0 || tables != 0)
            return "it is not a game-service records file (layout " + std::to_string(version) + ")";
        if (sqlite3_exec(db, kCreateTables, nullptr, nullptr, nullptr) != SQLITE_OK) return sqliteMessage();
        return {};
    }

    bool readCount(const char* sql, std::int64_t& out) {
        Statement s(db, sql);
        if (s.step() != SQLITE_ROW) return false;
        out = s.integer(0);
        return true;
    }

    // For statements that return no rows, where SQLITE_DONE means success. A failure is logged but
    // does not set broken, so the next report tries again.
    bool run(Statement& s) {
        if (s.ok() && s.step() == SQLITE_DONE) return true;
        fail(sqliteMessage());
        return false;
    }
};

LocalGameServices::LocalGameServices(fs::path file, bool signInSucceeds, LogSink log)
    : records_(std::make_unique<Records>()), signInSucceeds_(signInSucceeds), log_(std::move(log)) {
    records_->file = std::move(file);
    // Taken from log_ because the parameter was already moved from in the initialiser list.
    records_->log = log_;
}

// Defined here, where Records is complete, because unique_ptr needs the full type to delete it.
LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::debug(const std::string& line) const {
    // Needs both the debug switch and a sink; record failures go through Records::fail and ignore
    // the switch.
    if (debug_ && log_) log_("game services: " + line);
}

void LocalGameServices::initialize() { debug("initialised with the default configuration"); }

void LocalGameServices::activate() { debug("active as the social interface"); }

void LocalGameServices::authenticate(Callback done, bool silent) {
    signedIn_ = signedIn_ || signInSucceeds_;
    // The silent flag changes only this wording, not the outcome.
    debug(std::string(silent ? "silent" : "interactive") + " sign-in " + (signedIn_ ? "succeeded" : "failed"));
    if (done) done(signedIn_);
}

void LocalGameServices::signOut() {
    signedIn_ = false;
    debug("signed out");
}

// The gate at the start of each report. When it returns false it has already answered the
// callback, so the caller must return without finish, or the callback would run twice. A missing
// identifier is logged even with debug off, while being signed out shows only in the debug lines.
bool LocalGameServices::mayReport(std::string_view op, const std::string& id, const Callback& done) {
    bool ok = signedIn_ && !id.empty();
    if (id.empty() && log_) log_("game services: " + std::string(op) + " without an identifier");
    else if (!signedIn_) debug("not signed in; " + std::string(op) + " " + id + " dropped");
    if (!ok && done) done(false);
    return ok;
}

// Ends a report that mayReport let through, answering its callback once. A failure writes no line
// here.
void LocalGameServices::finish(bool ok, const Callback& done, const std::string& line) {
    if (ok) debug(line);
    if (done) done(ok);
}

void LocalGameServices::incrementAchievement(const std::string& id, int steps, Callback done) {
    if (!mayReport("increment", id, done)) return;
    // Negative steps leave db null, so the report ends with false and the records are not opened.
    // Zero is accepted and creates the row if there is none.
    sqlite3* db = steps >= 0 ? records_->open(true) : nullptr;
    bool ok = false;
    if (db) {
        // Adds to what is stored: 3 and then 2 leave 5. A new identifier starts with progress 0,
        // and an existing one keeps its progress.
        Statement s(db,
                    "INSERT INTO achievements(id, steps, progress) VALUES(?1, ?2, 0) "
                    "ON CONFLICT(id) DO UPDATE SET steps = steps + excluded.steps");
        ok = records_->run(s.bind(1, id).bind(2, std::int64_t{steps}));
    }
    finish(ok, done, "increment " + id + " by " + std::to_string(steps));
}

void LocalGameServices::reportProgress(const std::string& id, double progress, Callback done) {
    if (!mayReport("progress", id, done)) return;
    // NaN and infinity end as a failed report before they reach the table.
    sqlite3* db = std::isfinite(progress) ? records_->open(true) : nullptr;
    bool ok = false;
    if (db) {
        // Keeps the higher value: 100 and then 50 leave 100, so a late or repeated report cannot
        // lower progress. The stored steps stay as they are.
        Statement s(db,
                    "INSERT INTO achievements(id, steps, progress) VALUES(?1, 0, ?2) "
                    "ON CONFLICT(id) DO UPDATE SET progress = max(progress, excluded.progress)");
        ok = records_->run(s.bind(1, id).bind(2, progress));
    }
    finish(ok, done, "progress " + id + " " + std::to_string(progress));
}

void LocalGameServices::reportScore(std::int64_t score, const std::string& leaderboardId, Callback done) {
    if (!mayReport("score", leaderboardId, done)) return;
    sqlite3* db = records_->open(true);
    bool ok = false;
    if (db) {
        Statement s(db, "INSERT INTO scores(leaderboard, score) VALUES(?1, ?2)");
        ok = records_->run(s.bind(1, leaderboardId).bind(2, score));
        // Every arena kill reports a score: keep only what the view can show, so the
        // file does not grow a row per kill for ever.
        Statement trim(db, "DELETE FROM scores WHERE leaderboard = ?1 AND rowid NOT IN "
                           "(SELECT rowid FROM scores WHERE leaderboard = ?1 ORDER BY score DESC LIMIT ?2)");
        // Trims only this leaderboard, and only after a successful insert. With ten rows kept, an
        // eleventh score below them all is inserted and deleted again, and the report still counts
        // as a success.
        ok = ok && records_->run(trim.bind(1, leaderboardId).bind(2, std::int64_t{kLeaderboardRows}));
    }
    finish(ok, done, "score " + std::to_string(score) + " on " + leaderboardId);
}

void LocalGameServices::showLeaderboard() {
    if (!log_) return;
    if (!signedIn_) {
        // Goes straight to the sink, like the rest of the view, so it appears with debug off too.
        log_("Leaderboard: not signed in");
        return;
    }
    // Looking at the leaderboard must not create the file; a null connection then reads as no
    // scores.
    sqlite3* db = records_->open(false);
    // The names are gathered first, so this query is finished before bestScores starts its own on
    // the same connection.
    std::vector<std::string> boards;
    if (db) {
        Statement s(db, "SELECT DISTINCT leaderboard FROM scores ORDER BY leaderboard");
        while (s.step() == SQLITE_ROW) boards.push_back(s.text(0));
    }
    if (boards.empty()) log_("Leaderboard: no scores yet");
    for (const std::string& board : boards) {
        log_("Leaderboard " + board + ":");
        int rank = 0;
        for (std::int64_t score : bestScores(board, kLeaderboardRows))
            log_("  " + std::to_string(++rank) + ". " + std::to_string(score));
    }
}

// Works while signed out too. The result 0 can mean an unknown identifier, a file not made yet or
// records that could not be read.
int LocalGameServices::achievementSteps(const std::string& id) const {
    sqlite3* db = records_->open(false);
    if (!db) return 0;
    Statement s(db, "SELECT steps FROM achievements WHERE id = ?1");
    return s.bind(1, id).step() == SQLITE_ROW ? static_cast<int>(s.integer(0)) : 0;
}

double LocalGameServices::achievementProgress(const std::string& id) const {
    sqlite3* db = records_->open(false);
    if (!db) return 0;
    Statement s(db, "SELECT progress FROM achievements WHERE id = ?1");
    return s.bind(1, id).step() == SQLITE_ROW ? s.real(0) : 0;
}

// Gives an empty list when there are no records to open. SQLite takes a negative LIMIT as no
// limit, so a negative count returns all the scores.
std::vector<std::int64_t> LocalGameServices::bestScores(const std::string& leaderboardId, int count) const {
    std::vector<std::int64_t> out;
    sqlite3* db = records_->open(false);
    if (!db) return out;
    Statement s(db, "SELECT score FROM scores WHERE leaderboard = ?1 ORDER BY score DESC LIMIT ?2");
    s.bind(1, leaderboardId).bind(2, std::int64_t{count});
    while (s.step() == SQLITE_ROW) out.push_back(s.integer(0));
    return out;
}

// --- the world's system ---------------------------------------------------------

GameServices::GameServices(World& world, std::unique_ptr<GameServicesClient> client)
    : world_(world), client_(std::move(client)) {
    // Checked once here because the methods below use client_ without testing it.
    if (!client_) throw std::logic_error("GameServices needs a client");
}

// These four pass straight through and leave no trace event.
bool GameServices::isAuthenticated() const { return client_->isAuthenticated(); }
void GameServices::setDebugLogging(bool on) { client_->setDebugLogging(on); }
void GameServices::initialize() { client_->initialize(); }
void GameServices::activate() { client_->activate(); }

void GameServices::authenticate(Callback done, bool silent) {
    // Traced before the client is called, so the event records the attempt whatever its result,
    // and stands ahead of anything the callback traces. The reports below keep the same order.
    world_.traceEvent("service", {{"op", "authenticate"}, {"id", ""}, {"value", silent}});
    client_->authenticate(std::move(done), silent);
}

void GameServices::signOut() {
    // The id and value mean nothing for this operation but are still written, so service events
    // all carry the same three keys.
    world_.traceEvent("service", {{"op", "signout"}, {"id", ""}, {"value", 0}});
    client_->signOut();
}

void GameServices::incrementAchievement(const std::string& id, int steps, Callback done) {
    world_.traceEvent("service", {{"op", "increment"}, {"id", id}, {"value", steps}});
    client_->incrementAchievement(id, steps, std::move(done));
}

void GameServices::reportProgress(const std::string& id, double progress, Callback done) {
    world_.traceEvent("service", {{"op", "progress"}, {"id", id}, {"value", progress}});
    client_->reportProgress(id, progress, std::move(done));
}

void GameServices::reportScore(std::int64_t score, const std::string& leaderboardId, Callback done) {
    world_.traceEvent("service", {{"op", "score"}, {"id", leaderboardId}, {"value", score}});
    client_->reportScore(score, leaderboardId, std::move(done));
}

void GameServices::showLeaderboard() {
    world_.traceEvent("service", {{"op", "show_leaderboard"}, {"id", ""}, {"value", 0}});
    client_->showLeaderboard();
}

fs::path gameServicesPathFor(const fs::path& storePath) {
    if (storePath.empty()) return {};
    fs::path p = storePath;
    // Appends to the file name rather than adding a path part: "saves/a.db" becomes
    // "saves/a.db.services.sqlite".
    p += ".services.sqlite";
    return p;
}

GameServices& installLocalGameServices(World& world, const fs::path& storePath) {
    // The sink holds the world by reference, so the world must outlive the client. The sign-in
    // setting is read once here, so changing it later does not affect this client.
    auto client = std::make_unique<LocalGameServices>(gameServicesPathFor(storePath), world.settings().signInSucceeds,
                                                      [&world](std::string_view line) { world.log(line); });
    return world.addSystem(std::make_unique<GameServices>(world, std::move(client)));
}

}  // namespace dm
