// tests/server/protocol_test.cpp — the score requests' parsing: the game's escaping undone, fields
// validated, hashes checked, limits kept.
#include "server/protocol.h"
#include "tests/server/game_requests.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built query strings and bodies to the request parser and checks what comes out. The
// parser answers a variant, either a refusal with a status and a reason or a request, and
// statusOf() and reasonOf() flatten it so that tables of cases can compare plain values. The
// requests come from the gamereq builders or are spelled out where a malformed one is needed. No
// server runs and no state is shared between the tests.
constexpr std::string_view SECRET = "tell-no-one";

// The secret is fixed here, so a case that wants a wrong one has to build its hash with another.
// The empty default body stands for a client that sends none, which the parser lets through.
score::Parsed parse(score::Endpoint e, const std::string& query, const std::string& body = "") {
    return score::parseRequest(e, query, body, SECRET);
}

// An accepted request carries no status of its own, so 200 stands for "not refused".
int statusOf(const score::Parsed& p) {
    if (const auto* r = std::get_if<score::Refusal>(&p)) return r->status;
    return 200;
}

std::string reasonOf(const score::Parsed& p) {
    if (const auto* r = std::get_if<score::Refusal>(&p)) return r->reason;
    return "";
}

TEST(ScoreProtocol, Sha256AndTheAsciiTheGameHashes) {
    // The gamereq builders call the same sha256Hex and asciiOf as the parser, so a mistake in
    // either would cancel out in the other tests. The literal digests and texts here are what pins
    // them down.
    EXPECT_EQ(score::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(score::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Some literals are split in two because a hex escape takes every hex digit that follows:
    // "\xAC5" would be read as one escape, not as a byte and the digit 5.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain name", "plain name"},
        {"J\xC3\xBCrgen", "J?rgen"}, // two bytes, one character
        {"\xE2\x82\xAC"
         "5",
         "?5"}, // three bytes
        {"a\xF0\x9F\x98\x80"
         "b",
         "a??b"},           // four bytes: two UTF-16 units, as the game counts
        {"\xFF\xFE", "??"}, // bytes that start no sequence
        {"\xC3", "?"},      // a cut sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(score::asciiOf(c.in), c.out) << c.in;
}

// The hash is made from the unescaped name, so a 200 already shows that the escaping was undone.
// It cannot show that for every byte: "J\xC3\xBCrgen" and "J?rgen" hash alike, because asciiOf
// turns the letter into "?". Hence the separate comparison of the name. The row of 64 letters is
// the longest name accepted; 65 are refused in the next test.
TEST(ScoreProtocol, RegistrationNamesComeBackAsTheGameTypedThem) {
    const struct {
        std::string name;  // as the player has it
        std::string query; // the name as it travels (empty: the game's own escaping)
    } cases[] = {
        {"user_4821", ""},
        {"bob smith", ""},
        {"bob smith", "bob%20smith"}, // an HTTP layer that writes the space itself
        {"a+b=c&d", ""},
        {"J\xC3\xBCrgen", ""},
        {"J\xC3\xBCrgen", "J%C3%BCrgen"}, // upper-case escapes
        {"ov_main_ov_main_user_1000", ""},
        {"\xF0\x9F\x98\x80 fast", ""},
        {std::string(64, 'x'), ""},
    };
    // Makes sure that the first "bob smith" row really travels with "+", so that it and the "%20"
    // row test two different spellings of a space.
    ASSERT_EQ(gamereq::escape("bob smith"), "bob+smith");
    for (const auto& c : cases) {
        const std::string sent = c.query.empty() ? gamereq::escape(c.name) : c.query;
        const std::string hash = gamereq::registerHash(c.name, SECRET);
        // The hash goes out twice, in the query and as the body, and the two have to agree when
        // the body is not empty.
        const score::Parsed p = parse(score::Endpoint::Register, "name=" + sent + "&hash=" + hash, hash);
        ASSERT_EQ(statusOf(p), 200) << c.name << ": " << reasonOf(p);
        EXPECT_EQ(std::get<score::RegisterRequest>(std::get<score::Request>(p)).name, c.name);
    }
}

TEST(ScoreProtocol, RegistrationRefusals) {
    // Made over the name with a real space. The row that hashes "bob+smith" instead is refused,
    // since the parser hashes the decoded name.
    const std::string good = gamereq::registerHash("bob smith", SECRET);
    // Hashes the raw UTF-8 bytes, while the accepted hash for this name is made over "J?rgen".
    const std::string utf8Hash = score::sha256Hex("J\xC3\xBCrgen" + std::string(SECRET));
    // Rows that test the name's own rules (empty, 65 letters, a tab, a stray byte) carry the
    // matching hash, so their 400 can only come from the name; with a wrong hash a 403 could hide
    // a missing check. A hash of the wrong length or in capitals counts as a bad hash, 403, while
    // an absent one is a 400. In the last two rows the padding alone fills the query limit, and
    // the body is one byte over its own.
    const struct {
        std::string query, body;
        int status;
    } cases[] = {
        {"name=bob+smith&hash=" + good, "", 200}, // an empty body is let through
        {"name=bob+smith&hash=" + gamereq::registerHash("bob+smith", SECRET), "", 403},
        {"name=bob+smith&hash=" + score::sha256Hex("bob smith"), "", 403}, // no secret
        {"name=J%c3%bcrgen&hash=" + utf8Hash, "", 403},                    // hashed without the "?"
        {"name=bob+smith&hash=" + std::string(64, '0'), "", 403},
        {"name=bob+smith&hash=" + good.substr(0, 63), "", 403},
        {"name=bob+smith&hash=" + std::string(64, 'A'), "", 403},
        {"name=bob+smith&hash=" + good, "other", 400}, // the body is not the hash
        {"name=bob+smith", "", 400},
        {"hash=" + good, "", 400},
        {"name=&hash=" + gamereq::registerHash("", SECRET), "", 400},
        {"name=" + std::string(65, 'x') + "&hash=" + gamereq::registerHash(std::string(65, 'x'), SECRET), "",
         400},
        {"name=tab%09name&hash=" + gamereq::registerHash("tab\tname", SECRET), "", 400},
        {"name=%ff&hash=" + gamereq::registerHash("\xFF", SECRET), "", 400},
        {"name=bob%2&hash=" + good, "", 400},
        {"name=bob%zzsmith&hash=" + good, "", 400},
        {"name=bob+smith&name=bob+smith&hash=" + good, "", 400},
        {"name=bob+smith&hash=" + good + "&pad=" + std::string(score::MAX_QUERY_BYTES, 'p'), "", 413},
        {"name=bob+smith&hash=" + good, std::string(score::MAX_BODY_BYTES + 1, 'b'), 413},
    };
    for (const auto& c : cases) {
        const score::Parsed p = parse(score::Endpoint::Register, c.query, c.body);
        // The cut keeps the padded query from flooding the failure message.
        EXPECT_EQ(statusOf(p), c.status) << c.query.substr(0, 120) << " -> " << reasonOf(p);
        // The reason is text that may be shown or logged, so no refusal may quote the secret.
        EXPECT_EQ(reasonOf(p).find(SECRET), std::string::npos);
    }
}

TEST(ScoreProtocol, ScorePostKeepsEveryStatisticAsSent) {
    gamereq::Stats stats;
    // scoreQuery leaves raw spaces in the platform and version texts, and onTheWire turns them
    // into "%20". It leaves "+" and "%" alone, so the name's "bob+smith" is not escaped a second
    // time.
    const std::string query = gamereq::onTheWire(gamereq::scoreQuery("bob smith", "Ab3_-x", SECRET, stats));
    const score::Parsed p = parse(score::Endpoint::AddScore, query, gamereq::scoreHash("bob smith", SECRET));
    ASSERT_EQ(statusOf(p), 200) << reasonOf(p);
    const auto& post = std::get<score::ScorePost>(std::get<score::Request>(p));
    EXPECT_EQ(post.name, "bob smith");
    EXPECT_EQ(post.id, "Ab3_-x");
    // The order is that of the query from "car" on; name, id, score and hash are not among the
    // fields. The values stay text: "3605,25" keeps its comma, and the empty studyanswers is a
    // field that was sent, not a missing one.
    const std::string expected[] = {"3-1",
                                    "2500",
                                    "1234",
                                    "7",
                                    "2",
                                    "3605,25",
                                    "3",
                                    "0",
                                    "1,0,4,2,0",
                                    "0",
                                    "Ab3_-x",
                                    "0",
                                    "Linux 6.1 Debian 12, PC",
                                    "Varok Off-Road v0.1.0",
                                    "0",
                                    "0",
                                    "3-1",
                                    "",
                                    "-"};
    // Has to stop the test on a mismatch, because the loop below indexes the expected values by
    // the size of the parsed fields.
    ASSERT_EQ(std::size(expected), post.fields.size());
    for (std::size_t i = 0; i < post.fields.size(); ++i)
        EXPECT_EQ(post.fields[i], expected[i]) << score::SNAPSHOT_FIELDS[i];
}

TEST(ScoreProtocol, ScorePostRefusals) {
    const std::string full = gamereq::onTheWire(gamereq::scoreQuery("bob smith", "id1", SECRET));
    // Each piece the game sends is required.
    for (const char* key : {"name", "id", "score", "hash", "car", "playtime", "stat_clicks", "platform",
                            "appversion", "studyanswers", "inventory"}) {
        const std::string piece = std::string(key) + "=";
        // The leading "&" ties the match to a whole key and takes the separator out with the
        // piece. The name comes first and has none, so removing it leaves a query that starts with
        // "&".
        const std::size_t at = full.find(key == std::string("name") ? piece : "&" + piece);
        ASSERT_NE(at, std::string::npos) << key;
        // Starting at + 1 skips the piece's own "&". For "id" in "&id=id1&score=0" the search
        // stops at "&score", and "&id=id1" is erased. The inventory is last, finds no further "&"
        // and is cut to the end.
        const std::size_t end = full.find('&', at + 1);
        std::string without = full;
        without.erase(at, end == std::string::npos ? std::string::npos : end - at);
        const score::Parsed p = parse(score::Endpoint::AddScore, without);
        EXPECT_EQ(statusOf(p), 400) << key;
        // The status alone could come from another check; the reason proves that the removed key
        // was the one missed.
        EXPECT_EQ(reasonOf(p), std::string("missing field ") + key);
    }
    // scoreQuery puts the id in unescaped, so "id%201" reaches the parser as "id 1" and is refused
    // for its space. The id of 65 letters is refused for its length.
    const struct {
        std::string query;
        int status;
    } cases[] = {
        {full, 200},
        // The hash covers the name and "0", not the race's result or the id.
        {gamereq::onTheWire(gamereq::scoreQuery("bob smith", "someone_else", SECRET)), 200},
        {gamereq::onTheWire(gamereq::scoreQuery("bob smith", "id1", "wrong secret")), 403},
        {gamereq::onTheWire(gamereq::scoreQuery("J\xC3\xBCrgen", "id1", SECRET)), 200},
        {gamereq::onTheWire(gamereq::scoreQuery("bob smith", "id%201", SECRET)), 400},
        {gamereq::onTheWire(gamereq::scoreQuery("bob smith", std::string(65, 'i'), SECRET)), 400},
        {gamereq::onTheWire(gamereq::scoreQuery("", "id1", SECRET)), 400},
    };
    for (const auto& c : cases) {
        const score::Parsed p = parse(score::Endpoint::AddScore, c.query);
        EXPECT_EQ(statusOf(p), c.status) << c.query.substr(0, 100) << " -> " << reasonOf(p);
    }
    // A score of another text changes what is hashed.
    std::string five = full;
    // The 8 is the length of "&score=0". The hash still covers the name and "0", so the changed
    // score no longer matches it and the answer is 403, not 400.
    five.replace(five.find("&score=0"), 8, "&score=5");
    EXPECT_EQ(statusOf(parse(score::Endpoint::AddScore, five)), 403);
}

TEST(ScoreProtocol, BoardReportsAndReads) {
    const std::string board = "world_ranking";
    // Covers id1, this board and 1500. Rows that reuse it with another id get a 403, while those
    // with a malformed score or board get a 400, so the format is judged before the hash.
    const std::string h = gamereq::reportHash(board, "id1", 1500, SECRET);
    // A score has one accepted spelling: "01500" is refused although it means 1500.
    // 9223372036854775808 is one more than a signed 64-bit number holds. Rank and top queries
    // carry no hash. A count may be 1 to 100, with 0 and 101 just outside, and "around" may be
    // left out but not sent empty.
    const struct {
        score::Endpoint endpoint;
        std::string query;
        int status;
    } cases[] = {
        {score::Endpoint::BoardReport, gamereq::reportQuery(board, "id1", 1500, SECRET), 200},
        {score::Endpoint::BoardReport, gamereq::reportQuery(board, "id1", 0, SECRET), 200},
        {score::Endpoint::BoardReport, gamereq::reportQuery(board, "id1", 1500, "nope"), 403},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id2&score=1500&hash=" + h, 403},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id1&score=01500&hash=" + h, 400},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id1&score=-1&hash=" + h, 400},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id1&score=15e2&hash=" + h, 400},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id1&score=9223372036854775808&hash=" + h, 400},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id1&score=&hash=" + h, 400},
        {score::Endpoint::BoardReport, "board=" + board + "&id=id1&hash=" + h, 400},
        {score::Endpoint::BoardReport, "board=world+ranking&id=id1&score=1500&hash=" + h, 400},
        {score::Endpoint::BoardRank, "board=" + board + "&id=id1", 200},
        {score::Endpoint::BoardRank, "board=" + board, 400},
        {score::Endpoint::BoardRank, "board=" + board + "&id=a%2fb", 400},
        {score::Endpoint::BoardTop, "board=" + board + "&count=1", 200},
        {score::Endpoint::BoardTop, "board=" + board + "&count=100&around=id1", 200},
        {score::Endpoint::BoardTop, "board=" + board + "&count=0", 400},
        {score::Endpoint::BoardTop, "board=" + board + "&count=101", 400},
        {score::Endpoint::BoardTop, "board=" + board + "&count=ten", 400},
        {score::Endpoint::BoardTop, "board=" + board, 400},
        {score::Endpoint::BoardTop, "board=" + board + "&count=5&around=", 400},
    };
    for (const auto& c : cases) {
        const score::Parsed p = parse(c.endpoint, c.query);
        EXPECT_EQ(statusOf(p), c.status) << c.query << " -> " << reasonOf(p);
    }
    // The table checks statuses only, so one accepted query is parsed again for its values. The
    // result is copied out because the parsed request is a temporary that ends with this
    // statement.
    const auto top = std::get<score::BoardTopQuery>(
        std::get<score::Request>(parse(score::Endpoint::BoardTop, "board=" + board + "&count=7&around=id1")));
    EXPECT_EQ(top.count, 7);
    EXPECT_EQ(top.around, "id1");
}

TEST(ScoreProtocol, EndpointsByTheirFileUnderAnyBase) {
    // The file name must match in full and sit directly in a "db" folder, whatever comes before
    // it: "/varok/db/addscore.php" is found, "/register.php" and "/db/register.phpx" are not.
    const struct {
        std::string path;
        std::optional<score::Endpoint> endpoint;
    } cases[] = {
        {"/db/register.php", score::Endpoint::Register},
        {"/varok/db/addscore.php", score::Endpoint::AddScore},
        {"/db/board_report.php", score::Endpoint::BoardReport},
        {"/db/board_rank.php", score::Endpoint::BoardRank},
        {"/db/board_top.php", score::Endpoint::BoardTop},
        {"/db/display.php", std::nullopt},
        {"/register.php", std::nullopt},
        {"/db/register.phpx", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score::endpointForPath(c.path), c.endpoint) << c.path;
}

} // namespace
