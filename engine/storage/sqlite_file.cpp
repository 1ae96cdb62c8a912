/*
 * Opens one SQLite file so that each commit is synced to disk, and lends out prepared statements
 * for it. Opening checks access rights, then configures, verifies and sets up the file; a lock is
 * retried for about two seconds, and damaged bytes are renamed away before one more try on a fresh
 * file. After any other failure the caller can ask for a connection that refuses writes.
 * Statements are cached per connection, so closing ends them all and none may be used afterwards.
 */
#include "engine/storage/sqlite_file.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace engine::storage_detail {

namespace fs = std::filesystem;

// The statement stays in the file's cache, so it is rewound for the next borrower; a half-read one
// would also keep its read transaction open. Resetting alone keeps the bindings, hence the
// separate clear.
Statement::~Statement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
void Statement::bindBlob(int index, const unsigned char* data, std::size_t size) {
    sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT);
}
void Statement::bind(int index, long long value) {
    sqlite3_bind_int64(stmt_, index, value);
}
void Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
}

bool Statement::row() {
    return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW;
}

bool Statement::run() {
    if (!stmt_) return false;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

SqliteFile::~SqliteFile() {
    close();
}

void SqliteFile::close() {
    writable_ = false;
    // Finalized before the connection closes, because sqlite3_close refuses with SQLITE_BUSY while
    // statements remain and the connection would leak.
    for (auto& [sql, stmt] : statements_)
        sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

namespace {

/// Runs a pragma; `out` is its first result column ("" when it gave no row). False on error.
bool pragmaResult(sqlite3* db, const char* sql, std::string& out, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(text);
    } else if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

} // namespace

// One attempt. On failure `db_` may stay open, so callers close before trying again; `code` tells
// them whether to wait (busy), replace the file (damage) or give up.
bool SqliteFile::tryOpen(const char* schema, std::string& reason, int& code) {
    const bool memory = path_.empty();
    const std::string name = memory ? std::string(":memory:") : path_.string();
    code = SQLITE_OK;
    auto failed = [&](std::string why) {
        // The low byte is the primary result code, so an extended 261 (busy during recovery)
        // compares as 5, SQLITE_BUSY. It is read while the connection that holds it is still open.
        code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
        reason = std::move(why);
        return false;
    };
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return failed(db_ ? sqlite3_errmsg(db_) : "cannot open");
    // Another copy of the game may hold the file for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db_, 2000);
    std::string result;
    if (!memory) {
        // WAL keeps every commit atomic across a killed process; FULL syncs each commit to disk.
        if (!pragmaResult(db_, "PRAGMA journal_mode=WAL", result, reason)) return failed(reason);
        // SQLite answers with the mode now in force and may keep the old one without reporting an
        // error, so the text is compared as well.
        if (result != "wal") return failed("journal mode is " + result);
        if (!pragmaResult(db_, "PRAGMA synchronous=FULL", result, reason)) return failed(reason);
        if (!pragmaResult(db_, "PRAGMA integrity_check", result, reason)) return failed(reason);
        if (result != "ok") {
            // One log line: the check's report spans several.
            std::replace(result.begin(), result.end(), '\n', ' ');
            failed("integrity check: " + result.substr(0, 160));
            // The check ran without an error and reported its findings as a row, so the
            // connection's own code does not say damage; it is set here to make `open` replace the
            // file.
            code = SQLITE_CORRUPT;
            return false;
        }
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        return failed(why);
    }
    return true;
}

namespace {
/// Only these answers mean the bytes are wrong; a mode, an owner or a lock never do.
bool isDamage(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

/// `path` as a "file:" URI with `query`, escaping what a URI reserves.
std::string fileUri(const fs::path& path, const char* query) {
    std::string uri = "file:";
    // Unsigned, because isalnum is undefined for negative values. A file `/a b?.db` with `mode=ro`
    // gives `file:/a%20b%3F.db?mode=ro`; unescaped, its own question mark would begin the query.
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}
} // namespace

void SqliteFile::fail(std::string line) {
    logError(line);
    // The first problem is kept and later ones are only logged. `open` clears it but
    // `openWithoutSaving` does not, so the reason survives into the unsaved run.
    if (problem_.empty()) problem_ = std::move(line);
}

bool SqliteFile::open(const fs::path& path, const char* schema) {
    close();
    path_ = path;
    problem_.clear();
    if (!path_.empty()) {
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
        if (ec) {
            fail("[storage] cannot create folder " + path_.parent_path().string() + ": " + ec.message());
            return false;
        }
    }
    // Opened for writing, SQLite would create the journal files with the read-only file's mode,
    // which keeps them unwritable after the mode is restored.
    if (!path_.empty()) {
        std::error_code ec;
        const bool exists = fs::exists(path_, ec);
        const fs::path folder = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
        const char* denied = ::access(folder.c_str(), W_OK) != 0            ? "its folder cannot be written"
                             : exists && ::access(path_.c_str(), R_OK) != 0 ? "the file cannot be read"
                             : exists && ::access(path_.c_str(), W_OK) != 0 ? "the file is read-only"
                                                                            : nullptr;
        if (denied) {
            fail("[storage] cannot write store " + path_.string() + ": " + denied +
                 "; the file is left as it is and nothing is saved this run");
            return false;
        }
    }
    std::string reason;
    int code = SQLITE_OK;
    // The first attempt counts towards the two seconds. The limit is tested only between attempts,
    // so one that starts just in time may still run its own busy wait past it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool opened = tryOpen(schema, reason, code);
    // Setting up a fresh file takes a lock that the busy timeout does not wait for when another
    // process sets it up at the same moment; try again shortly, as long as the timeout would wait.
    while (!opened && code == SQLITE_BUSY && std::chrono::steady_clock::now() < giveUp) {
        close();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        opened = tryOpen(schema, reason, code);
    }
    std::error_code ec;
    if (!opened && !path_.empty() && isDamage(code) && fs::exists(path_, ec)) {
        close();
        const fs::path aside = moveAside(path_);
        if (aside.empty()) {
            fail("[storage] store file " + path_.string() + " is damaged (" + reason +
                 ") and could not be moved aside; nothing is saved this run");
            return false;
        }
        logError("[storage] store file " + path_.string() + " is damaged (" + reason + "); kept as " +
                 aside.string() + ", starting a fresh store");
        opened = tryOpen(schema, reason, code);
    }
    if (!opened) {
        close();
        fail("[storage] cannot open store " + (path_.empty() ? std::string("in memory") : path_.string()) +
             ": " + reason + "; the file is left as it is and nothing is saved this run");
        return false;
    }
    // SQLite falls back to a read-only connection when the system denies writing, and still
    // answers OK. The connection is then kept for reading, while `isOpen` says false.
    writable_ = path_.empty() || sqlite3_db_readonly(db_, "main") == 0;
    if (!writable_) {
        fail("[storage] store file " + path_.string() + " is read-only; nothing is saved this run");
        return false;
    }
    return true;
}

void SqliteFile::openWithoutSaving(const fs::path& path, const char* schema) {
    close();
    path_ = path;
    std::error_code ec;
    if (!path.empty() && fs::is_regular_file(path, ec)) {
        // Read-only, a connection would still create missing journal files (with the store's
        // mode); the immutable form reads the last checkpoint and creates nothing.
        fs::path wal = path, shm = path;
        wal += "-wal";
        shm += "-shm";
        const bool journal = fs::exists(wal, ec) && fs::exists(shm, ec);
        for (const char* query : {journal ? "mode=ro" : "mode=ro&immutable=1", "mode=ro&immutable=1"}) {
            const std::string uri = fileUri(path, query);
            // Opening alone does not read the file; the count forces it to, so a file that is no
            // database fails here and the next form is tried.
            if (sqlite3_open_v2(uri.c_str(), &db_,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK &&
                exec("SELECT count(*) FROM sqlite_schema") && exec("PRAGMA query_only=1"))
                break;
            close();
        }
    }
    if (!db_) {
        path_.clear();
        // `schema` must run before `query_only`, which would refuse its changes. `path_` is put
        // back afterwards so that logs name the real file; if this fails too, there is no database
        // and `statement` answers invalid ones.
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK ||
            !exec("PRAGMA query_only=1")) {
            close();
            return;
        }
        path_ = path;
    }
    writable_ = false;
}

bool SqliteFile::exec(const char* sql) {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteFile::begin() {
    // IMMEDIATE takes the write lock now, so a competing writer makes this call fail instead of a
    // statement halfway through.
    if (exec("BEGIN IMMEDIATE")) return true;
    logFailure("starting a transaction");
    return false;
}

bool SqliteFile::commit() {
    if (exec("COMMIT")) return true;
    // Logged before the rollback, which would replace the connection's error message. The rollback
    // ends a transaction the failed COMMIT left open; otherwise the next `begin` would fail.
    logFailure("committing a transaction");
    rollback();
    return false;
}

void SqliteFile::rollback() {
    // A failed step may already have ended the transaction.
    if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
}

Statement SqliteFile::statement(const char* sql) {
    if (!db_) return Statement(nullptr);
    // Pointers are compared, not text. The same `sql` borrowed twice shares one statement, so the
    // first borrower to go out of scope resets the other's rows and bindings.
    for (auto& [key, stmt] : statements_)
        if (key == sql) return Statement(stmt);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        logFailure("prepare");
        return Statement(nullptr);
    }
    statements_.emplace_back(sql, stmt);
    return Statement(stmt);
}

void SqliteFile::logFailure(std::string_view what) const {
    logError("[storage] " + std::string(what) + " failed in " + (path_.empty() ? "memory" : path_.string()) +
             ": " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

fs::path moveAside(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::error_code ec;
    fs::path target;
    // A second file set aside within the same second gets `-2`, then `-3`; after 1001 taken names
    // it gives up.
    for (int n = 1;; ++n) {
        std::string suffix = ".damaged-";
        suffix += stamp;
        if (n > 1) suffix.append("-").append(std::to_string(n));
        target = file;
        target += suffix;
        if (!fs::exists(target, ec)) break;
        if (n > 1000) return {};
    }
    // The main file goes first: if that fails, nothing has moved and its journal still lies beside
    // it.
    fs::rename(file, target, ec);
    if (ec) return {};
    // The journal companions belong to the damaged file; left behind they would be replayed into
    // the fresh one.
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file;
        from += companion;
        if (!fs::exists(from, ec)) continue;
        // SQLite finds a journal by the database's full name plus the suffix, so the companions
        // take the new name to stay usable with the damaged file.
        fs::path to = target;
        to += companion;
        fs::rename(from, to, ec);
    }
    return target;
}

} // namespace engine::storage_detail
