// tests/server/front_parts_test.cpp — the HTTP side's parts without sockets: requests read under their
// limits whatever way the bytes are cut, client addresses behind proxies, and the rate limits over time.
#include "server/client_address.h"
#include "server/rate_limit.h"
#include "server/request_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using score::RequestReader;
using State = RequestReader::State;

// The two lists run in step, one entry per complete request. refusal stays 0 when nothing was
// refused, and requests completed before a refusal keep their entries.
struct Outcome {
    std::vector<std::string> targets; // of the complete requests, in order
    std::vector<std::string> bodies;
    int refusal = 0;
};

// Feeds `bytes` in pieces of `piece` bytes, taking each complete request as the front does.
Outcome readAll(const std::string& bytes, std::size_t piece, score::ReaderLimits limits = {}) {
    // One reader takes the whole stream, as on one connection. piece must not be zero: at would
    // never advance and the loop would not end.
    RequestReader reader(limits);
    Outcome out;
    std::string pending;
    for (std::size_t at = 0;;) {
        // feed() returns how many bytes it used; the rest stays at the front of pending and is
        // offered again on the next round.
        pending.erase(0, reader.feed(pending));
        if (reader.state() == State::Complete) {
            out.targets.push_back(reader.request().target);
            out.bodies.push_back(reader.request().body);
            reader.next();
            // Go round without adding bytes: the next pipelined request may already lie whole in
            // pending, and it has to come out before the input's end stops the loop.
            continue;
        }
        if (reader.state() == State::Refused) {
            out.refusal = reader.refusalStatus();
            break;
        }
        if (at >= bytes.size()) break;
        pending += bytes.substr(at, piece);
        at += piece;
    }
    return out;
}

// extra holds whole header lines, each with its own CRLF. Host and Content-Length are added here,
// so the request carries two headers more than extra does.
std::string post(const std::string& target, const std::string& body, const std::string& extra = "") {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string manyHeaders(int count, std::size_t valueBytes) {
    std::string h;
    for (int i = 0; i < count; ++i)
        h += "X-H" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
    return h;
}

TEST(RequestReaderTest, RequestsComeWholeAndInOrderOrAreRefusedAtTheirLimit) {
    // 62 made headers plus Host and Content-Length are exactly 64. Sixty headers with 200-byte
    // values stay under that count but come to about 12,500 bytes, so their size must refuse them.
    // The chunk size 400 is hexadecimal for 1024; the next chunk's single byte makes 1025, the
    // same total as the body refused by its Content-Length.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> targets;
        int refusal;
    } cases[] = {
        {"three pipelined",
         post("/db/a?x=1", "h1") + "GET /db/b HTTP/1.1\r\nHost: x\r\n\r\n" + post("/db/c", "h3"),
         {"/db/a?x=1", "/db/b", "/db/c"},
         0},
        {"chunked body",
         "POST /db/a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n",
         {"/db/a"},
         0},
        {"64 headers are fine", post("/db/a", "", manyHeaders(62, 10)), {"/db/a"}, 0},
        {"65 headers", post("/db/a", "", manyHeaders(65, 1)), {}, 431},
        {"one header over the bytes",
         post("/db/a", "", "X-Big: " + std::string(9000, 'b') + "\r\n"),
         {},
         431},
        {"endless headers", "GET /db/a HTTP/1.1\r\n" + manyHeaders(60, 200), {}, 431},
        {"body over the limit by length", post("/db/a", std::string(1025, 'b')), {}, 413},
        {"chunked body over the limit",
         "POST /db/a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'b') +
             "\r\n1\r\nb\r\n0\r\n\r\n",
         {},
         413},
        {"request line too long", "GET /db/a?" + std::string(12000, 'q') + " HTTP/1.1\r\n\r\n", {}, 413},
        {"garbage", "HELLO\r\n\r\n", {}, 400},
        {"length and chunked together",
         "POST /db/a HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         {},
         400},
        {"a good request before a bad one", post("/db/a", "") + "BAD\r\n\r\n", {"/db/a"}, 400},
    };
    for (const auto& c : cases)
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const Outcome out = readAll(c.bytes, piece);
            EXPECT_EQ(out.targets, c.targets);
            EXPECT_EQ(out.refusal, c.refusal);
        }
}

TEST(RequestReaderTest, BodiesHeadersAndContinueAreReported) {
    const Outcome out = readAll(post("/db/a", "hash1") + post("/db/b", ""), 3);
    EXPECT_EQ(out.bodies, (std::vector<std::string>{"hash1", ""}));

    RequestReader reader({});
    const std::string head = "POST /db/a HTTP/1.1\r\nX-Forwarded-For: 1.2.3.4\r\nExpect: 100-continue\r\n"
                             "x-forwarded-for: 5.6.7.8\r\nConnection: close\r\nContent-Length: 2\r\n\r\n";
    EXPECT_EQ(reader.feed(head), head.size());
    EXPECT_EQ(reader.state(), State::Partial);
    // The wish for a 100 Continue is handed out once; a second true would make a caller send the
    // interim answer twice.
    EXPECT_TRUE(reader.takeContinue());
    EXPECT_FALSE(reader.takeContinue());
    // Just the two bytes of the Content-Length are taken; EXTRA stays with the caller, as the
    // start of a next request would.
    EXPECT_EQ(reader.feed("okEXTRA"), 2u);
    ASSERT_EQ(reader.state(), State::Complete);
    // Header lines of the same name, whatever their case, are joined in the order they came, so
    // the nearest proxy's entry stays rightmost for clientAddress().
    EXPECT_EQ(reader.request().forwardedFor, "1.2.3.4,5.6.7.8");
    EXPECT_FALSE(reader.request().keepAlive);
    EXPECT_EQ(reader.request().method, "POST");
}

