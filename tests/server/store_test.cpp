// tests/server/store_test.cpp — the score store on SQLite, and on a throwaway PostgreSQL cluster when the
// PostgreSQL programs are installed: players, posts, the board's highest score, ranks, pages.
#include "server/sql_connection.h"
#include "server/store.h"
#include "tests/server/postgres_cluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

enum class Backend { Sqlite, Postgres };

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string error;
        if (GetParam() == Backend::Sqlite) {
            // The process id and test name keep simultaneous runs apart. A parameterised test's
            // name has a slash in it, as in "TheBoardKeepsTheHighestScore/Sqlite", so the path is
            // two levels deep and needs create_directories.
            folder_ = std::filesystem::temp_directory_path() /
                      ("varok-store-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(folder_);
            std::filesystem::create_directories(folder_);
            database_ = "sqlite:" + (folder_ / "scores.db").string();
            inspect_ = score::openSqlite((folder_ / "scores.db").string(), error);
        } else {
            cluster_ = std::make_unique<testpg::Cluster>();
            if (cluster_->binDir().empty()) {
                // CI sets VAROK_REQUIRE_POSTGRES so that a missing server fails there instead of skipping.
                if (std::getenv("VAROK_REQUIRE_POSTGRES") != nullptr) FAIL() << cluster_->problem();
                GTEST_SKIP() << "PostgreSQL store not tested: " << cluster_->problem();
            }
            // Once the programs are found, a cluster that does not run is a failure, not a skip.
            ASSERT_TRUE(cluster_->running()) << cluster_->problem();
            ASSERT_TRUE(cluster_->createDatabase("scores"));
            database_ = cluster_->url("scores");
        }
        store_ = score::openStore(database_, error);
        ASSERT_NE(store_, nullptr) << error;
        // SQLite's inspecting connection was opened above, before the store, so the check below
        // covers both backends.
        if (GetParam() == Backend::Postgres) inspect_ = score::openPostgres(database_, error);
        ASSERT_NE(inspect_, nullptr) << error;
    }
    // GoogleTest calls this even when SetUp failed or skipped, so any of these pointers may still
    // be null. Both connections close before the cluster is destroyed and before the folder
    // holding the database file is deleted.
    void TearDown() override {
        store_.reset();
        inspect_.reset();
        cluster_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    std::string one(const std::string& sql, const std::vector<std::string>& params) {
        const score::SqlResult r = inspect_->run(sql, params);
        EXPECT_TRUE(r.ok) << r.error;
        return r.rows.empty() || r.rows[0].empty() ? "<none>" : r.rows[0][0];
    }
    // Builds the placeholder in the backend's own syntax, so one SQL text serves both: mark(1) is
    // "?1" for SQLite and "$1" for PostgreSQL.
    std::string mark(int n) const { return (GetParam() == Backend::Sqlite ? "?" : "$") + std::to_string(n); }

    // Fills each field with its own name, so a value stored in the wrong column shows up: the
    // inventory column must read back "inventory". Field 1 is then overwritten with the amount
    // that tests read as money_balance.
    static score::ScorePost post(const std::string& id, const std::string& name, const std::string& money) {
        score::ScorePost p;
        p.id = id;
        p.name = name;
        for (std::size_t i = 0; i < p.fields.size(); ++i)
            p.fields[i] = score::SNAPSHOT_FIELDS[i];
        p.fields[1] = money;
        return p;
    }

    // An id may be registered just once per test, since a second try would give Taken and fail
    // here. A failed ASSERT leaves this helper only, not the calling test.
    void registerAll(std::initializer_list<std::pair<const char*, std::int64_t>> scores,
                     const char* board = "b") {
        for (const auto& [id, s] : scores) {
            ASSERT_EQ(store_->registerPlayer(id, std::string("name of ") + id), score::Outcome::Ok);
            ASSERT_EQ(store_->reportScore(board, id, s), score::Outcome::Ok);
        }
    }

    static std::string lines(const std::vector<score::BoardEntry>& entries) {
        std::string out;
        for (const auto& e : entries)
            out += std::to_string(e.rank) + " " + e.name + " " + std::to_string(e.score) + ";";
        return out;
    }

    // Every answer of the board worked out from its scores alone: rank = 1 + the entries above, pages
    // ordered by score, then by id byte by byte.
    void expectRanksAsCounted(const std::string& board) {
        const score::SqlResult r =
            inspect_->run("SELECT player_id, score FROM board_scores WHERE board = " + mark(1), {board});
        ASSERT_TRUE(r.ok) << r.error;
        struct Entry {
            std::string id;
            std::int64_t score;
        };
        std::vector<Entry> entries;
        for (const auto& row : r.rows)
            entries.push_back({row[0], std::stoll(row[1])});
        std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
            return x.score != y.score ? x.score > y.score : x.id < y.id;
        });
        const auto rankOf = [&](std::int64_t s) {
            return 1 +
                   std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.score > s; });
        };
        const auto expected = [&](std::int64_t start, std::int64_t count) {
            std::string out;
            for (std::int64_t i = start; i < std::min<std::int64_t>(start + count, entries.size()); ++i)
                out += std::to_string(rankOf(entries[i].score)) + " name of " + entries[i].id + " " +
                       std::to_string(entries[i].score) + ";";
            return out;
        };
        const auto total = static_cast<std::int64_t>(entries.size());
        for (int count : {1, 2, 3, 4, 7, 100}) {
            std::vector<score::BoardEntry> page;
            ASSERT_EQ(store_->top(board, count, page), score::Outcome::Ok);
            EXPECT_EQ(lines(page), expected(0, count)) << board << " top " << count;
        }
        for (std::int64_t at = 0; at < total; ++at) {
            const Entry& e = entries[at];
            score::BoardRank rank;
            ASSERT_EQ(store_->rank(board, e.id, rank), score::Outcome::Ok) << e.id;
            EXPECT_EQ(rank.rank, rankOf(e.score)) << board << " " << e.id;
            EXPECT_EQ(rank.score, e.score) << board << " " << e.id;
            for (int count : {1, 2, 3, 4, 7, 100}) {
                const std::int64_t start =
                    std::max<std::int64_t>(0, std::min<std::int64_t>(at - count / 2, total - count));
                std::vector<score::BoardEntry> page;
                ASSERT_EQ(store_->around(board, e.id, count, page), score::Outcome::Ok) << e.id;
                EXPECT_EQ(lines(page), expected(start, count)) << board << " around " << e.id << " " << count;
            }
        }
    }

    std::filesystem::path folder_;
    std::unique_ptr<testpg::Cluster> cluster_;
    std::string database_;
    std::unique_ptr<score::ScoreStore> store_;
    std::unique_ptr<score::SqlConnection> inspect_;
};

