// server/sql_store.cpp — the score store on SQL shared by SQLite and PostgreSQL: one schema, statements
// with bound parameters only.
//
// Ranks come from a count tree kept beside the board: `board_counts` holds, for every level L of 16, how
// many scores of the board fall into each bucket score >> 4L. The scores above one score are the sum, over
// the levels, of the buckets that share its parent bucket and lie above its own: at most 15 rows a level,
// 16 index range reads in all, however many entries the board has. A write moves one score from its old
// path to its new one, touching only the levels where the two differ (and every level for a new entry).
// Pages read the board's index from a known place onwards, so a page costs its length, not the board's.
//
// Players with equal scores are placed by id. A second, smaller tree per score keeps how many of them have
// each id prefix of 1, 2 and 3 characters (`board_tie_counts`): the ties before an id are the prefixes
// below its own under the same shorter prefix, level by level, and then the few ids that share its first
// three characters, so a crowd at one score (every new player at 0) costs no more than a small one.
#include "server/sql_connection.h"
#include "server/store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

namespace score {
namespace {

// Keeps players, their posts and their board scores in SQL behind the ScoreStore interface.
// openStore picks the database from the prefix of its text, fills a pool of connections and
// creates the schema before it hands the store out. Each call then leases a connection, runs
// statements built once for the dialect, and reads the number of changed rows or the returned rows
// to choose an Outcome. The error text of a failure stays in this per-thread string, so problem()
// must be called on the thread whose call failed; a later success does not clear it.
thread_local std::string threadProblem;

constexpr int LEVELS = 16;
constexpr int DIGIT_BITS = 4;
constexpr int TIE_LEVELS = 3;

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

// Arithmetic shifts keep the order of negative scores too: the bucket of a score at a level is its floor
// division by 16^level, and the 16 children of a bucket b are 16b .. 16b + 15.
std::int64_t bucketOf(std::int64_t score, int level) {
    return score >> (DIGIT_BITS * level);
}

// The buckets at `level` above the score's own under the same parent, as an inclusive-exclusive range
// (low, high]; the top level has one parent for all.
std::pair<std::int64_t, std::int64_t> higherSiblings(std::int64_t score, int level) {
    const std::int64_t b = bucketOf(score, level);
    if (level == LEVELS - 1) return {b, std::numeric_limits<std::int64_t>::max()};
    return {b, b | ((std::int64_t{1} << DIGIT_BITS) - 1)};
}

using Deltas = std::map<std::pair<int, std::int64_t>, std::int64_t>;
using TieDeltas = std::map<std::tuple<std::int64_t, int, std::string>, std::int64_t>;

void addPath(Deltas& deltas, TieDeltas& ties, std::int64_t score, const std::string& id,
             std::int64_t change) {
    for (int level = 0; level < LEVELS; ++level)
        deltas[{level, bucketOf(score, level)}] += change;
    for (int level = 1; level <= TIE_LEVELS; ++level)
        ties[{score, level, id.substr(0, level)}] += change;
}

// Statement texts are made once from constants; input only ever reaches them as bound parameters.
struct Statements {
    explicit Statements(const SqlDialect& d) {
        const auto p = [&](int n) { return std::string(1, d.mark) + std::to_string(n); };
        const auto big = [&](int n) { return "CAST(" + p(n) + " AS BIGINT)"; };
        const std::string pid = std::string("player_id") + d.byteOrder;
        std::string columns, snapshotValues, postValues, updates;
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
            "CREATE INDEX IF NOT EXISTS posts_by_player ON posts (player_id, seq);"
            "CREATE TABLE IF NOT EXISTS board_scores (board TEXT NOT NULL, player_id TEXT NOT NULL "
            "REFERENCES players(id), score BIGINT NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (board, "
            "player_id));"
            "DROP INDEX IF EXISTS board_scores_by_score;"
            "CREATE INDEX IF NOT EXISTS board_scores_by_place ON board_scores (board, score DESC, " +
            pid +
            ");"
            "CREATE TABLE IF NOT EXISTS board_counts (board TEXT NOT NULL, level INTEGER NOT NULL, bucket "
            "BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (board, level, bucket));"
            "CREATE TABLE IF NOT EXISTS board_tie_counts (board TEXT NOT NULL, score BIGINT NOT NULL, level "
            "INTEGER NOT NULL, prefix TEXT" +
            d.byteOrder + " NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (board, score, level, prefix));";
        countsMissing = "SELECT CASE WHEN EXISTS (SELECT 1 FROM board_scores) AND NOT EXISTS (SELECT 1 FROM "
                        "board_counts) THEN 1 ELSE 0 END";
        buildCounts.push_back("DELETE FROM board_tie_counts");
        for (int level = 1; level <= TIE_LEVELS; ++level) {
            const std::string prefix = "substr(player_id, 1, " + std::to_string(level) + ")";
            buildCounts.push_back(
                "INSERT INTO board_tie_counts (board, score, level, prefix, n) SELECT board, "
                "score, " +
                std::to_string(level) + ", " + prefix +
                ", count(*) FROM board_scores GROUP BY board, score, " + prefix);
        }
        for (int level = 0; level < LEVELS; ++level) {
            const std::string shift = std::to_string(DIGIT_BITS * level);
            buildCounts.push_back("INSERT INTO board_counts (board, level, bucket, n) SELECT board, " +
                                  std::to_string(level) + ", score >> " + shift +
                                  ", count(*) FROM board_scores GROUP BY board, score >> " + shift);
        }
        registerPlayer = "INSERT INTO players (id, name, registered_at) VALUES (" + p(1) + ", " + p(2) +
                         ", CAST(" + p(3) + " AS BIGINT)) ON CONFLICT (id) DO NOTHING";
        // Holding the player's row makes a player's posts take turns, so the pruning below is exact; it
        // does not block the key-share locks of the player's board writes.
        playerName = "SELECT name FROM players WHERE id = " + p(1) + d.lockRow;
        insertPost = "INSERT INTO posts (player_id, name, received_at" + columns + ") VALUES (" + p(1) +
                     ", " + p(2) + ", CAST(" + p(3) + " AS BIGINT)" + postValues + ")";
        upsertSnapshot = "INSERT INTO snapshots (player_id, name, updated_at" + columns + ") VALUES (" +
                         p(1) + ", " + p(2) + ", CAST(" + p(3) + " AS BIGINT)" + snapshotValues +
                         ") ON CONFLICT (player_id) DO UPDATE SET name = excluded.name, updated_at = "
                         "excluded.updated_at" +
                         updates;
        prunePosts = "DELETE FROM posts WHERE player_id = " + p(1) +
                     " AND seq < (SELECT min(seq) FROM (SELECT seq FROM posts WHERE player_id = " + p(1) +
                     " ORDER BY seq DESC LIMIT " + std::to_string(POSTS_KEPT) + ") newest)";
        newScore = "INSERT INTO board_scores (board, player_id, score, updated_at) SELECT CAST(" + p(1) +
                   " AS TEXT), id, " + big(3) + ", " + big(4) + " FROM players WHERE id = " + p(2) +
                   " ON CONFLICT (board, player_id) DO NOTHING";
        heldScore =
            "SELECT score FROM board_scores WHERE board = " + p(1) + " AND player_id = " + p(2) + d.lockRow;
        raiseScore = "UPDATE board_scores SET score = " + big(3) + ", updated_at = " + big(4) +
                     " WHERE board = " + p(1) + " AND player_id = " + p(2);
        score = "SELECT score FROM board_scores WHERE board = " + p(1) + " AND player_id = " + p(2);
        higher = "SELECT COALESCE(SUM(n), 0) FROM (";
        for (int level = 0; level < LEVELS; ++level) {
            if (level > 0) higher += " UNION ALL ";
            higher += "SELECT n FROM board_counts WHERE board = " + p(1) +
                      " AND level = " + std::to_string(level) + " AND bucket > " + big(2 + 2 * level) +
                      " AND bucket <= " + big(3 + 2 * level);
        }
        higher += ") levels";
        total = "SELECT COALESCE(SUM(n), 0) FROM board_counts WHERE board = " + p(1) +
                " AND level = " + std::to_string(LEVELS - 1);
        // Params: board, score, then (low, high) of each prefix level, then of the ids themselves.
        tiesBefore = "SELECT COALESCE(SUM(n), 0) FROM (";
        for (int level = 1; level <= TIE_LEVELS; ++level)
            tiesBefore += "SELECT n FROM board_tie_counts WHERE board = " + p(1) + " AND score = " + big(2) +
                          " AND level = " + std::to_string(level) + " AND prefix >= " + p(1 + 2 * level) +
                          " AND prefix < " + p(2 + 2 * level) + " UNION ALL ";
        tiesBefore += "SELECT 1 FROM board_scores WHERE board = " + p(1) + " AND score = " + big(2) +
                      " AND " + pid + " >= " + p(3 + 2 * TIE_LEVELS) + " AND " + pid + " < " +
                      p(4 + 2 * TIE_LEVELS) + ") ties";
        const std::string entry = "SELECT p.name, s.score, s.player_id FROM board_scores s JOIN players p ON "
                                  "p.id = s.player_id WHERE s.board = " +
                                  p(1);
        const std::string spid = "s." + pid;
        // Ties in score keep one order (by id, byte by byte) so that pages and positions agree.
        topPage = entry + " ORDER BY s.score DESC, " + spid + " LIMIT " + big(2);
        // Each side of the player is its ties and then the other scores, two index ranges read from the
        // player outwards (one condition joining them would be read as a filter over the whole board).
        const auto side = [&](const char* tie, const char* beyond, const char* scoreOrder,
                              const char* idOrder) {
            return "SELECT * FROM (" + entry + " AND s.score = " + big(2) + " AND " + spid + " " + tie + " " +
                   p(3) + " ORDER BY " + spid + " " + idOrder + " LIMIT " + big(4) +
                   ") AS ties UNION ALL SELECT * "
                   "FROM (" +
                   entry + " AND s.score " + beyond + " " + big(2) + " ORDER BY s.score " + scoreOrder +
                   ", " + spid + " " + idOrder + " LIMIT " + big(4) + ") AS beyond";
        };
        abovePage = side("<", ">", "ASC", "DESC");
        fromPage = side(">=", "<", "DESC", "ASC");
        beginWrite = d.beginWrite;
        beginRead = d.beginRead;
        mark = d.mark;
    }

