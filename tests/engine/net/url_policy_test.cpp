/*
 * Runs a table of addresses through urlRefusal, whose text is empty when an address is allowed and
 * gives the reason when it is not.
 */
#include "engine/net/url_policy.h"

#include <gtest/gtest.h>

TEST(UrlPolicy, HttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://scores.example.org/db/register.php?name=a", true},
        {"HTTPS://Scores.Example.org/", true},
        {"http://127.0.0.1:8080/db/", true},
        {"http://127.5.6.7/", true},
        {"http://localhost:9000/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8080/", true},
        {"http://scores.example.org/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://127.0.0.1@example.org/", false}, // user info before the real host
        {"http://10.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://127.0.0.256/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1/db/", false},
        {"", false},
        {"https:///nohost", false},
        {"https://example.org/a b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::urlRefusal(c.url).empty(), c.allowed) << c.url << ": " << engine::urlRefusal(c.url);
}
