// Board ranks and pages around a player on PostgreSQL at 10 thousand, 1 million and 10 million entries,
// through the score store as the server uses it, with the 50th and 99th percentile of single calls as
// counters. Also the write that raises a score (it moves the score in the count tree), and, for contrast,
// a rank counted over the board the plain way (10 k and 1 M only: it grows with the board).
//
// The database is a throwaway PostgreSQL cluster in $TMPDIR (fsync off), or the server named by
// VAROK_BENCH_POSTGRES (a postgresql:// string for a maintenance database such as "postgres"; the bench
// creates and drops databases "varok_board_N" there). The 10 M board needs about 5 GB of free disk; the
// bench skips sizes that would not fit.
#include "server/sql_connection.h"
#include "server/store.h"
#include "tests/server/postgres_cluster.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* BOARD = "world_ranking";
constexpr int PAGE = 20;

bool exec(PGconn* conn, const std::string& sql, std::string& error) {
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) error = PQresultErrorMessage(r);
    PQclear(r);
    return ok;
}

// Player n's id: its nine digits backwards, so that ids spread over their first characters as random
// ones do.
std::string playerId(std::int64_t n) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(n));
    std::string id(digits);
    std::reverse(id.begin(), id.end());
    return id;
}

struct Board {
    std::unique_ptr<score::ScoreStore> store;
    std::unique_ptr<score::SqlConnection> raw;
    std::int64_t entries = 0;
    std::string problem;
};

class Databases {
public:
    Databases() {
        const char* given = std::getenv("VAROK_BENCH_POSTGRES");
        if (given != nullptr && *given != '\0') {
            maintenance_ = given;
            return;
        }
        cluster_ = std::make_unique<testpg::Cluster>();
        if (!cluster_->running()) {
            problem_ = "no PostgreSQL: " + cluster_->problem();
            return;
        }
        maintenance_ = cluster_->url();
        folder_ = std::filesystem::temp_directory_path();
    }

    // The board of `entries` players, loaded on first use: every tenth player at 0 (those who never
    // scored: one crowd of equal scores), the others drawn from 0 to 2 million (about five share a score
    // at 10 M), and the store's count trees built from them.
    Board& board(std::int64_t entries) {
        Board& b = boards_[entries];
        if (b.store || !b.problem.empty()) return b;
        if (!problem_.empty()) {
            b.problem = problem_;
            return b;
        }
        if (cluster_) {
            struct statvfs fs {};
            const double needed = 500.0 * static_cast<double>(entries); // bytes, with room to spare
            if (statvfs(folder_.c_str(), &fs) == 0 &&
                static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize) < needed) {
                b.problem = "not enough free disk in " + folder_.string();
                return b;
            }
        }
        const std::string name = "varok_board_" + std::to_string(entries);
        PGconn* admin = PQconnectdb(maintenance_.c_str());
        PQsetNoticeProcessor(
            admin, [](void*, const char*) {}, nullptr);
        std::string error;
        const bool made = PQstatus(admin) == CONNECTION_OK &&
                          exec(admin, "DROP DATABASE IF EXISTS " + name, error) &&
                          exec(admin, "CREATE DATABASE " + name, error);
        if (PQstatus(admin) != CONNECTION_OK) error = PQerrorMessage(admin);
        PQfinish(admin);
        if (!made) {
            b.problem = "cannot make " + name + ": " + error;
            return b;
        }
        const std::string url = databaseUrl(name);
        // The store makes the schema; the rows go in by bulk insert; a second open counts them.
        if (!score::openStore(url, error)) {
            b.problem = error;
            return b;
        }
        PGconn* load = PQconnectdb(url.c_str());
        const std::string n = std::to_string(entries);
        const bool loaded =
            exec(load, "SELECT setseed(0.29)", error) &&
            exec(load,
                 "INSERT INTO players (id, name, registered_at) SELECT reverse(lpad(g::text, 9, '0')), "
                 "'player ' || g, 0 FROM generate_series(1, " +
                     n + ") g",
                 error) &&
            exec(load,
                 "INSERT INTO board_scores (board, player_id, score, updated_at) SELECT '" +
                     std::string(BOARD) +
                     "', reverse(lpad(g::text, 9, '0')), CASE WHEN g % 10 = 0 THEN 0 ELSE floor(random() * "
                     "2000000)::bigint END, "
                     "0 FROM generate_series(1, " +
                     n + ") g",
                 error) &&
            exec(load, "VACUUM ANALYZE", error);
        PQfinish(load);
        if (!loaded) {
            b.problem = "cannot load " + name + ": " + error;
            return b;
        }
        b.store = score::openStore(url, error);
        if (b.store) {
            PGconn* analyze = PQconnectdb(url.c_str());
            (void)exec(analyze, "VACUUM ANALYZE board_counts", error);
            PQfinish(analyze);
            b.raw = score::openPostgres(url, error);
        }
        if (!b.store || !b.raw) b.problem = error;
        b.entries = entries;
        return b;
    }