TEST_P(StoreTest, NamesMayRepeatButIdsMayNot) {
    EXPECT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    EXPECT_EQ(store_->registerPlayer("id2", "bob"), score::Outcome::Ok);
    EXPECT_EQ(store_->registerPlayer("id1", "alice"), score::Outcome::Taken);
    EXPECT_EQ(one("SELECT count(*) FROM players WHERE name = " + mark(1), {"bob"}), "2");
    // The refused registration must not have renamed the first player.
    EXPECT_EQ(one("SELECT name FROM players WHERE id = " + mark(1), {"id1"}), "bob");
}

TEST_P(StoreTest, EveryPostIsARowAndTheLatestIsTheSnapshot) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    EXPECT_EQ(store_->addPost(post("id1", "bob", "100")), score::Outcome::Ok);
    EXPECT_EQ(store_->addPost(post("id1", "bob", "250")), score::Outcome::Ok);
    EXPECT_EQ(store_->addPost(post("nobody", "bob", "999")), score::Outcome::Unknown);
    EXPECT_EQ(one("SELECT count(*) FROM posts WHERE player_id = " + mark(1), {"id1"}), "2");
    // Counting without a filter shows that the refused post for "nobody" left no row under any id.
    EXPECT_EQ(one("SELECT count(*) FROM posts", {}), "2");
    EXPECT_EQ(one("SELECT money_balance FROM snapshots WHERE player_id = " + mark(1), {"id1"}), "250");
    EXPECT_EQ(one("SELECT inventory FROM snapshots WHERE player_id = " + mark(1), {"id1"}), "inventory");
    EXPECT_EQ(one("SELECT count(*) FROM snapshots", {}), "1");
}

