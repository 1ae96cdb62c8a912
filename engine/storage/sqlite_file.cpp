#include "engine/storage/sqlite_file.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace engine::storage_detail {

namespace fs = std::filesystem;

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

bool SqliteFile::tryOpen(const char* schema, std::string& reason) {
    const bool memory = path_.empty();
    const std::string name = memory ? std::string(":memory:") : path_.string();
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    // Another copy of the game may hold the file for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db_, 2000);
    std::string result;
    if (!memory) {
        // WAL keeps every commit atomic across a killed process; FULL syncs each commit to disk.
        if (!pragmaResult(db_, "PRAGMA journal_mode=WAL", result, reason)) return false;
        if (result != "wal") {
            reason = "journal mode is " + result;
            return false;
        }
        if (!pragmaResult(db_, "PRAGMA synchronous=FULL", result, reason)) return false;
        if (!pragmaResult(db_, "PRAGMA integrity_check", result, reason)) return false;
        if (result != "ok") {
            // One log line: the check's report spans several.
            std::replace(result.begin(), result.end(), '\n', ' ');
            reason = "integrity check: " + result.substr(0, 160);
            return false;
        }
    }
    char* error = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool SqliteFile::open(const fs::path& path, const char* schema) {
    close();
    path_ = path;
    if (!path_.empty()) {
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
        if (ec) {
            logError("[storage] cannot create folder " + path_.parent_path().string() + ": " + ec.message());
            return false;
        }
    }
    std::string reason;
    if (tryOpen(schema, reason)) return true;
    close();
    std::error_code ec;
    if (path_.empty() || !fs::exists(path_, ec)) {
        logError("[storage] cannot open store " + path_.string() + ": " + reason);
        return false;
    }
    const fs::path aside = moveAside(path_);
    if (aside.empty()) {
        logError("[storage] store file " + path_.string() + " is damaged (" + reason +
                 ") and could not be moved aside");
        return false;
    }
    logError("[storage] store file " + path_.string() + " is damaged (" + reason + "); kept as " +
             aside.string() + ", starting a fresh store");
    reason.clear();
    if (tryOpen(schema, reason)) return true;
    close();
    logError("[storage] cannot open fresh store " + path_.string() + ": " + reason);
    return false;
}

Statement SqliteFile::statement(const char* sql) {
    if (!db_) return Statement(nullptr);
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
    for (int n = 1;; ++n) {
        std::string suffix = ".damaged-";
        suffix += stamp;
        if (n > 1) suffix.append("-").append(std::to_string(n));
        target = file;
        target += suffix;
        if (!fs::exists(target, ec)) break;
        if (n > 1000) return {};
    }
    fs::rename(file, target, ec);
    if (ec) return {};
    // The journal companions belong to the damaged file; left behind they would be replayed into
    // the fresh one.
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file;
        from += companion;
        if (!fs::exists(from, ec)) continue;
        fs::path to = target;
        to += companion;
        fs::rename(from, to, ec);
    }
    return target;
}

} // namespace engine::storage_detail
