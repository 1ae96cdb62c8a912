// tests/server/server_test.cpp — varok-score-server as a process on 127.0.0.1, sent the requests the
// game builds: registration, score posts, the boards, the refusals and their log lines.
#include "server/protocol.h"
#include "tests/server/game_requests.h"
#include "tests/server/postgres_cluster.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs the real server program against temporary databases and talks to it over HTTP, and once
// over HTTPS. The fixture gives each test its own folder; start() launches a server on a free port
// with its database there, client() connects to that port, and post() sends a query and a body.
// The tests then compare statuses, replies, exit codes and log text. Where the log is counted the
// server is stopped first, so that it is complete. The secret is a recognisable text so that the
// logs can be searched for it.
constexpr const char* SECRET = "e2e-secret-not-for-logs";

class ServerTest : public testserver::ServerFixture {
protected:
    ServerTest() : ServerFixture("varok-server-", SECRET) {}

    // A POST as the game sends it: the query on the address, the hash (or nothing) as the form body.
    // The game's query is escaped already: the client must send it as it is ("+" stays "+").
    static httplib::Client client(int port) {
        httplib::Client c("127.0.0.1", port);
        c.set_url_encode(false);
        return c;
    }

    // Callers pass the query as gamereq builds it; the bytes a request line cannot hold are
    // escaped here, once.
    static httplib::Result post(httplib::Client& client, const std::string& file, const std::string& query,
                                const std::string& body) {
        return client.Post(("/db/" + file + "?" + gamereq::onTheWire(query)).c_str(), body,
                           "application/x-www-form-urlencoded");
    }
};

// One request and the answer expected for it. An empty reply is compared too: it means that the
// body must be empty.
struct Exchange {
    std::string file;
    std::string query;
    std::string body;
    int status;
    std::string reply; // "*" for any
};