TEST_P(StoreTest, TheBoardKeepsTheHighestScore) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    score::BoardRank rank;
    // A registered player without a score on this board is Unknown, just like an id that was never
    // registered.
    EXPECT_EQ(store_->rank("b", "id1", rank), score::Outcome::Unknown);
    // The best value is neither first nor last, so keeping the first (50) or the latest (0) would
    // both fail.
    for (std::int64_t s : {50, 80, 60, 0})
        EXPECT_EQ(store_->reportScore("b", "id1", s), score::Outcome::Ok);
    ASSERT_EQ(store_->rank("b", "id1", rank), score::Outcome::Ok);
    EXPECT_EQ(rank.score, 80);
    EXPECT_EQ(rank.rank, 1);
    EXPECT_EQ(store_->reportScore("other", "id1", 5), score::Outcome::Ok);
    ASSERT_EQ(store_->rank("other", "id1", rank), score::Outcome::Ok);
    EXPECT_EQ(rank.score, 5);
    EXPECT_EQ(store_->reportScore("b", "ghost", 10), score::Outcome::Unknown);
    // One row per player and board: "b" and "other" make two, while the repeated reports and the
    // refused "ghost" add none.
    EXPECT_EQ(one("SELECT count(*) FROM board_scores", {}), "2");
}

TEST_P(StoreTest, EqualScoresShareTheBetterRank) {
    registerAll({{"d", 80}, {"b", 90}, {"a", 100}, {"c", 90}, {"e", 90}, {"f", 10}});
    // A rank is one more than the number of strictly higher scores. Three players at 90 share rank
    // 2, and d at 80 has four above it, so ranks 3 and 4 stay unused and d gets 5.
    const struct {
        const char* id;
        std::int64_t rank;
    } cases[] = {{"a", 1}, {"b", 2}, {"c", 2}, {"e", 2}, {"d", 5}, {"f", 6}};
    for (const auto& c : cases) {
        score::BoardRank rank;
        ASSERT_EQ(store_->rank("b", c.id, rank), score::Outcome::Ok) << c.id;
        EXPECT_EQ(rank.rank, c.rank) << c.id;
    }
    std::vector<score::BoardEntry> top;
    ASSERT_EQ(store_->top("b", 4, top), score::Outcome::Ok);
    EXPECT_EQ(lines(top), "1 name of a 100;2 name of b 90;2 name of c 90;2 name of e 90;");
    ASSERT_EQ(store_->top("b", 100, top), score::Outcome::Ok);
    EXPECT_EQ(top.size(), 6u);
    // A board nobody has scored on is an empty result, not an error. The vector still holds six
    // entries here, so the call must also clear it.
    ASSERT_EQ(store_->top("empty", 10, top), score::Outcome::Ok);
    EXPECT_TRUE(top.empty());
}

TEST_P(StoreTest, AroundCentresOnThePlayerAndStopsAtTheEnds) {
    registerAll(
        {{"p0", 100}, {"p1", 90}, {"p2", 80}, {"p3", 70}, {"p4", 60}, {"p5", 50}, {"p6", 40}, {"p7", 30}});
    // Near an end the page slides instead of shrinking: p0 with 3 gives p0 to p2. An even count
    // puts the extra row before the player, so p4 with 4 gives p2 to p5. A count above the board's
    // size gives the whole board.
    const struct {
        const char* id;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {"p0", 3, "p0", "p2"}, {"p1", 3, "p0", "p2"}, {"p4", 3, "p3", "p5"}, {"p4", 4, "p2", "p5"},
        {"p6", 3, "p5", "p7"}, {"p7", 3, "p5", "p7"}, {"p7", 1, "p7", "p7"}, {"p3", 20, "p0", "p7"},
    };
    for (const auto& c : cases) {
        std::vector<score::BoardEntry> page;
        ASSERT_EQ(store_->around("b", c.id, c.count, page), score::Outcome::Ok) << c.id;
        // This must stop the test on a wrong size, because front() and back() are undefined on an
        // empty page.
        ASSERT_EQ(page.size(), std::min<std::size_t>(c.count, 8)) << c.id << " " << c.count;
        EXPECT_EQ(page.front().name, std::string("name of ") + c.first) << c.id << " " << c.count;
        EXPECT_EQ(page.back().name, std::string("name of ") + c.last) << c.id << " " << c.count;
    }
    std::vector<score::BoardEntry> page;
    EXPECT_EQ(store_->around("b", "nobody", 3, page), score::Outcome::Unknown);
}