    // Adds the changes in one statement, in one order of rows for every writer, so that writers meeting on
    // the shared upper buckets wait for each other instead of deadlocking.
    std::string applyCounts(std::size_t rows) const {
        std::string sql = "INSERT INTO board_counts (board, level, bucket, n) VALUES ";
        int n = 1;
        const auto p = [&] { return std::string(1, mark) + std::to_string(n++); };
        for (std::size_t r = 0; r < rows; ++r) {
            if (r > 0) sql += ", ";
            sql += "(CAST(" + p() + " AS TEXT), ";
            sql += "CAST(" + p() + " AS INTEGER), ";
            sql += "CAST(" + p() + " AS BIGINT), ";
            sql += "CAST(" + p() + " AS BIGINT))";
        }
        return sql + " ON CONFLICT (board, level, bucket) DO UPDATE SET n = board_counts.n + excluded.n";
    }

    std::string applyTieCounts(std::size_t rows) const {
        std::string sql = "INSERT INTO board_tie_counts (board, score, level, prefix, n) VALUES ";
        int n = 1;
        const auto p = [&] { return std::string(1, mark) + std::to_string(n++); };
        for (std::size_t r = 0; r < rows; ++r) {
            if (r > 0) sql += ", ";
            sql += "(CAST(" + p() + " AS TEXT), ";
            sql += "CAST(" + p() + " AS BIGINT), ";
            sql += "CAST(" + p() + " AS INTEGER), ";
            sql += "CAST(" + p() + " AS TEXT), ";
            sql += "CAST(" + p() + " AS BIGINT))";
        }
        return sql + " ON CONFLICT (board, score, level, prefix) DO UPDATE SET n = board_tie_counts.n + "
                     "excluded.n";
    }

