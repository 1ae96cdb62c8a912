/*
 * Compares URL escaping and SHA-256 hex text with fixed expected results.
 */
#include "engine/net/sha256.h"
#include "engine/net/url_escape.h"

#include <gtest/gtest.h>

using engine::escapeUrl;

// A blank turns into +, so a real + has to become %2b or the two could not be told apart. Strings
// holding control bytes pass their length, since a literal would otherwise end at its first zero
// byte.
TEST(UrlEscape, EscapesSpecialsBlanksAndBytesOutsidePrintableAscii) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Pixel 7", "Pixel+7"},
        {"7&x=1", "7%26x%3d1"},
        {"a-b_c.d~e*f(g)", "a-b_c.d~e*f(g)"}, // stay as they are
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
         "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"J\xc3\xbcrgen", "J%c3%bcrgen"}, // UTF-8 bytes, lower-case hex
        {std::string("a\tb\nc\x7f", 6), "a%09b%0ac%7f"},
        {std::string("\0", 1), "%00"},
        {"Varok Off-Road v0.1.0", "Varok+Off-Road+v0.1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeUrl(c.in), c.out) << c.in;
}

TEST(Sha256, DigestsAsLowerCaseHex) {
    EXPECT_EQ(engine::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(engine::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