TEST(ClientAddressTest, OnlyATrustedProxyNamesTheClient) {
    score::TrustedProxies trusted;
    ASSERT_TRUE(trusted.add("10.0.0.5"));
    ASSERT_TRUE(trusted.add("192.168.7.0/24"));
    ASSERT_TRUE(trusted.add("fd00::/8"));
    EXPECT_FALSE(trusted.add("10.0.0.300"));
    EXPECT_FALSE(trusted.add("10.0.0.0/33"));
    EXPECT_FALSE(trusted.add("proxy.example"));
    // The expected clients follow from reading the forwarded list from the right for as long as
    // the entries are trusted proxies. An unreadable entry ends the reading: with junk in the
    // middle the answer is the trusted address to its right, and with nothing readable at all it
    // is the peer.
    const struct {
        const char* peer;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"203.0.113.9", "198.51.100.1", "203.0.113.9"}, // an untrusted peer cannot name anyone
        {"10.0.0.5", "198.51.100.1", "198.51.100.1"},
        {"10.0.0.5", "", "10.0.0.5"},
        {"10.0.0.5", "6.6.6.6, 198.51.100.1", "198.51.100.1"},      // the client forged the left part
        {"10.0.0.5", "198.51.100.1, 192.168.7.20", "198.51.100.1"}, // through two of ours
        {"10.0.0.5", "198.51.100.1:5555", "198.51.100.1"},
        {"10.0.0.5", "[2001:db8::7]:443", "2001:db8::7"},
        {"10.0.0.5", "2001:db8::7", "2001:db8::7"},
        {"10.0.0.5", "unknown", "10.0.0.5"},
        {"10.0.0.5", "198.51.100.1, junk, 192.168.7.20", "192.168.7.20"},
        {"fd00::1", "198.51.100.4", "198.51.100.4"},
        {"10.0.0.6", "198.51.100.1", "10.0.0.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " / " + c.forwarded);
        const auto peer = score::parseIpAddress(c.peer);
        ASSERT_TRUE(peer);
        EXPECT_EQ(score::clientAddress(*peer, c.forwarded, trusted).text(), c.client);
    }
    // One IPv6 client holds a /64: its addresses share one budget.
    EXPECT_EQ(score::parseIpAddress("2001:db8:1:2:aaaa::1")->limitKey(),
              score::parseIpAddress("2001:db8:1:2:bbbb::9")->limitKey());
    // The fourth group differs, 2 against 3, so these are two separate /64 networks and must not
    // share a budget.
    EXPECT_NE(score::parseIpAddress("2001:db8:1:2::1")->limitKey(),
              score::parseIpAddress("2001:db8:1:3::1")->limitKey());
    EXPECT_EQ(score::parseIpAddress("192.0.2.1")->limitKey(), "192.0.2.1");
}

TEST(RateLimitTest, EachAddressSpendsItsMinuteAndEarnsItBack) {
    const auto t0 = score::FrontClock::time_point{} + std::chrono::hours(1);
    score::RateLimiter limit(3, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limit.allow("a", t0));
    EXPECT_FALSE(limit.allow("a", t0));
    EXPECT_TRUE(limit.allow("b", t0));
    // Three a minute is one per 20 s. At 19 s the allowance is 19/20 of a request; at 21 s it is
    // 21/20, which pays for one and leaves 1/20, so 22 s is too early again. The refused try at 19
    // s must cost nothing.
    EXPECT_FALSE(limit.allow("a", t0 + std::chrono::seconds(19)));
    EXPECT_TRUE(limit.allow("a", t0 + std::chrono::seconds(21))); // one back every 20 s
    EXPECT_FALSE(limit.allow("a", t0 + std::chrono::seconds(22)));
    // Past four remembered addresses the newcomers share one bucket: no table without bound.
    for (const char* other : {"c", "d"})
        EXPECT_TRUE(limit.allow(other, t0));
    // a, b, c and d fill the four places, so e to h draw on one allowance of three and one of them
    // is refused.
    int shared = 0;
    for (const char* newcomer : {"e", "f", "g", "h"})
        shared += limit.allow(newcomer, t0) ? 1 : 0;
    EXPECT_EQ(shared, 3);

    // Two lines per address and three in all per minute: a's third is held back, b takes the last
    // place, and c falls to the total. Those two held back are the number in the summary, which
    // waits for the minute to end and then clears the count.
    score::RefusalLog log(2, 3);
    EXPECT_TRUE(log.summary(t0).empty());
    EXPECT_TRUE(log.admit("a", t0));
    EXPECT_TRUE(log.admit("a", t0));
    EXPECT_FALSE(log.admit("a", t0));
    EXPECT_TRUE(log.admit("b", t0));
    EXPECT_FALSE(log.admit("c", t0)); // the ceiling for all addresses
    EXPECT_TRUE(log.summary(t0 + std::chrono::seconds(30)).empty());
    EXPECT_EQ(log.summary(t0 + std::chrono::seconds(61)),
              "score-server: 2 more refused requests not logged (too many from the same addresses)");
    EXPECT_TRUE(log.summary(t0 + std::chrono::seconds(200)).empty());
}

} // namespace
