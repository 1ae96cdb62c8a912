/*
 * Posts to a small HTTP server on this machine and checks what both ends saw. Replies are set by
 * path before the post, and wait has to return before the status, text or error is final. A held
 * reply shows the state in between.
 */
#include "engine/net/web_request.h"

#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace std::chrono_literals;

TEST(WebRequest, PostsTheFormBodyToTheAddressAndReadsTheReply) {
    LoopbackServer server;
    server.reply("/db/register.php", 200, "abc-123");
    const WebRequest r = WebRequest::post(server.baseUrl() + "db/register.php?name=a+b&hash=ff", "ff");
    ASSERT_TRUE(r.wait(10s));
    EXPECT_TRUE(r.succeeded()) << r.error();
    EXPECT_EQ(r.status(), 200);
    EXPECT_EQ(r.text(), "abc-123");
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    // The query arrives as written: + is not decoded and nothing is escaped again.
    EXPECT_EQ(got[0].target, "/db/register.php?name=a+b&hash=ff");
    EXPECT_EQ(got[0].body, "ff");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
}

TEST(WebRequest, FailuresCarryTheirReason) {
    LoopbackServer server;
    server.reply("/forbidden", 403, "bad hash");
    server.reply("/big", 200, std::string(70 * 1024, 'x'));
    // 64 x 1024 = 65536 bytes is exactly the limit and passes; the 71680 bytes above are refused.
    server.reply("/small", 200, std::string(64 * 1024, 'x'));
    const struct {
        std::string url;
        bool succeeded;
        std::string errorPart;
    } cases[] = {
        {server.baseUrl() + "forbidden", false, "HTTP 403"},
        {server.baseUrl() + "big", false, "larger than 65536 bytes"},
        {server.baseUrl() + "small", true, ""},
        {LoopbackServer::deadBaseUrl() + "x", false, "onnect"},
        {"http://example.org/x", false, "refused: plain http is allowed only to this machine"},
    };
    for (const auto& c : cases) {
        const WebRequest r = WebRequest::post(c.url, "");
        ASSERT_TRUE(r.wait(10s)) << c.url;
        EXPECT_EQ(r.succeeded(), c.succeeded) << c.url;
        // The row that succeeds has an empty errorPart, which find matches at position 0.
        EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << c.url << ": " << r.error();
        if (c.errorPart.find("larger") != std::string::npos) {
            EXPECT_EQ(r.text(), "");
        }
    }
}

TEST(WebRequest, AnUnansweredRequestStaysPendingWithoutHoldingTheCaller) {
    LoopbackServer server;
    server.reply("/slow", 200, "late");
    server.hold();
    const WebRequest r = WebRequest::post(server.baseUrl() + "slow", "");
    // Wait until the server has the request; otherwise a request not yet sent would look just as
    // pending.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(r.isDone());
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.text(), "");
    server.release();
    ASSERT_TRUE(r.wait(10s));
    EXPECT_EQ(r.text(), "late");
}
