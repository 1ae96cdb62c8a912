// server/sql_connection.h — the little the stores need of a database connection: run one statement with
// text parameters bound in order, and run a script. One connection serves one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace score {

struct SqlResult {
    bool ok = false;
    /// Rows inserted, updated or deleted by the statement.
    std::int64_t changes = 0;
    /// Every column as text; a NULL reads as "".
    std::vector<std::vector<std::string>> rows;
    std::string error;
};

/// The SQL spellings that differ between the databases.
struct SqlDialect {
    /// "?" or "$": placeholders are written `<mark><n>`, n from 1.
    char mark = '?';
    const char* serialKey = "INTEGER PRIMARY KEY AUTOINCREMENT";
    const char* beginWrite = "BEGIN IMMEDIATE";
    /// A read transaction that sees one state of the database throughout.
    const char* beginRead = "BEGIN";
    /// Appended to a SELECT that must hold its row until the write transaction ends ("" where the
    /// transaction holds the whole database already).
    const char* lockRow = "";
    /// Appended to a text column so that it compares byte by byte, whatever the database's locale.
    const char* byteOrder = "";
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    [[nodiscard]] virtual SqlResult run(const std::string& sql, const std::vector<std::string>& params) = 0;
    /// Runs several statements without parameters (the schema).
    [[nodiscard]] virtual SqlResult script(const std::string& sql) = 0;
};

/// Opens (creating) the SQLite file in WAL mode with a busy timeout; none with `error` set.
[[nodiscard]] std::unique_ptr<SqlConnection> openSqlite(const std::string& file, std::string& error);
/// Connects to PostgreSQL with a libpq connection string or URI; none with `error` set.
[[nodiscard]] std::unique_ptr<SqlConnection> openPostgres(const std::string& conninfo, std::string& error);

} // namespace score