TEST_F(ServerTest, TheGamesRequestsFromRegistrationToTheBoards) {
    auto server = start();
    httplib::Client client = ServerTest::client(server->port());

    const std::string names[] = {"bob smith", "J\xC3\xBCrgen"};
    std::string ids[2];
    for (int i = 0; i < 2; ++i) {
        const auto r = post(client, "register.php", gamereq::registerQuery(names[i], SECRET),
                            gamereq::registerHash(names[i], SECRET));
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        ASSERT_EQ(r->status, 200) << server->errors();
        ids[i] = r->body;
        EXPECT_TRUE(score::isValidId(ids[i])) << ids[i];
    }
    EXPECT_NE(ids[0], ids[1]);
    const auto again = post(client, "register.php", gamereq::registerQuery(names[0], SECRET),
                            gamereq::registerHash(names[0], SECRET));
    ASSERT_TRUE(again);
    EXPECT_NE(again->body, ids[0]); // the same name again is a new player

    const std::string w = "world_ranking", x = "experience_ranking";
    const std::string bobScore = gamereq::scoreHash(names[0], SECRET);
    const Exchange exchanges[] = {
        {"addscore.php", gamereq::scoreQuery(names[0], ids[0], SECRET), bobScore, 200, "ok"},
        {"addscore.php", gamereq::scoreQuery(names[1], ids[1], SECRET), gamereq::scoreHash(names[1], SECRET),
         200, "ok"},
        {"addscore.php", gamereq::scoreQuery(names[0], "NotRegistered1", SECRET), bobScore, 404, ""},
        // A valid hash for one's own name does not make another player's id one's own.
        {"addscore.php", gamereq::scoreQuery(names[1], ids[0], SECRET), gamereq::scoreHash(names[1], SECRET),
         403, ""},
        {"addscore.php", gamereq::scoreQuery(names[0], ids[0], "guessed"), "", 403, ""},
        {"board_rank.php", "board=" + w + "&id=" + ids[0], "", 200, ""},
        {"board_report.php", gamereq::reportQuery(w, ids[0], 1500, SECRET), "", 200, "ok"},
        {"board_report.php", gamereq::reportQuery(w, ids[0], 900, SECRET), "", 200, "ok"},
        {"board_report.php", gamereq::reportQuery(w, ids[1], 2000, SECRET), "", 200, "ok"},
        {"board_report.php", gamereq::reportQuery(x, ids[0], 2000, SECRET), "", 200, "ok"},
        {"board_report.php", gamereq::reportQuery(w, ids[0], 5000, "guessed"), "", 403, ""},
        {"board_report.php", gamereq::reportQuery("coins", ids[0], 5, SECRET), "", 404, ""},
        {"board_report.php", gamereq::reportQuery(w, "NotRegistered1", 5, SECRET), "", 404, ""},
        {"board_report.php", "board=" + w + "&id=" + ids[0] + "&score=lots&hash=" + std::string(64, 'a'), "",
         400, ""},
        {"board_rank.php", "board=" + w + "&id=" + ids[0], "", 200, "2\t1500\n"},
        {"board_rank.php", "board=" + w + "&id=" + ids[1], "", 200, "1\t2000\n"},
        {"board_rank.php", "board=" + x + "&id=" + ids[0], "", 200, "1\t2000\n"},
        {"board_rank.php", "board=coins&id=" + ids[0], "", 404, ""},
        {"board_top.php", "board=" + w + "&count=10", "", 200,
         "1\tJ\xC3\xBCrgen\t2000\n2\tbob smith\t1500\n"},
        {"board_top.php", "board=" + w + "&count=1&around=" + ids[0], "", 200, "2\tbob smith\t1500\n"},
        {"board_top.php", "board=" + w + "&count=1000", "", 400, ""},
        {"display.php", "", "", 404, ""},
    };
    int refusals = 0;
    for (const Exchange& e : exchanges) {
        const auto r = post(client, e.file, e.query, e.body);
        ASSERT_TRUE(r) << e.file;
        EXPECT_EQ(r->status, e.status) << e.file << "?" << e.query;
        if (e.reply != "*") {
            EXPECT_EQ(r->body, e.reply) << e.file << "?" << e.query;
        }
        refusals += e.status >= 400 ? 1 : 0;
    }
    // The reads also answer GET; the rest does not.
    const auto get = client.Get(("/db/board_rank.php?board=" + w + "&id=" + ids[1]).c_str());
    ASSERT_TRUE(get);
    EXPECT_EQ(get->body, "1\t2000\n");
    const auto getRegister =
        client.Get(("/db/register.php?" + gamereq::registerQuery("eve", SECRET)).c_str());
    ASSERT_TRUE(getRegister);
    EXPECT_EQ(getRegister->status, 405);
    ++refusals;

    EXPECT_EQ(server->stop(), 0);
    const std::string log = server->errors();
    int lines = 0;
    for (std::size_t at = 0; (at = log.find("score-server: refused ", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, refusals) << log;
    EXPECT_NE(log.find("refused POST /db/addscore.php: 403 bad hash"), std::string::npos) << log;
    EXPECT_NE(log.find("refused POST /db/addscore.php: 403 name is not the id's registered name"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("refused POST /db/board_report.php: 404 unknown board"), std::string::npos) << log;
    EXPECT_EQ(log.find(SECRET), std::string::npos);
    EXPECT_EQ(log.find(bobScore), std::string::npos);
    EXPECT_EQ(log.find(gamereq::reportHash(w, ids[0], 5000, "guessed")), std::string::npos);
}

TEST_F(ServerTest, OversizedRequestsAreRefusedAndLogged) {
    auto server = start();
    httplib::Client client = ServerTest::client(server->port());
    // The correct hash goes with the long query, so its 413 is due to the size alone. The query of
    // the long body is valid in the same way.
    const std::string hash = gamereq::registerHash("bob", SECRET);
    const auto bigBody =
        post(client, "register.php", gamereq::registerQuery("bob", SECRET), std::string(4096, 'h'));
    ASSERT_TRUE(bigBody);
    EXPECT_EQ(bigBody->status, 413);
    // The padding alone has the length of the limit, so the whole query is over it.
    const auto bigQuery = post(
        client, "register.php",
        gamereq::registerQuery("bob", SECRET) + "&pad=" + std::string(score::MAX_QUERY_BYTES, 'p'), hash);
    ASSERT_TRUE(bigQuery);
    EXPECT_EQ(bigQuery->status, 413);
    // An ordinary request on the same client shows that the server still answers after the two
    // refusals.
    const auto fine = post(client, "register.php", gamereq::registerQuery("bob", SECRET), hash);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->status, 200);
    EXPECT_EQ(server->stop(), 0);
    EXPECT_NE(server->errors().find("refused POST /db/register.php: 413"), std::string::npos)
        << server->errors();
}

TEST_F(ServerTest, PlayersOutliveARestart) {
    // Declared outside the block because the id is all that is carried from the first server to
    // the second.
    std::string id;
    {
        // The block's end stops this server and waits for it, so the second one opens the same
        // file only after the first has gone.
        auto server = start();
        httplib::Client client = ServerTest::client(server->port());
        const auto r = post(client, "register.php", gamereq::registerQuery("bob", SECRET), "");
        ASSERT_TRUE(r);
        id = r->body;
        // Only checks that an answer came; the rank read after the restart proves that the 77 was
        // stored.
        ASSERT_TRUE(
            post(client, "board_report.php", gamereq::reportQuery("world_ranking", id, 77, SECRET), ""));
    }
    auto server = start();
    httplib::Client client = ServerTest::client(server->port());
    const auto r = post(client, "addscore.php", gamereq::scoreQuery("bob", id, SECRET), "");
    ASSERT_TRUE(r);
    // An unknown id would get a 404, so the 200 shows that the new process knows the player.
    EXPECT_EQ(r->status, 200);
    const auto rank = post(client, "board_rank.php", "board=world_ranking&id=" + id, "");
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->body, "1\t77\n");
}

// The given list takes the place of the built-in one instead of adding to it: points_b accepts a
// report, and world_ranking, known by default, is answered with 404.
TEST_F(ServerTest, ConfiguredBoardsReplaceTheDefaults) {
    auto server = start({"--boards", "points_a,points_b"});
    httplib::Client client = ServerTest::client(server->port());
    const auto r = post(client, "register.php", gamereq::registerQuery("bob", SECRET), "");
    ASSERT_TRUE(r);
    const auto a = post(client, "board_report.php", gamereq::reportQuery("points_b", r->body, 3, SECRET), "");
    const auto w =
        post(client, "board_report.php", gamereq::reportQuery("world_ranking", r->body, 3, SECRET), "");
    // Both results are checked before either is read, because a request that failed has no
    // response to look at.
    ASSERT_TRUE(a && w);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(w->status, 404);
}

TEST_F(ServerTest, ServesHttpsWithTheGivenCertificate) {
    std::string cert, key;
    if (!makeCertificate(cert, key)) GTEST_SKIP() << "the openssl program could not make a test certificate";
    auto server = start({"--tls-cert", cert, "--tls-key", key});
    httplib::SSLClient client("127.0.0.1", server->port());
    client.set_url_encode(false);
    client.enable_server_certificate_verification(false);
    const auto r =
        client.Post(("/db/register.php?" + gamereq::onTheWire(gamereq::registerQuery("bob", SECRET))).c_str(),
                    gamereq::registerHash("bob", SECRET), "application/x-www-form-urlencoded");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(score::isValidId(r->body));
}

// Two servers behind one address share one database: what one stored, the other answers.
TEST_F(ServerTest, TwoServersShareOneDatabase) {
    // Declared outside the loop so that the cluster outlives the servers that use it; those stop
    // at the end of each round.
    std::unique_ptr<testpg::Cluster> cluster;
    std::vector<std::string> databases{"sqlite:" + (folder_ / "shared.db").string()};
    cluster = std::make_unique<testpg::Cluster>();
    // There are three outcomes. A working cluster adds a second database to the list. Programs
    // that are installed but fail, or VAROK_REQUIRE_POSTGRES being set, make the test fail.
    // Otherwise PostgreSQL is simply absent, and the test is marked as skipped at the end.
    if (cluster->running() && cluster->createDatabase("shared")) {
        databases.push_back(cluster->url("shared"));
    } else if (!cluster->binDir().empty() || std::getenv("VAROK_REQUIRE_POSTGRES") != nullptr) {
        ADD_FAILURE() << "PostgreSQL: " << cluster->problem();
    }
    for (const std::string& database : databases) {
        // Ten characters are enough to tell the rounds apart: "postgresql" is exactly ten, and the
        // other begins with "sqlite:".
        SCOPED_TRACE(database.substr(0, 10));
        // The constructor returns once the server listens or has ended, so the second server
        // starts on a database that the first has already opened.
        testserver::ServerProcess a({"--listen", "127.0.0.1:0", "--database", database}, SECRET);
        testserver::ServerProcess b({"--listen", "127.0.0.1:0", "--database", database}, SECRET);
        ASSERT_GT(a.port(), 0) << a.errors();
        ASSERT_GT(b.port(), 0) << b.errors();
        httplib::Client ca = client(a.port()), cb = client(b.port());
        // The player registers at the first server, posts and reports at the second, and the rank
        // is read from the first again. Each step works only if the servers see each other's
        // writes.
        const auto id = post(ca, "register.php", gamereq::registerQuery("bob", SECRET), "");
        ASSERT_TRUE(id);
        ASSERT_EQ(id->status, 200);
        const auto posted = post(cb, "addscore.php", gamereq::scoreQuery("bob", id->body, SECRET), "");
        const auto reported =
            post(cb, "board_report.php", gamereq::reportQuery("world_ranking", id->body, 9, SECRET), "");
        ASSERT_TRUE(posted && reported);
        EXPECT_EQ(posted->status, 200) << b.errors();
        EXPECT_EQ(reported->status, 200) << b.errors();
        const auto rank = post(ca, "board_rank.php", "board=world_ranking&id=" + id->body, "");
        ASSERT_TRUE(rank);
        EXPECT_EQ(rank->body, "1\t9\n");
    }
    // Comes after the loop so that the SQLite round has run by then; a list of one means that no
    // PostgreSQL database was added.
    if (databases.size() == 1) GTEST_SKIP() << "PostgreSQL not tested: " << cluster->problem();
}

// Each row is a start that must fail, with its exit status and a part of its message. An empty
// secret makes ServerProcess remove the variable from the child's environment. The folder "no"
// does not exist, so the database file in it cannot be opened.
TEST_F(ServerTest, StartRefusalsSayWhy) {
    const std::string db = "sqlite:" + (folder_ / "s.db").string();
    const struct {
        std::vector<std::string> args;
        std::string secret;
        int status;
        std::string line;
    } cases[] = {
        {{"--listen", "127.0.0.1:0", "--database", db}, "", 2, "VAROK_SCORE_SECRET is not set"},
        {{"--listen", "127.0.0.1", "--database", db}, SECRET, 2, "--listen wants HOST:PORT"},
        {{"--database", db}, SECRET, 2, "--listen and --database are required"},
        {{"--listen", "127.0.0.1:0", "--database", "sqlite:" + (folder_ / "no" / "s.db").string()},
         SECRET,
         1,
         "cannot open"},
        {{"--listen", "127.0.0.1:0", "--database", db, "--tls-cert", "c.pem"}, SECRET, 1, "go together"},
        {{"--listen", "127.0.0.1:0", "--database", db, "--boards", "a b"}, SECRET, 2, "is not a board id"},
        {{"--listen", "127.0.0.1:0", "--database", db, "--verbose", "1"},
         SECRET,
         2,
         "unknown flag --verbose"},
    };
    for (const auto& c : cases) {
        testserver::ServerProcess server(c.args, c.secret);
        // The server ended without its "listening on" line, so the port stayed 0.
        EXPECT_EQ(server.port(), 0);
        // wait() and not stop(), because the status must be the server's own and not the result of
        // a signal.
        EXPECT_EQ(server.wait(), c.status) << c.line;
        EXPECT_NE(server.errors().find(c.line), std::string::npos) << server.errors();
        // Holds for each row, so a message about a wrong flag may not print the secret along with
        // it.
        EXPECT_EQ(server.errors().find(SECRET), std::string::npos);
    }
}

} // namespace
