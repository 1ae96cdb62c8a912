// tests/server/store_test.cpp — the score store on SQLite, and on a throwaway PostgreSQL cluster when the
// PostgreSQL programs are installed: players, posts, the board's highest score, ranks, pages.
#include "server/sql_connection.h"
#include "server/store.h"
#include "tests/server/postgres_cluster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

enum class Backend { Sqlite, Postgres };

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string error;
        if (GetParam() == Backend::Sqlite) {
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
            ASSERT_TRUE(cluster_->running()) << cluster_->problem();
            ASSERT_TRUE(cluster_->createDatabase("scores"));
            database_ = cluster_->url("scores");
        }
        store_ = score::openStore(database_, error);
        ASSERT_NE(store_, nullptr) << error;
        if (GetParam() == Backend::Postgres) inspect_ = score::openPostgres(database_, error);
        ASSERT_NE(inspect_, nullptr) << error;
    }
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
    std::string mark(int n) const { return (GetParam() == Backend::Sqlite ? "?" : "$") + std::to_string(n); }

    static score::ScorePost post(const std::string& id, const std::string& name, const std::string& money) {
        score::ScorePost p;
        p.id = id;
        p.name = name;
        for (std::size_t i = 0; i < p.fields.size(); ++i)
            p.fields[i] = score::SNAPSHOT_FIELDS[i];
        p.fields[1] = money;
        return p;
    }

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
    EXPECT_EQ(one("SELECT name FROM players WHERE id = " + mark(1), {"id1"}), "bob");
}

TEST_P(StoreTest, EveryPostIsARowAndTheLatestIsTheSnapshot) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    EXPECT_EQ(store_->addPost(post("id1", "bob", "100")), score::Outcome::Ok);
    EXPECT_EQ(store_->addPost(post("id1", "bob", "250")), score::Outcome::Ok);
    EXPECT_EQ(store_->addPost(post("nobody", "bob", "999")), score::Outcome::Unknown);
    EXPECT_EQ(one("SELECT count(*) FROM posts WHERE player_id = " + mark(1), {"id1"}), "2");
    EXPECT_EQ(one("SELECT count(*) FROM posts", {}), "2");
    EXPECT_EQ(one("SELECT money_balance FROM snapshots WHERE player_id = " + mark(1), {"id1"}), "250");
    EXPECT_EQ(one("SELECT inventory FROM snapshots WHERE player_id = " + mark(1), {"id1"}), "inventory");
    EXPECT_EQ(one("SELECT count(*) FROM snapshots", {}), "1");
}

TEST_P(StoreTest, TheBoardKeepsTheHighestScore) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
    score::BoardRank rank;
    EXPECT_EQ(store_->rank("b", "id1", rank), score::Outcome::Unknown);
    for (std::int64_t s : {50, 80, 60, 0})
        EXPECT_EQ(store_->reportScore("b", "id1", s), score::Outcome::Ok);
    ASSERT_EQ(store_->rank("b", "id1", rank), score::Outcome::Ok);
    EXPECT_EQ(rank.score, 80);
    EXPECT_EQ(rank.rank, 1);
    EXPECT_EQ(store_->reportScore("other", "id1", 5), score::Outcome::Ok);
    ASSERT_EQ(store_->rank("other", "id1", rank), score::Outcome::Ok);
    EXPECT_EQ(rank.score, 5);
    EXPECT_EQ(store_->reportScore("b", "ghost", 10), score::Outcome::Unknown);
    EXPECT_EQ(one("SELECT count(*) FROM board_scores", {}), "2");
}

TEST_P(StoreTest, EqualScoresShareTheBetterRank) {
    registerAll({{"d", 80}, {"b", 90}, {"a", 100}, {"c", 90}, {"e", 90}, {"f", 10}});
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
    ASSERT_EQ(store_->top("empty", 10, top), score::Outcome::Ok);
    EXPECT_TRUE(top.empty());
}

TEST_P(StoreTest, AroundCentresOnThePlayerAndStopsAtTheEnds) {
    registerAll(
        {{"p0", 100}, {"p1", 90}, {"p2", 80}, {"p3", 70}, {"p4", 60}, {"p5", 50}, {"p6", 40}, {"p7", 30}});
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
    ASSERT_EQ(store_->around("b", "e", 1, page), score::Outcome::Ok);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].name, "name of e");
    EXPECT_EQ(page[0].rank, 1);
}

// Reports racing on one player must still leave the highest score, and every post a row.
TEST_P(StoreTest, ConcurrentWritersLoseNothing) {
    ASSERT_EQ(store_->registerPlayer("id1", "bob"), score::Outcome::Ok);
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
            for (int i = 0; i < 25; ++i) {
                if (s.reportScore("b", "id1", t * 100 + i) != score::Outcome::Ok) ++failures;
                if (s.addPost(post("id1", "bob", std::to_string(t))) != score::Outcome::Ok) ++failures;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0) << stores[0]->problem();
    score::BoardRank rank;
    ASSERT_EQ(store_->rank("b", "id1", rank), score::Outcome::Ok);
    EXPECT_EQ(rank.score, 724);
    EXPECT_EQ(one("SELECT count(*) FROM posts", {}), "200");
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
