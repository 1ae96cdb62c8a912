// server/sqlite_connection.cpp — one SQLite connection with its prepared statements kept for reuse.
#include "server/sql_connection.h"

#include <sqlite3.h>

#include <map>

namespace score {
namespace {

// Runs SQL text on one SQLite handle, which it owns and closes. run looks the text up among the
// statements already prepared, compiles it on first use, binds the parameters, collects the rows
// and resets the statement for the next call. script passes its text straight to sqlite3_exec and
// keeps nothing. The object has no locking of its own, so its callers must take turns, as the pool
// in SqlStore makes them do.
class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses to close a handle that still has some.
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    SqlResult run(const std::string& sql, const std::vector<std::string>& params) override {
        SqlResult result;
        sqlite3_stmt* stmt = prepared(sql, result);
        if (stmt == nullptr) return result;
        // SQLite counts parameters from 1. SQLITE_STATIC makes it keep pointers into `params`
        // instead of copies, which holds because the bindings are cleared before run returns.
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(),
                              static_cast<int>(params[i].size()), SQLITE_STATIC);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string>& row = result.rows.emplace_back();
            for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(text == nullptr ? "" : std::string(text, sqlite3_column_bytes(stmt, c)));
            }
        }
        result.ok = rc == SQLITE_DONE;
        if (!result.ok) result.error = sqlite3_errmsg(db_);
        // Has meaning after an INSERT, UPDATE or DELETE only; other statements leave the count of
        // the previous write in place.
        result.changes = sqlite3_changes64(db_);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return result;
    }

    SqlResult script(const std::string& sql) override {
        SqlResult result;
        char* message = nullptr;
        result.ok = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        if (message != nullptr) {
            result.error = message;
            sqlite3_free(message);
        }
        return result;
    }

private:
    // The key is the full SQL text and entries stay until the connection closes, so values belong
    // in parameters, not in the text.
    sqlite3_stmt* prepared(const std::string& sql, SqlResult& result) {
        if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            result.error = sqlite3_errmsg(db_);
            return nullptr;
        }
        statements_.emplace(sql, stmt);
        return stmt;
    }

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> statements_;
};

} // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& file, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still yield a handle, which holds the message and has to be closed.
        error = "cannot open " + file + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    // Other server processes may share the file: wait for their writes instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // Owns the handle from here on, so a failed setup below closes it too.
    auto connection = std::make_unique<SqliteConnection>(db);
    // WAL lets readers go on during a write; NORMAL syncs at checkpoints, so a power cut may lose the last
    // posts but never damages the file.
    SqlResult setup =
        connection->script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    if (!setup.ok) {
        error = "cannot set up " + file + ": " + setup.error;
        return nullptr;
    }
    return connection;
}

} // namespace score