TEST_P(StoreTest, AroundAmongTiesFindsThePlayersOwnPlace) {
    registerAll({{"a", 5}, {"b", 5}, {"c", 5}, {"d", 5}, {"e", 5}});
    std::vector<score::BoardEntry> page;
    // All five share rank 1, so a page placed by rank alone could start at a different player. The
    // player's own row must be found, while its rank stays 1.
    ASSERT_EQ(store_->around("b", "e", 1, page), score::Outcome::Ok);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].name, "name of e");
    EXPECT_EQ(page[0].rank, 1);
}

// Writers racing on one player and on the board's shared upper counts must still leave the highest
// score, the newest posts and counts that agree with the scores.
TEST_P(StoreTest, ConcurrentWritersLoseNothing) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    for (int t = 0; t < 8; ++t)
        ASSERT_EQ(store_->registerPlayer("racer" + std::to_string(t), "name of racer" + std::to_string(t)),
                  score::Outcome::Ok);
    std::string error;
    std::vector<std::unique_ptr<score::ScoreStore>> stores;
    for (int i = 0; i < 4; ++i) {
        stores.push_back(score::openStore(database_, error)); // as several server processes would
        ASSERT_NE(stores.back(), nullptr) << error;
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            score::ScoreStore& s = *stores[t % stores.size()];
            const std::string racer = "racer" + std::to_string(t);
            for (int i = 0; i < 25; ++i) {
                if (s.reportScore("b", "id1", t * 100 + i) != score::Outcome::Ok) ++failures;
                if (s.reportScore("c", racer, (i * 7919 + t * 31) % 1000 - 300) != score::Outcome::Ok)
                    ++failures;
                if (s.addPost(post("id1", "bob", std::to_string(t))) != score::Outcome::Ok) ++failures;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0) << stores[0]->problem();
    score::BoardRank rank;
    ASSERT_EQ(store_->rank("b", "id1", rank), score::Outcome::Ok);
    EXPECT_EQ(rank.score, 724);
    EXPECT_EQ(one("SELECT count(*) FROM posts", {}), std::to_string(score::POSTS_KEPT));
    EXPECT_EQ(one("SELECT money_balance FROM posts ORDER BY seq DESC LIMIT 1", {}),
              one("SELECT money_balance FROM snapshots", {}));
    expectRanksAsCounted("c");
}

TEST_P(StoreTest, APostUnderAnotherPlayersIdChangesNothing) {
    ASSERT_EQ(store_->registerPlayer("victim", "bob"), score::Outcome::Ok);
    ASSERT_EQ(store_->registerPlayer("mallory1", "mallory"), score::Outcome::Ok);
    ASSERT_EQ(store_->addPost(post("victim", "bob", "100")), score::Outcome::Ok);
    // Names that differ only in case, in a trailing blank, or in characters the hash turns into "?"
    // (the last b of "b\xC3\xB6\x62" is written as an escape so the one before it ends).
    for (const char* name : {"mallory", "Bob", "bob ", "b\xC3\xB6\x62", ""})
        EXPECT_EQ(store_->addPost(post("victim", name, "999999")), score::Outcome::WrongName) << name;
    EXPECT_EQ(one("SELECT count(*) FROM posts", {}), "1");
    EXPECT_EQ(one("SELECT name FROM snapshots WHERE player_id = " + mark(1), {"victim"}), "bob");
    EXPECT_EQ(one("SELECT money_balance FROM snapshots WHERE player_id = " + mark(1), {"victim"}), "100");
    EXPECT_EQ(one("SELECT count(*) FROM snapshots", {}), "1");
    EXPECT_EQ(store_->addPost(post("victim", "bob", "120")), score::Outcome::Ok);
    EXPECT_EQ(one("SELECT money_balance FROM snapshots WHERE player_id = " + mark(1), {"victim"}), "120");
}

TEST_P(StoreTest, APlayerKeepsOnlyTheNewestPosts) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    ASSERT_EQ(store_->registerPlayer("id2", "eve"), score::Outcome::Ok);
    ASSERT_EQ(store_->addPost(post("id2", "eve", "7")), score::Outcome::Ok);
    const int sent = score::POSTS_KEPT * 3 + 1;
    for (int i = 0; i < sent; ++i)
        ASSERT_EQ(store_->addPost(post("id1", "bob", std::to_string(i))), score::Outcome::Ok);
    EXPECT_EQ(one("SELECT count(*) FROM posts WHERE player_id = " + mark(1), {"id1"}),
              std::to_string(score::POSTS_KEPT));
    EXPECT_EQ(
        one("SELECT min(CAST(money_balance AS INTEGER)) FROM posts WHERE player_id = " + mark(1), {"id1"}),
        std::to_string(sent - score::POSTS_KEPT));
    EXPECT_EQ(one("SELECT money_balance FROM snapshots WHERE player_id = " + mark(1), {"id1"}),
              std::to_string(sent - 1));
    // Another player's posts are not pruned by bob's.
    EXPECT_EQ(one("SELECT count(*) FROM posts WHERE player_id = " + mark(1), {"id2"}), "1");
}

