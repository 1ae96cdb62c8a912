// server/sql_store.cpp — the score store on SQL shared by SQLite and PostgreSQL: one schema, statements
// with bound parameters only, upserts that keep the highest board score in one statement.
#include "server/sql_connection.h"
#include "server/store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace score {
namespace {

// Keeps players, their posts and their board scores in SQL behind the ScoreStore interface.
// openStore picks the database from the prefix of its text, fills a pool of connections and
// creates the schema before it hands the store out. Each call then leases a connection, runs
// statements built once for the dialect, and reads the number of changed rows or the returned rows
// to choose an Outcome. The error text of a failure stays in this per-thread string, so problem()
// must be called on the thread whose call failed; a later success does not clear it.
thread_local std::string threadProblem;

// std::from_chars leaves the value alone when it finds no number or one that does not fit, so such
// text, the empty text of a NULL included, reads as 0.
std::int64_t toInt(const std::string& text) {
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Seconds since the Unix epoch, as text because parameters are bound as text; the statements cast
// it to BIGINT.
std::string nowText() {
    using namespace std::chrono;
    return std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// Statement texts are made once from constants; input only ever reaches them as bound parameters.
struct Statements {
    explicit Statements(const SqlDialect& d) {
        // p(2) is "?2" for SQLite and "$2" for PostgreSQL. The numbers let a statement use its
        // parameters out of order, as insertPost does with the id last.
        const auto p = [&](int n) { return std::string(1, d.mark) + std::to_string(n); };
        std::string columns, snapshotValues, postValues, updates;
        // Parameters 1 to 3 are id, name and time, so the 19 fields take 4 to 22. addPost must
        // fill its vector in the same order.
        int n = 4;
        for (const char* f : SNAPSHOT_FIELDS) {
            columns += std::string(", ") + f;
            snapshotValues += ", " + p(n);
            postValues += ", CAST(" + p(n) + " AS TEXT)";
            updates += std::string(", ") + f + " = excluded." + f;
            ++n;
        }
        std::string fieldDefs;
        for (const char* f : SNAPSHOT_FIELDS)
            fieldDefs += std::string(", ") + f + " TEXT NOT NULL";
        // Runs at every opening, and IF NOT EXISTS leaves existing tables as they are. A name
        // added to SNAPSHOT_FIELDS therefore does not reach a database that already has the
        // tables: its columns must be added there separately. The players table comes first
        // because the others refer to it.
        schema =
            "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, name TEXT NOT NULL, registered_at "
            "BIGINT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS snapshots (player_id TEXT PRIMARY KEY REFERENCES players(id), name "
            "TEXT NOT NULL, updated_at BIGINT NOT NULL" +
            fieldDefs +
            ");"
            "CREATE TABLE IF NOT EXISTS posts (seq " +
            d.serialKey +
            ", player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL, received_at BIGINT NOT "
            "NULL" +
            fieldDefs +
            ");"
            "CREATE TABLE IF NOT EXISTS board_scores (board TEXT NOT NULL, player_id TEXT NOT NULL "
            "REFERENCES players(id), score BIGINT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (board, "
            "player_id));"
            "CREATE INDEX IF NOT EXISTS board_scores_by_score ON board_scores (board, score DESC);";
        registerPlayer = "INSERT INTO players (id, name, registered_at) VALUES (" + p(1) + ", " + p(2) +
                         ", CAST(" + p(3) + " AS BIGINT)) ON CONFLICT (id) DO NOTHING";
        // The post row is only inserted for a registered player: no row changed means an unknown id.
        insertPost = "INSERT INTO posts (player_id, name, received_at" + columns + ") SELECT id, CAST(" +
                     p(2) + " AS TEXT), CAST(" + p(3) + " AS BIGINT)" + postValues +
                     " FROM players WHERE id = " + p(1);
        // posts gains a row for every post, while snapshots holds one row per player, overwritten
        // by the latest. "excluded" is the row the INSERT tried to add.
        upsertSnapshot = "INSERT INTO snapshots (player_id, name, updated_at" + columns + ") VALUES (" +
                         p(1) + ", " + p(2) + ", CAST(" + p(3) + " AS BIGINT)" + snapshotValues +
                         ") ON CONFLICT (player_id) DO UPDATE SET name = excluded.name, updated_at = "
                         "excluded.updated_at" +
                         updates;
        // With 500 stored, a report of 300 keeps 500 and its old time, and one of 700 replaces
        // both; an equal score keeps the old time. The conflict branch rewrites the row in every
        // case, so zero changed rows can only mean an unknown player.
        reportScore = "INSERT INTO board_scores (board, player_id, score, updated_at) SELECT CAST(" + p(1) +
                      " AS TEXT), id, CAST(" + p(3) + " AS BIGINT), CAST(" + p(4) +
                      " AS BIGINT) FROM players WHERE id = " + p(2) +
                      " ON CONFLICT (board, player_id) DO UPDATE SET score = " + d.greatest +
                      "(board_scores.score, excluded.score), updated_at = CASE WHEN excluded.score > "
                      "board_scores.score THEN excluded.updated_at ELSE board_scores.updated_at END";
        // One more than the number of strictly higher scores, so ties share a rank: 90, 80, 80, 70
        // rank 1, 2, 2, 4. RANK() in the page statement numbers them the same way.
        rank = "SELECT s.score, (SELECT count(*) FROM board_scores b WHERE b.board = s.board AND b.score > "
               "s.score) + 1 FROM board_scores s WHERE s.board = " +
               p(1) + " AND s.player_id = " + p(2);
        // Ties in score keep one order (by id) so that pages and positions agree.
        position =
            "SELECT (SELECT count(*) FROM board_scores b WHERE b.board = s.board AND (b.score > s.score "
            "OR (b.score = s.score AND b.player_id < s.player_id))), (SELECT count(*) FROM board_scores t "
            "WHERE t.board = s.board) FROM board_scores s WHERE s.board = " +
            p(1) + " AND s.player_id = " + p(2);
        // Ranks are worked out over the whole board before LIMIT and OFFSET cut it, so a later
        // page keeps its true ranks. The name is the one in players, not the one sent with a post.
        page =
            "SELECT r, name, score FROM (SELECT RANK() OVER (ORDER BY s.score DESC) AS r, p.name AS name, "
            "s.score AS score, s.player_id AS pid FROM board_scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = " +
            p(1) + ") ranked ORDER BY score DESC, pid LIMIT CAST(" + p(2) + " AS BIGINT) OFFSET CAST(" +
            p(3) + " AS BIGINT)";
        beginWrite = d.beginWrite;
        beginRead = d.beginRead;
    }
    std::string schema, registerPlayer, insertPost, upsertSnapshot, reportScore, rank, position, page;
    std::string beginWrite, beginRead;
};

class SqlStore final : public ScoreStore {
public:
    SqlStore(const SqlDialect& dialect, std::vector<std::unique_ptr<SqlConnection>> pool)
        : sql_(dialect), pool_(std::move(pool)) {}

    // A prelude, when given, must open a transaction, since COMMIT is appended for it. That commit
    // also releases a lock the prelude took for the transaction.
    bool createSchema(const std::string& prelude, std::string& error) {
        Lease c(*this);
        const SqlResult r = c->script(prelude + sql_.schema + (prelude.empty() ? "" : "COMMIT;"));
        if (!r.ok) error = "cannot create the schema: " + r.error;
        return r.ok;
    }

    Outcome registerPlayer(std::string_view id, std::string_view name) override {
        Lease c(*this);
        const SqlResult r = c->run(sql_.registerPlayer, {std::string(id), std::string(name), nowText()});
        if (!r.ok) return failed(r);
        // ON CONFLICT DO NOTHING makes an id in use a success with no changed row, which the
        // service answers by trying another id.
        return r.changes == 1 ? Outcome::Ok : Outcome::Taken;
    }

    // Stores the post and the player's snapshot in one transaction, so neither is kept without the
    // other. Every exit after the begin must end the transaction, because the connection goes back
    // to the pool for the next caller.
    Outcome addPost(const ScorePost& post) override {
        std::vector<std::string> params{post.id, post.name, nowText()};
        params.insert(params.end(), post.fields.begin(), post.fields.end());
        Lease c(*this);
        if (SqlResult r = c->run(sql_.beginWrite, {}); !r.ok) return failed(r);
        const SqlResult inserted = c->run(sql_.insertPost, params);
        if (!inserted.ok || inserted.changes != 1) {
            (void)c->run("ROLLBACK", {});
            return inserted.ok ? Outcome::Unknown : failed(inserted);
        }
        if (SqlResult r = c->run(sql_.upsertSnapshot, params); !r.ok) {
            (void)c->run("ROLLBACK", {});
            return failed(r);
        }
        if (SqlResult r = c->run("COMMIT", {}); !r.ok) {
            (void)c->run("ROLLBACK", {});
            return failed(r);
        }
        return Outcome::Ok;
    }

    Outcome reportScore(std::string_view board, std::string_view id, std::int64_t score) override {
        Lease c(*this);
        const SqlResult r =
            c->run(sql_.reportScore, {std::string(board), std::string(id), std::to_string(score), nowText()});
        if (!r.ok) return failed(r);
        return r.changes == 1 ? Outcome::Ok : Outcome::Unknown;
    }

    Outcome rank(std::string_view board, std::string_view id, BoardRank& out) override {
        Lease c(*this);
        const SqlResult r = c->run(sql_.rank, {std::string(board), std::string(id)});
        if (!r.ok) return failed(r);
        if (r.rows.empty()) return Outcome::Unknown;
        // The statement selects the score first and the rank second.
        out = BoardRank{toInt(r.rows[0][1]), toInt(r.rows[0][0])};
        return Outcome::Ok;
    }

    Outcome top(std::string_view board, int count, std::vector<BoardEntry>& out) override {
        Lease c(*this);
        return readPage(*c, board, count, 0, out);
    }

    Outcome around(std::string_view board, std::string_view id, int count,
                   std::vector<BoardEntry>& out) override {
        Lease c(*this);
        // The position and the page come from one state of the board.
        if (SqlResult r = c->run(sql_.beginRead, {}); !r.ok) return failed(r);
        // No row means the player has no score on this board, and the outcome stays Unknown.
        const SqlResult pos = c->run(sql_.position, {std::string(board), std::string(id)});
        Outcome outcome = Outcome::Unknown;
        if (!pos.ok) {
            outcome = failed(pos);
        } else if (!pos.rows.empty()) {
            const std::int64_t start = aroundStart(toInt(pos.rows[0][0]), toInt(pos.rows[0][1]), count);
            outcome = readPage(*c, board, count, start, out);
        }
        (void)c->run("COMMIT", {});
        return outcome;
    }

    std::string problem() const override { return threadProblem; }

private:
    // A connection of the pool, held for one call.
    class Lease {
    public:
        // Waits until a connection is free. A method must not take a second Lease while it holds
        // one: the SQLite pool has a single connection, so it would wait for itself forever.
        explicit Lease(SqlStore& store) : store_(store) {
            std::unique_lock lock(store_.mutex_);
            store_.available_.wait(lock, [&] { return !store_.pool_.empty(); });
            conn_ = std::move(store_.pool_.back());
            store_.pool_.pop_back();
        }
        // Puts the connection back under the lock and wakes one waiter after releasing it, so the
        // waiter can take the mutex at once.
        ~Lease() {
            {
                std::lock_guard lock(store_.mutex_);
                store_.pool_.push_back(std::move(conn_));
            }
            store_.available_.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection* operator->() { return conn_.get(); }
        SqlConnection& operator*() { return *conn_; }

    private:
        SqlStore& store_;
        std::unique_ptr<SqlConnection> conn_;
    };

    // Takes the caller's connection rather than a lease, so that around can run it inside its read
    // transaction. On failure `out` is left untouched.
    Outcome readPage(SqlConnection& c, std::string_view board, int count, std::int64_t start,
                     std::vector<BoardEntry>& out) {
        const SqlResult r =
            c.run(sql_.page, {std::string(board), std::to_string(count), std::to_string(start)});
        if (!r.ok) return failed(r);
        out.clear();
        for (const auto& row : r.rows)
            out.push_back(BoardEntry{toInt(row[0]), row[1], toInt(row[2])});
        return Outcome::Ok;
    }

    static Outcome failed(const SqlResult& r) {
        threadProblem = r.error;
        return Outcome::Failed;
    }

    Statements sql_;
    // Guards pool_. The statements do not change after construction and are read without it.
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> pool_;
};

// Also the number of store calls that can run at once; further ones wait in Lease.
constexpr int POSTGRES_CONNECTIONS = 8;

} // namespace

// Position 50 of 200 with count 10 starts at 45. Position 198 would start at 193 but is pulled
// back to 190, so the page stays full. With 5 rows in all the start becomes 0.
std::int64_t aroundStart(std::int64_t position, std::int64_t total, int count) {
    const std::int64_t start = position - count / 2;
    return std::max<std::int64_t>(0, std::min(start, total - count));
}

std::unique_ptr<ScoreStore> openStore(std::string_view database, std::string& error) {
    const std::string text(database);
    if (text.rfind("sqlite:", 0) == 0) {
        const std::string file = text.substr(7);
        if (file.empty()) {
            error = "sqlite: needs a file name";
            return nullptr;
        }
        std::vector<std::unique_ptr<SqlConnection>> pool;
        auto conn = openSqlite(file, error);
        if (!conn) return nullptr;
        pool.push_back(std::move(conn));
        auto store = std::make_unique<SqlStore>(SqlDialect{}, std::move(pool));
        if (!store->createSchema("", error)) return nullptr;
        return store;
    }
    if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) {
        std::vector<std::unique_ptr<SqlConnection>> pool;
        // One failed connection gives up the whole opening; those already made close with the
        // pool.
        for (int i = 0; i < POSTGRES_CONNECTIONS; ++i) {
            auto conn = openPostgres(text, error);
            if (!conn) return nullptr;
            pool.push_back(std::move(conn));
        }
        // By default each PostgreSQL statement sees its own state of the data; REPEATABLE READ
        // gives the two reads in around the same one.
        const SqlDialect dialect{'$', "GREATEST", "BIGSERIAL PRIMARY KEY", "BEGIN",
                                 "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"};
        auto store = std::make_unique<SqlStore>(dialect, std::move(pool));
        // Servers starting together on one database take turns creating the schema.
        if (!store->createSchema("BEGIN; SELECT pg_advisory_xact_lock(7426115);", error)) return nullptr;
        return store;
    }
    error = "the database is neither sqlite:FILE nor a postgresql:// connection string";
    return nullptr;
}

} // namespace score