private:
    std::string databaseUrl(const std::string& name) const {
        if (cluster_) return cluster_->url(name);
        // Swap the database name of the given URL: postgresql://who@host/NAME?options.
        const std::size_t scheme = maintenance_.find("://");
        const std::size_t slash = maintenance_.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        const std::size_t query = maintenance_.find('?', slash == std::string::npos ? 0 : slash);
        if (slash == std::string::npos) return maintenance_ + "/" + name;
        return maintenance_.substr(0, slash + 1) + name +
               (query == std::string::npos ? "" : maintenance_.substr(query));
    }

    std::unique_ptr<testpg::Cluster> cluster_;
    std::string maintenance_;
    std::filesystem::path folder_;
    std::string problem_;
    std::map<std::int64_t, Board> boards_;
};

Databases& databases() {
    static Databases d;
    return d;
}

// Times each call on its own so the percentiles can be reported beside Google Benchmark's mean.
template <typename Call> void timed(benchmark::State& state, Call&& call) {
    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (!call()) {
            state.SkipWithError("a call failed");
            return;
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

Board* boardFor(benchmark::State& state) {
    Board& b = databases().board(state.range(0));
    if (!b.store) {
        state.SkipWithError(b.problem.c_str());
        return nullptr;
    }
    return &b;
}

void BM_BoardRank(benchmark::State& state) {
    Board* b = boardFor(state);
    if (b == nullptr) return;
    std::mt19937_64 random(1);
    std::uniform_int_distribution<std::int64_t> who(1, b->entries);
    timed(state, [&] {
        score::BoardRank rank;
        return b->store->rank(BOARD, playerId(who(random)), rank) == score::Outcome::Ok;
    });
}

void BM_BoardAround(benchmark::State& state) {
    Board* b = boardFor(state);
    if (b == nullptr) return;
    std::mt19937_64 random(2);
    std::uniform_int_distribution<std::int64_t> who(1, b->entries);
    std::vector<score::BoardEntry> page;
    timed(state, [&] {
        return b->store->around(BOARD, playerId(who(random)), PAGE, page) == score::Outcome::Ok &&
               page.size() == PAGE;
    });
}

// Pages around players of the crowd at 0, placed among a tenth of the board with the same score.
void BM_BoardAroundInTheCrowd(benchmark::State& state) {
    Board* b = boardFor(state);
    if (b == nullptr) return;
    std::mt19937_64 random(4);
    std::uniform_int_distribution<std::int64_t> who(1, b->entries / 10);
    std::vector<score::BoardEntry> page;
    timed(state, [&] {
        return b->store->around(BOARD, playerId(10 * who(random)), PAGE, page) == score::Outcome::Ok &&
               page.size() == PAGE && page[PAGE / 2].score == 0;
    });
}

void BM_BoardTop(benchmark::State& state) {
    Board* b = boardFor(state);
    if (b == nullptr) return;
    std::vector<score::BoardEntry> page;
    timed(state,
          [&] { return b->store->top(BOARD, PAGE, page) == score::Outcome::Ok && page.size() == PAGE; });
}

// Reads a random player's score and raises it by a little, as a game's reports do.
void BM_BoardRaise(benchmark::State& state) {
    Board* b = boardFor(state);
    if (b == nullptr) return;
    std::mt19937_64 random(3);
    std::uniform_int_distribution<std::int64_t> who(1, b->entries);
    timed(state, [&] {
        const std::string id = playerId(who(random));
        score::BoardRank now;
        if (b->store->rank(BOARD, id, now) != score::Outcome::Ok) return false;
        return b->store->reportScore(BOARD, id, now.score + 1 + static_cast<std::int64_t>(random() % 5000)) ==
               score::Outcome::Ok;
    });
}

// The rank as one count over every higher score, which the count tree replaces.
void BM_BoardRankByCounting(benchmark::State& state) {
    Board* b = boardFor(state);
    if (b == nullptr) return;
    std::mt19937_64 random(1);
    std::uniform_int_distribution<std::int64_t> who(1, b->entries);
    const std::string sql =
        "SELECT (SELECT count(*) FROM board_scores b WHERE b.board = s.board AND b.score > "
        "s.score) + 1 FROM board_scores s WHERE s.board = $1 AND s.player_id = $2";
    timed(state, [&] { return b->raw->run(sql, {BOARD, playerId(who(random))}).ok; });
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)
        ->Arg(1'000'000)
        ->Arg(10'000'000)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->UseRealTime();
}

BENCHMARK(BM_BoardRank)->Apply(sizes);
BENCHMARK(BM_BoardAround)->Apply(sizes);
BENCHMARK(BM_BoardAroundInTheCrowd)->Apply(sizes);
BENCHMARK(BM_BoardTop)->Apply(sizes);
BENCHMARK(BM_BoardRaise)->Apply(sizes);
BENCHMARK(BM_BoardRankByCounting)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

} // namespace