    std::string schema, countsMissing, registerPlayer, playerName, insertPost, upsertSnapshot, prunePosts;
    std::vector<std::string> buildCounts;
    std::string newScore, heldScore, raiseScore, score, higher, total, tiesBefore;
    std::string topPage, abovePage, fromPage;
    std::string beginWrite, beginRead;
    char mark = '?';
};

class SqlStore final : public ScoreStore {
public:
    SqlStore(const SqlDialect& dialect, std::vector<std::unique_ptr<SqlConnection>> pool)
        : sql_(dialect), pool_(std::move(pool)) {
        for (std::size_t rows = 1; rows <= 2 * LEVELS; ++rows)
            applyCounts_.push_back(sql_.applyCounts(rows));
        for (std::size_t rows = 1; rows <= 2 * TIE_LEVELS; ++rows)
            applyTieCounts_.push_back(sql_.applyTieCounts(rows));
    }

    // Creates what is missing in one transaction (`begin` takes the database for it), and counts the
    // boards of a database that has scores but no counts yet (one made before the counts, or loaded in
    // bulk).
    bool createSchema(const std::string& begin, std::string& error) {
        Lease c(*this);
        SqlResult r = c->script(begin + sql_.schema);
        if (r.ok) {
            const SqlResult missing = c->run(sql_.countsMissing, {});
            r = missing;
            if (r.ok && !missing.rows.empty() && toInt(missing.rows[0][0]) != 0)
                for (const std::string& build : sql_.buildCounts)
                    if (r = c->run(build, {}); !r.ok) break;
        }
        if (r.ok) r = c->run("COMMIT", {});
        if (!r.ok) {
            (void)c->run("ROLLBACK", {});
            error = "cannot create the schema: " + r.error;
        }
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

    Outcome addPost(const ScorePost& post) override {
        std::vector<std::string> params{post.id, post.name, nowText()};
        params.insert(params.end(), post.fields.begin(), post.fields.end());
        Lease c(*this);
        Transaction t(*c, sql_.beginWrite);
        if (!t.ok()) return failed(t.result());
        const SqlResult player = c->run(sql_.playerName, {post.id});
        if (!player.ok) return failed(player);
        if (player.rows.empty()) return Outcome::Unknown;
        // The hash covers the name, not the id: only the name the id was registered with may post for it.
        if (player.rows[0][0] != post.name) return Outcome::WrongName;
        for (const std::string* sql : {&sql_.insertPost, &sql_.upsertSnapshot})
            if (SqlResult r = c->run(*sql, params); !r.ok) return failed(r);
        if (SqlResult r = c->run(sql_.prunePosts, {post.id}); !r.ok) return failed(r);
        if (SqlResult r = t.commit(); !r.ok) return failed(r);
        return Outcome::Ok;
    }

    Outcome reportScore(std::string_view board, std::string_view id, std::int64_t score) override {
        const std::vector<std::string> params{std::string(board), std::string(id), std::to_string(score),
                                              nowText()};
        Lease c(*this);
        Transaction t(*c, sql_.beginWrite);
        if (!t.ok()) return failed(t.result());
        const SqlResult inserted = c->run(sql_.newScore, params);
        if (!inserted.ok) return failed(inserted);
        Deltas deltas;
        TieDeltas tieDeltas;
        if (inserted.changes == 1) {
            addPath(deltas, tieDeltas, score, params[1], 1);
        } else {
            // Either no such player, or a score already there (perhaps inserted a moment ago by another
            // writer, which the insert above waited for).
            const SqlResult held = c->run(sql_.heldScore, {params[0], params[1]});
            if (!held.ok) return failed(held);
            if (held.rows.empty()) return Outcome::Unknown;
            const std::int64_t old = toInt(held.rows[0][0]);
            if (score <= old) return commit(t);
            if (SqlResult r = c->run(sql_.raiseScore, params); !r.ok) return failed(r);
            addPath(deltas, tieDeltas, old, params[1], -1);
            addPath(deltas, tieDeltas, score, params[1], 1);
        }
        std::vector<std::string> rows;
        std::size_t count = 0;
        for (const auto& [key, change] : deltas) {
            if (change == 0) continue;
            rows.insert(rows.end(), {params[0], std::to_string(key.first), std::to_string(key.second),
                                     std::to_string(change)});
            ++count;
        }
        if (SqlResult r = c->run(applyCounts_[count - 1], rows); !r.ok) return failed(r);
        rows.clear();
        count = 0;
        for (const auto& [key, change] : tieDeltas) {
            const auto& [s, level, prefix] = key;
            rows.insert(rows.end(), {params[0], std::to_string(s), std::to_string(level), prefix,
                                     std::to_string(change)});
            ++count;
        }
        if (SqlResult r = c->run(applyTieCounts_[count - 1], rows); !r.ok) return failed(r);
        return commit(t);
    }

    Outcome rank(std::string_view board, std::string_view id, BoardRank& out) override {
        Lease c(*this);
        // The score and the scores above it come from one state of the board.
        Transaction t(*c, sql_.beginRead);
        if (!t.ok()) return failed(t.result());
        std::int64_t score = 0, above = 0;
        if (const Outcome o = ownScore(*c, board, id, score); o != Outcome::Ok) return o;
        if (const Outcome o = countAbove(*c, board, score, above); o != Outcome::Ok) return o;
        out = BoardRank{above + 1, score};
        return commit(t);
    }

    Outcome top(std::string_view board, int count, std::vector<BoardEntry>& out) override {
        Lease c(*this);
        const SqlResult r = c->run(sql_.topPage, {std::string(board), std::to_string(count)});
        if (!r.ok) return failed(r);
        out.clear();
        return fillPage(*c, board, r.rows, 0, out);
    }

    Outcome around(std::string_view board, std::string_view id, int count,
                   std::vector<BoardEntry>& out) override {
        const std::string b(board), who(id);
        Lease c(*this);
        // The position and the page come from one state of the board.
        Transaction t(*c, sql_.beginRead);
        if (!t.ok()) return failed(t.result());
        std::int64_t score = 0, above = 0;
        if (const Outcome o = ownScore(*c, board, id, score); o != Outcome::Ok) return o;
        if (const Outcome o = countAbove(*c, board, score, above); o != Outcome::Ok) return o;
        std::vector<std::string> tieParams{b, std::to_string(score)};
        for (int level = 1; level <= TIE_LEVELS + 1; ++level) {
            tieParams.push_back(who.substr(0, level - 1));
            tieParams.push_back(level <= TIE_LEVELS ? who.substr(0, level) : who);
        }
        const SqlResult ties = c->run(sql_.tiesBefore, tieParams);
        const SqlResult all = c->run(sql_.total, {b});
        if (!ties.ok) return failed(ties);
        if (!all.ok) return failed(all);
        const std::int64_t position = above + toInt(ties.rows.at(0).at(0));
        const std::int64_t start = aroundStart(position, toInt(all.rows.at(0).at(0)), count);
        // The page is the entries just before the player, read upwards, and the player and those after.
        const SqlResult before =
            c->run(sql_.abovePage, {b, std::to_string(score), who, std::to_string(position - start)});
        if (!before.ok) return failed(before);
        const SqlResult from = c->run(
            sql_.fromPage, {b, std::to_string(score), who, std::to_string(count - (position - start))});
        if (!from.ok) return failed(from);
        std::vector<std::vector<std::string>> rows = nearest(before.rows, position - start, true);
        const std::vector<std::vector<std::string>> after =
            nearest(from.rows, count - (position - start), false);
        std::reverse(rows.begin(), rows.end());
        rows.insert(rows.end(), after.begin(), after.end());
        out.clear();
        if (const Outcome o = fillPage(*c, board, rows, start, out); o != Outcome::Ok) return o;
        return commit(t);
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

    // A transaction that rolls back unless committed, so every early return leaves nothing half done.
    class Transaction {
    public:
        Transaction(SqlConnection& c, const std::string& begin) : c_(c), begun_(c.run(begin, {})) {}
        ~Transaction() {
            if (begun_.ok && !done_) (void)c_.run("ROLLBACK", {});
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        [[nodiscard]] bool ok() const { return begun_.ok; }
        [[nodiscard]] const SqlResult& result() const { return begun_; }
        SqlResult commit() {
            SqlResult r = c_.run("COMMIT", {});
            done_ = r.ok;
            return r;
        }

    private:
        SqlConnection& c_;
        SqlResult begun_;
        bool done_ = false;
    };

    static Outcome commit(Transaction& t) {
        const SqlResult r = t.commit();
        return r.ok ? Outcome::Ok : failed(r);
    }

    Outcome ownScore(SqlConnection& c, std::string_view board, std::string_view id, std::int64_t& score) {
        const SqlResult r = c.run(sql_.score, {std::string(board), std::string(id)});
        if (!r.ok) return failed(r);
        if (r.rows.empty()) return Outcome::Unknown;
        score = toInt(r.rows[0][0]);
        return Outcome::Ok;
    }

    // How many entries of the board score more than `score`.
    Outcome countAbove(SqlConnection& c, std::string_view board, std::int64_t score, std::int64_t& above) {
        std::vector<std::string> params{std::string(board)};
        for (int level = 0; level < LEVELS; ++level) {
            const auto [low, high] = higherSiblings(score, level);
            params.push_back(std::to_string(low));
            params.push_back(std::to_string(high));
        }
        const SqlResult r = c.run(sql_.higher, params);
        if (!r.ok) return failed(r);
        above = toInt(r.rows.at(0).at(0));
        return Outcome::Ok;
    }

    // The `count` rows (name, score, id) nearest the player of one side's two ranges: upwards (lowest
    // score, then highest id, first) or downwards.
    static std::vector<std::vector<std::string>> nearest(std::vector<std::vector<std::string>> rows,
                                                         std::int64_t count, bool upwards) {
        std::sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) {
            const std::int64_t sx = toInt(x[1]), sy = toInt(y[1]);
            if (sx != sy) return upwards ? sx < sy : sx > sy;
            return upwards ? x[2] > y[2] : x[2] < y[2];
        });
        if (static_cast<std::int64_t>(rows.size()) > count) rows.resize(static_cast<std::size_t>(count));
        return rows;
    }

    // Entries from position `start` on, best first: an entry whose score differs from the one before it
    // is ranked by its position; only the first needs the count tree.
    Outcome fillPage(SqlConnection& c, std::string_view board,
                     const std::vector<std::vector<std::string>>& rows, std::int64_t start,
                     std::vector<BoardEntry>& out) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BoardEntry e{0, rows[i][0], toInt(rows[i][1])};
            if (i > 0 && e.score == out.back().score) {
                e.rank = out.back().rank;
            } else if (i > 0 || start == 0) {
                e.rank = start + static_cast<std::int64_t>(i) + 1;
            } else {
                std::int64_t above = 0;
                if (const Outcome o = countAbove(c, board, e.score, above); o != Outcome::Ok) return o;
                e.rank = above + 1;
            }
            out.push_back(std::move(e));
        }
        return Outcome::Ok;
    }

    static Outcome failed(const SqlResult& r) {
        threadProblem = r.error;
        return Outcome::Failed;
    }

    Statements sql_;
    std::vector<std::string> applyCounts_, applyTieCounts_;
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
        if (!store->createSchema("BEGIN IMMEDIATE;", error)) return nullptr;
        return store;
    }
    if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) {
        std::vector<std::unique_ptr<SqlConnection>> pool;
        for (int i = 0; i < POSTGRES_CONNECTIONS; ++i) {
            auto conn = openPostgres(text, error);
            if (!conn) return nullptr;
            pool.push_back(std::move(conn));
        }
        const SqlDialect dialect{'$',
                                 "BIGSERIAL PRIMARY KEY",
                                 "BEGIN",
                                 "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
                                 " FOR NO KEY UPDATE",
                                 " COLLATE \"C\""};
        auto store = std::make_unique<SqlStore>(dialect, std::move(pool));
        // Servers starting together on one database take turns creating the schema.
        if (!store->createSchema("BEGIN; SELECT pg_advisory_xact_lock(7426115);", error)) return nullptr;
        return store;
    }
    error = "the database is neither sqlite:FILE nor a postgresql:// connection string";
    return nullptr;
}

} // namespace score
