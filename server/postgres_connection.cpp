// server/postgres_connection.cpp — one libpq connection; a broken one is reset before the next statement.
#include "server/sql_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <string_view>

namespace score {
namespace {

// Trims only newlines and spaces at the end, so a message of several lines keeps its inner breaks.
// Null gives empty text.
std::string lastLine(const char* message) {
    std::string text = message == nullptr ? "" : message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Owns the connection from construction on and closes it in the destructor.
class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
    ~PostgresConnection() override { PQfinish(conn_); }

    // The values travel apart from the SQL, so they need no quoting. The pointers refer to the
    // strings in `params`, which outlive the call. Null types let the server infer them, null
    // formats mean text, where a value ends at its first NUL, and the last 0 asks for text
    // results.
    SqlResult run(const std::string& sql, const std::vector<std::string>& params) override {
        SqlResult result;
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& p : params) {
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                     values.data(), lengths.data(), nullptr, 0);
        collect(res, result);
        return result;
    }

    // PQexec accepts several statements in one string, which PQexecParams refuses; the result is
    // that of the last one run.
    SqlResult script(const std::string& sql) override {
        SqlResult result;
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
        collect(PQexec(conn_, sql.c_str()), result);
        return result;
    }

private:
    // Takes over `res` and clears it on both paths. libpq may return null, for example when out of
    // memory; its status then reads as a fatal error, and the message comes from the connection
    // instead.
    void collect(PGresult* res, SqlResult& result) {
        const ExecStatusType status = PQresultStatus(res);
        result.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!result.ok) {
            result.error = lastLine(res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn_));
        } else {
            // The count is empty text for commands that touch no rows, and from_chars then leaves
            // `changes` as it was.
            const std::string_view changed = PQcmdTuples(res);
            std::from_chars(changed.data(), changed.data() + changed.size(), result.changes);
            for (int r = 0, rows = PQntuples(res); r < rows; ++r) {
                std::vector<std::string>& row = result.rows.emplace_back();
                // An SQL NULL arrives here as an empty string, so callers cannot tell it from
                // empty text.
                for (int c = 0, cols = PQnfields(res); c < cols; ++c)
                    row.emplace_back(PQgetvalue(res, r, c), PQgetlength(res, r, c));
            }
        }
        PQclear(res);
    }

    PGconn* conn_;
};

} // namespace

// PQconnectdb returns an object even when connecting fails, so that path has to finish it too; on
// success the returned object owns it.
std::unique_ptr<SqlConnection> openPostgres(const std::string& conninfo, std::string& error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the host and the cause, never the password.
        error = "cannot connect to PostgreSQL: " + lastLine(PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    // Notices ("already exists, skipping" at every start) are not problems.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return std::make_unique<PostgresConnection>(conn);
}

} // namespace score
