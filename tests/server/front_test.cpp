// tests/server/front_test.cpp — varok-score-server as a process against hostile clients on raw sockets:
// oversized headers, clients that trickle or never finish, pipelined requests, a burst of connections,
// floods of writes and of refused requests, and a stop while all of that is open. The server's time
// limits are set small here, so every wait below is short and bounded.
#include "server/protocol.h"
#include "tests/server/game_requests.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
// The fixture starts the server with this secret and the request builders hash with it; if the two
// differed, honest registrations would fail their hash check.
constexpr const char* SECRET = "front-secret";

// A connected socket to 127.0.0.1:port, closed with the object.
class Socket {
public:
    // A failed connect is not reported here; it shows when send() returns false. With blocking
    // off, connect() normally returns at once with EINPROGRESS, and the caller has to poll for the
    // outcome.
    explicit Socket(int port, bool blocking = true) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        started_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS;
    }
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The moved-from object is left with -1, so the descriptor is closed once. The tests keep
    // sockets in vectors, which move their elements when they grow.
    Socket(Socket&& o) noexcept : fd_(std::exchange(o.fd_, -1)), started_(o.started_) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] bool started() const { return started_; }

    bool send(std::string_view bytes) const {
        while (!bytes.empty()) {
            // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // write to a closed connection into an error; without it SIGPIPE would end the whole
            // test program.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    /// What fits without waiting.
    void sendWhatFits(std::string_view bytes) const {
        (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    struct Answer {
        int status = 0;
        std::string body;
    };

    // Up to `count` answers (a "100 Continue" is no answer), or fewer when the server closes or `limit`
    // passes. `closed` says whether the server closed the connection.
    std::vector<Answer> answers(std::size_t count, std::chrono::milliseconds limit, bool* closed = nullptr) {
        std::vector<Answer> out;
        const auto end = std::chrono::steady_clock::now() + limit;
        bool eof = false;
        // When closed is given, count no longer ends the loop: reading goes on until the server
        // closes or limit passes, and more than count answers can come back. That lets a test
        // catch an answer too many, but a connection that stays open then costs the full limit.
        while (out.size() < count || closed != nullptr) {
            if (takeAnswer(out)) continue;
            if (eof) break;
            // The time left is worked out anew on each round, so limit bounds the whole call and
            // not each wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // An orderly close and a reset both count as closed. The loop goes round once more, so
            // answers already buffered are taken before eof ends it.
            if (n <= 0) {
                eof = true;
                continue;
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        if (closed != nullptr) *closed = eof;
        return out;
    }

private:
    // Cuts one complete answer off the front of pending_. It returns false and leaves pending_
    // alone while the answer is unfinished; a 100 Continue is cut off and returns true without
    // being added to out.
    bool takeAnswer(std::vector<Answer>& out) {
        const std::size_t end = pending_.find("\r\n\r\n");
        if (end == std::string::npos || pending_.size() < 12) return false;
        // The status follows the nine characters of "HTTP/1.1 ". The check for 12 bytes above
        // covers those and the three digits.
        const int status = std::atoi(pending_.c_str() + 9);
        std::size_t length = 0;
        // The match must lie before the blank line, or text in a body could pass for the header.
        // Without the header the length stays 0 and the answer ends at its blank line.
        if (const std::size_t at = pending_.find("Content-Length: "); at != std::string::npos && at < end)
            length = std::strtoul(pending_.c_str() + at + 16, nullptr, 10);
        if (pending_.size() < end + 4 + length) return false;
        if (status != 100) out.push_back(Answer{status, pending_.substr(end + 4, length)});
        pending_.erase(0, end + 4 + length);
        return true;
    }

    int fd_ = -1;
    bool started_ = false;
    std::string pending_;
};

// query is escaped for the request line here, so callers pass it as the game builds it. extra must
// be whole header lines, each ending in CRLF.
std::string request(const std::string& method, const std::string& file, const std::string& query,
                    const std::string& body = "", const std::string& extra = "") {
    return method + " /db/" + file + (query.empty() ? "" : "?" + gamereq::onTheWire(query)) +
           " HTTP/1.1\r\nHost: scores\r\n" + extra + "Content-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The hash goes out twice, in the query and as the body, and both are made from the same name and
// secret.
std::string registration(const std::string& name, const std::string& extra = "") {
    return request("POST", "register.php", gamereq::registerQuery(name, SECRET),
                   gamereq::registerHash(name, SECRET), extra);
}

// Counts matches that do not overlap. what must not be empty, or at would stay in place and the
// loop would not end.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

class FrontTest : public testserver::ServerFixture {
protected:
    // The short request limit applies to every test here unless it passes the flag again: start()
    // puts a test's own flags after these defaults.
    FrontTest() : ServerFixture("varok-front-", SECRET, {"--request-timeout-ms", "300"}) {}
};

TEST_F(FrontTest, HeadersPastTheirCountOrSizeAreRefusedAndTheServerGoesOn) {
    auto server = start();
    std::string many, big;
    for (int i = 0; i < 100; ++i)
        many += "X-Pad-" + std::to_string(i) + ": 1\r\n";
    // Far more than the limit, sent as one stream that never ends its headers.
    for (int i = 0; i < 40; ++i)
        big += "X-Big-" + std::to_string(i) + ": " + std::string(4000, 'b') + "\r\n";
    // Both requests get a 431, so only the logged reason tells the count limit from the size
    // limit. The second sends 40 headers, fewer than the first's 100, but about 160 kB of them.
    const struct {
        std::string bytes;
        const char* line;
    } cases[] = {
        {registration("ann", many), "refused POST /db/register.php: 431 too many headers"},
        {"POST /db/register.php HTTP/1.1\r\n" + big, "refused POST /db/register.php: 431 headers too large"},
    };
    for (const auto& c : cases) {
        Socket s(server->port());
        // All the bytes go out before the answer is read, so the refusal must reach a client that
        // is still sending. A reset on unread data could lose it.
        ASSERT_TRUE(s.send(c.bytes));
        bool closed = false;
        const auto answers = s.answers(1, 2000ms, &closed);
        ASSERT_EQ(answers.size(), 1u) << c.line;
        EXPECT_EQ(answers[0].status, 431) << c.line;
        EXPECT_TRUE(closed) << c.line;
    }
    Socket honest(server->port());
    ASSERT_TRUE(honest.send(registration("bob")));
    const auto answers = honest.answers(1, 2000ms);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_TRUE(score::isValidId(answers[0].body));
    // The server is stopped before its log is searched, so nothing is still being written to it.
    EXPECT_EQ(server->stop(), 0);
    for (const auto& c : cases)
        EXPECT_NE(server->errors().find(c.line), std::string::npos) << server->errors();
}

TEST_F(FrontTest, ClientsThatNeverFinishCostAConnectionNotAWorker) {
    auto server = start();
    // More unfinished requests than a thread-per-connection server has threads.
    std::vector<Socket> slow;
    for (int i = 0; i < 60; ++i) {
        // Both kinds stop inside the request line. The even ones end within the name; the odd ones
        // are cut at 90 bytes, where the line up to the end of the 64-digit hash takes 98.
        slow.emplace_back(server->port());
        ASSERT_TRUE(slow.back().send(i % 2 == 0 ? "POST /db/register.php?name=slo"
                                                : registration("x").substr(0, 90)));
    }
    for (int i = 0; i < 10; ++i) {
        Socket honest(server->port());
        ASSERT_TRUE(honest.send(registration("honest " + std::to_string(i))));
        const auto answers = honest.answers(1, 1000ms);
        ASSERT_EQ(answers.size(), 1u) << "honest client " << i << " got no answer while slow clients wait";
        EXPECT_EQ(answers[0].status, 200);
    }
    // The slow ones are let go at the server's time limit for one request.
    for (Socket& s : slow) {
        // The 300 ms limit may have run out long before a socket's turn comes; its 408 and the
        // close then wait in the kernel's buffer and are still found here.
        bool closed = false;
        const auto answers = s.answers(1, 3000ms, &closed);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status, 408);
        EXPECT_TRUE(closed);
    }
}

TEST_F(FrontTest, PipelinedRequestsAreAllAnsweredInOrder) {
    auto server = start();
    Socket s(server->port());
    // The hash has the right length and digits but does not match the name, so it is refused with
    // 403. Unlike a 431 or 408, that refusal must leave the connection open for the requests
    // behind it.
    const std::string badHash =
        request("POST", "register.php", "name=eve&hash=" + std::string(64, 'a'), std::string(64, 'a'));
    ASSERT_TRUE(s.send(registration("ann") + badHash +
                       request("GET", "board_top.php", "board=world_ranking&count=5") +
                       registration("bob", "Connection: close\r\n") + registration("never read")));
    bool closed = false;
    // Five requests were sent and four answers are expected. Passing closed makes the call read up
    // to the close, so a fifth answer would be noticed.
    const auto answers = s.answers(5, 3000ms, &closed);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[1].status, 403);
    EXPECT_EQ(answers[2].status, 200);
    // Registering puts nobody on the board, so the ranking is still empty although ann was
    // registered just before.
    EXPECT_EQ(answers[2].body, "");
    EXPECT_EQ(answers[3].status, 200);
    EXPECT_TRUE(score::isValidId(answers[0].body));
    EXPECT_TRUE(score::isValidId(answers[3].body));
    EXPECT_NE(answers[0].body, answers[3].body);
    EXPECT_TRUE(closed) << "the request after \"Connection: close\" is not read";
}

TEST_F(FrontTest, AStopIsPromptWhateverTheClientsDo) {
    // Time limits far longer than the stop may take.
    auto server = start({"--request-timeout-ms", "60000", "--idle-timeout-ms", "60000"});
    std::vector<Socket> clients;
    for (int i = 0; i < 20; ++i) {
        clients.emplace_back(server->port());
        ASSERT_TRUE(clients.back().send("POST /db/addscore.php?name=tri"));
    }
    for (int i = 0; i < 5; ++i) {
        clients.emplace_back(server->port());
        ASSERT_TRUE(clients.back().send(registration("idle " + std::to_string(i))));
        // Waiting for the answer makes sure the connection is idle, with no request under way,
        // when the stop comes.
        ASSERT_EQ(clients.back().answers(1, 2000ms).size(), 1u);
    }
    // A body promised and never sent, and a client that asks and asks and never reads an answer.
    clients.emplace_back(server->port());
    ASSERT_TRUE(clients.back().send(request("POST", "register.php", "name=x", "").substr(0, 60) +
                                    "Content-Length: 64\r\n\r\nabc"));
    clients.emplace_back(server->port());
    std::string flood;
    for (int i = 0; i < 3000; ++i)
        flood += request("GET", "board_top.php", "board=world_ranking&count=100");
    // The flood is about 440 kB and its answers are never read. The blocking send() could hang
    // here once the buffers are full, before the stop is even tried.
    clients.back().sendWhatFits(flood);
    EXPECT_EQ(server->stopWithin(2000ms), 0) << server->errors();
}

TEST_F(FrontTest, WritesPastTheAddressLimitAreAnswered429) {
    {
        // The inner block ends this server before the next one starts, since both use the same
        // database file in the test's folder.
        auto server = start({"--writes-per-minute", "3"});
        Socket s(server->port());
        std::string requests;
        for (int i = 0; i < 4; ++i)
            requests += registration(std::string("w").append(std::to_string(i)));
        // A client naming another address does not get a fresh budget.
        requests += registration("forged", "X-Forwarded-For: 198.51.100.9\r\n");
        requests += request("GET", "board_top.php", "board=world_ranking&count=5");
        ASSERT_TRUE(s.send(requests));
        const auto answers = s.answers(6, 3000ms);
        ASSERT_EQ(answers.size(), 6u);
        // The limit of three lets w0 to w2 through and refuses w3. The forged registration is
        // refused too, because without a trusted proxy its header is ignored and it counts for the
        // peer. The last request only reads the board, so it is not counted as a write.
        const int expected[] = {200, 200, 200, 429, 429, 200};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(answers[i].status, expected[i]) << i;
        EXPECT_EQ(server->stop(), 0);
        EXPECT_NE(server->errors().find("refused POST /db/register.php: 429 too many writes from this "
                                        "address (from 127.0.0.1)"),
                  std::string::npos)
            << server->errors();
    }
    // Behind a trusted proxy each forwarded client has its own budget.
    auto server = start({"--writes-per-minute", "2", "--trusted-proxy", "127.0.0.1"});
    Socket s(server->port());
    // For b the client is the rightmost entry; the one to its left is what the client itself could
    // have written.
    const std::string a = "X-Forwarded-For: 198.51.100.7\r\n",
                      b = "X-Forwarded-For: 10.9.9.9, 198.51.100.8\r\n";
    ASSERT_TRUE(s.send(registration("a1", a) + registration("a2", a) + registration("a3", a) +
                       registration("b1", b) + registration("peer")));
    const auto answers = s.answers(5, 3000ms);
    ASSERT_EQ(answers.size(), 5u);
    // a's two writes pass and its third is refused, while b still has its own two. The last
    // request has no header and counts for the proxy's own address. All five share one connection,
    // so the budget follows the address named in each request.
    const int expected[] = {200, 200, 429, 200, 200};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(answers[i].status, expected[i]) << i;
    EXPECT_EQ(server->stop(), 0);
    EXPECT_NE(server->errors().find("429 too many writes from this address (from 198.51.100.7)"),
              std::string::npos)
        << server->errors();
}

TEST_F(FrontTest, RefusalLinesAreLimitedPerAddress) {
    auto server = start({"--refusal-lines-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
    Socket s(server->port());
    const std::string bad =
        request("POST", "register.php", "name=eve&hash=" + std::string(64, 'a'), std::string(64, 'a'));
    std::string requests;
    for (int i = 0; i < 10; ++i)
        requests += bad;
    const std::string other = "X-Forwarded-For: 198.51.100.1\r\n";
    requests += request("POST", "register.php", "name=eve&hash=" + std::string(64, 'a'), "", other);
    requests += request("POST", "register.php", "name=eve&hash=" + std::string(64, 'b'), "", other);
    ASSERT_TRUE(s.send(requests));
    const auto answers = s.answers(12, 3000ms);
    ASSERT_EQ(answers.size(), 12u);
    for (const auto& a : answers)
        EXPECT_EQ(a.status, 403);
    EXPECT_EQ(server->stop(), 0);
    const std::string log = server->errors();
    // Ten refusals from the peer give three lines and two from the other address give two, which
    // makes five; the remaining seven go into the summary. The trailing space and the prefix keep
    // the summary line itself out of this count.
    EXPECT_EQ(count(log, "score-server: refused "), 5) << log;
    EXPECT_EQ(count(log, "(from 198.51.100.1)"), 2) << log;
    // The minute is not over when the server stops, so the held-back count has to be written at
    // the stop or it would be lost.
    EXPECT_NE(log.find("score-server: 7 more refused requests not logged"), std::string::npos) << log;
}

TEST_F(FrontTest, OneAddressHoldsOnlyItsShareOfConnections) {
    const struct {
        std::vector<std::string> flags;
        bool sixthServed;
    } cases[] = {
        {{"--max-connections-per-address", "5"}, false},
        // A proxy carries many clients: it has no such cap.
        {{"--max-connections-per-address", "5", "--trusted-proxy", "127.0.0.1"}, true},
    };
    for (const auto& c : cases) {
        auto server = start(c.flags);
        std::vector<Socket> held;
        // These requests stay unfinished to keep their places, but only until the 300 ms request
        // limit lets them go. The sixth has to connect right after them; a slow step in between
        // would free places.
        for (int i = 0; i < 5; ++i) {
            held.emplace_back(server->port());
            ASSERT_TRUE(held.back().send("POST /db/register.php?name=hel"));
        }
        // The result of the send is ignored, because a server at its cap may have closed the
        // connection already. "Connection: close" makes the served case end in a close too, so one
        // check of closed fits both cases.
        Socket sixth(server->port());
        (void)sixth.send(registration("sixth", "Connection: close\r\n"));
        bool closed = false;
        const auto answers = sixth.answers(1, 2000ms, &closed);
        ASSERT_EQ(answers.size(), c.sixthServed ? 1u : 0u);
        if (c.sixthServed) {
            EXPECT_EQ(answers[0].status, 200);
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(server->stop(), 0);
        EXPECT_EQ(server->errors().find("refused a connection from 127.0.0.1: too many open connections") !=
                      std::string::npos,
                  !c.sixthServed)
            << server->errors();
    }
}

TEST_F(FrontTest, ABurstOfConnectionsWaitsInTheBacklog) {
    auto server = start();
    // While the server is stopped nothing is accepted: only the kernel's backlog holds the burst.
    server->signal(SIGSTOP);
    std::vector<Socket> burst;
    // Non-blocking, because a blocking connect that found the backlog full would hold up the loop
    // and the test could not count the rest.
    for (int i = 0; i < 300; ++i)
        burst.emplace_back(server->port(), false);
    std::vector<pollfd> waiting;
    for (const Socket& s : burst)
        waiting.push_back(pollfd{s.fd(), POLLOUT, 0});
    int connected = 0;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (connected < 300 && std::chrono::steady_clock::now() < end) {
        if (::poll(waiting.data(), waiting.size(), 100) < 0) break;
        for (pollfd& p : waiting)
            if (p.fd >= 0 && (p.revents & POLLOUT) != 0) {
                // POLLOUT reports that the connect has ended, well or badly; SO_ERROR tells which.
                // Setting the descriptor to -1 afterwards makes poll() skip the entry, so no
                // connection is counted twice.
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                connected += error == 0 ? 1 : 0;
                p.fd = -1;
            }
    }
    // The server is resumed before the check, so it can answer below even when some connections
    // failed.
    server->signal(SIGCONT);
    EXPECT_EQ(connected, 300);
    int answered = 0;
    // Clearing the flags makes the socket blocking again, as send() treats a write that would have
    // to wait as a failure.
    for (Socket& s : burst) {
        ::fcntl(s.fd(), F_SETFL, 0);
        if (!s.send(request("GET", "board_top.php", "board=world_ranking&count=3"))) continue;
        const auto answers = s.answers(1, 2000ms);
        answered += answers.size() == 1 && answers[0].status == 200 ? 1 : 0;
    }
    EXPECT_EQ(answered, 300);
}

TEST_F(FrontTest, TlsClientsAreServedBesideOnesThatNeverShakeHands) {
    std::string cert, key;
    if (!makeCertificate(cert, key)) GTEST_SKIP() << "the openssl program could not make a test certificate";
    auto server = start({"--tls-cert", cert, "--tls-key", key});
    std::vector<Socket> silent;
    for (int i = 0; i < 60; ++i) {
        silent.emplace_back(server->port());
        // Half a ClientHello record header, then nothing.
        ASSERT_TRUE(silent.back().send(std::string("\x16\x03\x01", 3)));
    }
    httplib::SSLClient client("127.0.0.1", server->port());
    // onTheWire() has already escaped the target, so the client must send it as it is.
    client.set_url_encode(false);
    // The certificate is self-signed and made for this test, so no authority could vouch for it.
    client.enable_server_certificate_verification(false);
    client.set_keep_alive(true);
    // Short enough that an answer waiting behind the silent ones would miss it.
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(1, 0);
    for (const char* name : {"tls one", "tls two", "tls three"}) {
        const auto r = client.Post(
            ("/db/register.php?" + gamereq::onTheWire(gamereq::registerQuery(name, SECRET))).c_str(),
            gamereq::registerHash(name, SECRET), "application/x-www-form-urlencoded");
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200);
        EXPECT_TRUE(score::isValidId(r->body));
    }
    for (Socket& s : silent) {
        bool closed = false;
        // Without a finished handshake there is no session to carry a 408, so these clients see a
        // close and no HTTP answer.
        EXPECT_TRUE(s.answers(1, 3000ms, &closed).empty());
        EXPECT_TRUE(closed) << "a client that never finishes its handshake is let go";
    }
    EXPECT_EQ(server->stop(), 0);
}

} // namespace
