/*
 * Drives the score server client against a loopback server and checks both the requests it sends
 * and how it reads the replies. A small fixture owns the service and the player's id and name,
 * which the service fetches through callbacks. Replies reach the test only while it polls, so each
 * request is followed by a polling loop that waits for a flag set in the completion callback. The
 * last test skips the network and feeds reply texts straight to the parsers.
 */
#include "engine/services/score_server_leaderboards.h"

#include "engine/net/sha256.h"
#include "engine/services/leaderboard_replies.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

// The config callbacks capture `this`, so a Boards has to stay at the address where it was
// constructed. They read the members at call time, which lets a test change the id after the
// service exists.
struct Boards {
    explicit Boards(std::string base, std::string id = "id-5", std::string name = "Max") {
        ScoreServerLeaderboards::Config c;
        c.baseUrl = std::move(base);
        c.secret = "s3";
        c.playerId = [this] { return playerId; };
        c.playerName = [this] { return playerName; };
        // Kept small so that signing in without an id gives up after a few polls.
        c.signInPolls = 3;
        playerId = std::move(id);
        playerName = std::move(name);
        service = std::make_unique<ScoreServerLeaderboards>(std::move(c));
    }
    /// Polls until `done` (the replies come from the worker threads).
    bool pollUntil(const bool& done) {
        // The deadline turns a reply that never comes into a failed assertion instead of a hang.
        // `done` is taken by reference so the loop sees the callback's change.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < giveUp) {
            service->poll();
            std::this_thread::yield();
        }
        return done;
    }
    // Declared before the service, so they are destroyed after it and the callbacks can still read
    // them while it shuts down.
    std::string playerId, playerName;
    std::unique_ptr<ScoreServerLeaderboards> service;
};

} // namespace

TEST(ScoreServerLeaderboards, ReportsWithTheHashOfIdBoardScoreAndSecret) {
    LoopbackServer server;
    server.reply("/db/board_report.php", 200, "ok");
    // The ampersand would split the query if it were sent unescaped.
    Boards b(server.baseUrl(), "id&5");
    bool done = false, ok = false;
    b.service->reportScore(-42, "world ranking", [&](bool success) { done = true, ok = success; });
    ASSERT_TRUE(b.pollUntil(done));
    EXPECT_TRUE(ok);
    // The hash covers the raw values joined without separators, here "id&5world ranking-42s3",
    // while the query carries the escaped forms "id%265" and "world+ranking".
    const std::string hash = sha256Hex(std::string("id&5") + "world ranking" + "-42" + "s3");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target,
              "/db/board_report.php?board=world+ranking&id=id%265&score=-42&hash=" + hash);
    EXPECT_EQ(server.requests()[0].body, hash);
}

TEST(ScoreServerLeaderboards, ReadsTheRankAndTheRowsAroundThePlayerWithTheirRowMarked) {
    LoopbackServer server;
    server.reply("/db/board_rank.php", 200, "12\t5100\n");
    // Two rows share the player's name and none carries an id, so the name alone cannot settle
    // which row is theirs. With three rows the middle is index 1, which picks the one ranked 12
    // over the one ranked 13.
    server.reply("/db/board_top.php", 200, "11\tAnna\t5200\n12\tMax\t5100\n13\tMax\t4000\n");
    Boards b(server.baseUrl());
    bool scoreDone = false, rowsDone = false;
    std::optional<LeaderboardScore> score;
    std::vector<LeaderboardEntry> rows;
    b.service->loadLocalScore("xb",
                              [&](bool, std::optional<LeaderboardScore> s) { scoreDone = true, score = s; });
    b.service->loadRows("xb", 3, true,
                        [&](bool, std::vector<LeaderboardEntry> r) { rowsDone = true, rows = r; });
    ASSERT_TRUE(b.pollUntil(scoreDone));
    ASSERT_TRUE(b.pollUntil(rowsDone));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->rank, 12);
    EXPECT_EQ(score->formatted, "5100");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].localUser);
    EXPECT_TRUE(rows[1].localUser); // the player's name nearest the middle
    EXPECT_FALSE(rows[2].localUser);
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 2u);
    // Both requests are under way at once and may arrive in either order, so the checks pick each
    // one by its path.
    const bool rankFirst = got[0].target.starts_with("/db/board_rank.php");
    EXPECT_EQ(got[rankFirst ? 0 : 1].target, "/db/board_rank.php?board=xb&id=id-5");
    EXPECT_EQ(got[rankFirst ? 1 : 0].target, "/db/board_top.php?board=xb&count=3&around=id-5");
}

TEST(ScoreServerLeaderboards, SignedInOnceAnIdIsStoredAndOfflineWhenTheServerIsAway) {
    // An unreachable server and an empty id: signing in depends on the id alone, while loading
    // rows needs the server.
    Boards b(LoopbackServer::deadBaseUrl(), "");
    bool done = false, ok = true;
    b.service->authenticate([&](bool success) { done = true, ok = success; });
    ASSERT_TRUE(b.pollUntil(done));
    EXPECT_FALSE(ok) << "no id after the polls it may wait";
    done = false;
    b.service->authenticate([&](bool success) { done = true, ok = success; });
    // Set after the request but before the first poll, so the id has to be read again while
    // waiting.
    b.playerId = "id-9"; // the registration answered meanwhile
    ASSERT_TRUE(b.pollUntil(done));
    EXPECT_TRUE(ok);
    bool rowsDone = false, rowsOk = true;
    b.service->loadRows("wb", 10, true, [&](bool success, std::vector<LeaderboardEntry>) {
        rowsDone = true, rowsOk = success;
    });
    ASSERT_TRUE(b.pollUntil(rowsDone));
    EXPECT_FALSE(rowsOk);
}

TEST(LeaderboardReplies, ReadOnlyWhatTheProtocolPromises) {
    using namespace leaderboard_replies;
    // A rank of 0 stands for a refused reply. The refused ones are empty, have a rank below 1,
    // lack a numeric score, carry an extra field, or hold a rank too large for an int.
    const struct {
        std::string reply;
        int rank;
    } ranks[] = {{"3\t120\n", 3}, {"3\t120", 3}, {"", 0},        {"0\t5\n", 0},        {"-1\t5", 0},
                 {"3\t\n", 0},    {"x\t5", 0},   {"3\t5\t6", 0}, {"99999999999\t1", 0}};
    for (const auto& c : ranks) {
        const auto r = rank(c.reply);
        EXPECT_EQ(r ? r->rank : 0, c.rank) << c.reply;
    }
    // Three of the six lines survive: the second has no tabs, the fourth has rank 0 and the last
    // has no numeric score. An empty name is allowed.
    const auto list = rows("1\tAnna\t900\nbroken line\n2\tBo\tb\t800\n0\tZero\t1\n3\t\t700\n4\tX\tnot\n", 10);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Anna");
    EXPECT_EQ(list[1].name, "Bo\tb"); // a tab inside a name stays in the name
    EXPECT_EQ(list[1].score, 800);
    EXPECT_EQ(list[2].name, "");
    // The overlong broken line does not use up the limit of 1; the first good row does, and the
    // second is left out.
    EXPECT_EQ(rows(std::string(200, 'x') + "\n1\ta\t1\n2\tb\t2\n", 1).size(), 1u);
    // A name of 100 characters is cut to 64 instead of costing the row.
    EXPECT_EQ(rows("1\t" + std::string(100, 'n') + "\t5\n")[0].name.size(), 64u);
}