// Ranks, tops and pages around every player against the same answers worked out from the scores alone:
// ties, negative scores, both ends of the 64-bit range, scores on the count tree's bucket edges, ids that
// a locale would order differently from their bytes; then after raises, and after the counts are rebuilt.
TEST_P(StoreTest, RanksAndPagesMatchTheScoresOnTheirOwn) {
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::pair<std::string, std::int64_t>> scores = {
        {"a", 100},
        {"B", 100},
        {"_c", 100},
        {"-d", 100},
        {"Z9", 100},
        {"e", 15},
        {"f", 16},
        {"g", 17},
        {"h", -1},
        {"i", -16},
        {"j", -17},
        {"k", 0},
        {"l", 0},
        {"m", 255},
        {"n", 256},
        {"o", MAX},
        {"p", MIN},
        {"q", MAX},
        {"r", MIN},
        {"s", 4096},
        {"t", 4095},
        {"u", -4096},
        {"v", 1},
        {"w", 100},
        {"x", 99},
        {"y", 101},
        {"z", 0},
        // Ids sharing prefixes of every length, some a prefix of another, all at one score.
        {"ab", 100},
        {"abc", 100},
        {"abc1", 100},
        {"abc2", 100},
        {"abd", 100},
        {"aB", 100},
        {"abc10", 100}};
    for (const auto& [id, s] : scores) {
        ASSERT_EQ(store_->registerPlayer(id, "name of " + id), score::Outcome::Ok);
        ASSERT_EQ(store_->reportScore("b", id, s), score::Outcome::Ok);
        ASSERT_EQ(store_->reportScore("b", id, s > MIN + 5 ? s - 5 : s), score::Outcome::Ok); // lower: kept
    }
    ASSERT_EQ(store_->reportScore("other", "a", 3), score::Outcome::Ok); // another board stays apart
    expectRanksAsCounted("b");
    for (const auto& [id, s] : std::vector<std::pair<std::string, std::int64_t>>{{"p", -16},
                                                                                 {"k", 100},
                                                                                 {"e", 4096},
                                                                                 {"h", MAX},
                                                                                 {"z", 1},
                                                                                 {"x", 255},
                                                                                 {"abc", 101},
                                                                                 {"ab", 255}})
        ASSERT_EQ(store_->reportScore("b", id, s), score::Outcome::Ok);
    expectRanksAsCounted("b");
    // A database whose boards have scores but no counts (made before them, or loaded in bulk).
    ASSERT_TRUE(inspect_->run("DELETE FROM board_counts", {}).ok);
    ASSERT_TRUE(inspect_->run("DELETE FROM board_tie_counts", {}).ok);
    store_.reset();
    std::string error;
    store_ = score::openStore(database_, error);
    ASSERT_NE(store_, nullptr) << error;
    expectRanksAsCounted("b");
    expectRanksAsCounted("other");
}

TEST(ScoreStoreOpen, RefusesWhatIsNotADatabase) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("varok-store-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::FILE* f = std::fopen((folder / "text.db").c_str(), "w");
        std::fputs("not a database at all, just text......", f);
        std::fclose(f);
    }
    // No server is needed: the "missing" and "nosocket" folders are never created, so SQLite
    // cannot make its file and the PostgreSQL client finds no socket. Each error is matched by a
    // fragment, leaving the rest of the wording free.
    const struct {
        std::string database;
        std::string error;
    } cases[] = {
        {"sqlite:", "needs a file name"},
        {"sqlite:" + (folder / "missing" / "x.db").string(), "cannot open"},
        {"sqlite:" + (folder / "text.db").string(), "not a database"},
        {"mysql://localhost/x", "neither sqlite:FILE nor"},
        {"postgresql://nobody@/x?host=" + (folder / "nosocket").string(), "cannot connect to PostgreSQL"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(score::openStore(c.database, error), nullptr) << c.database;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.database << ": " << error;
    }
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend>& param) {
                             return param.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
