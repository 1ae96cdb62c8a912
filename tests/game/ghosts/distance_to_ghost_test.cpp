// tests/game/ghosts/distance_to_ghost_test.cpp — the gap's text and rhythm, and the record format.
#include "game/ghosts/distance_to_ghost.h"

#include "engine/storage/culture.h"

#include <gtest/gtest.h>

#include <string>

using JsonHelper = DistanceToGhost::JsonHelper;

// Checks the static helpers of DistanceToGhost on plain values, with no scene: the gap text, the
// wait before the next calculation, and the JSON form of checkpoint records. The tests are mostly
// tables of inputs and expected results. The culture is the one piece of shared state, so the text
// test saves it first and puts it back at the end.
TEST(DistanceToGhostText, GapTextsRoundBeforeSplittingMinutes) {
    const engine::Culture saved = engine::Culture::current();
    engine::Culture::setCurrent(engine::Culture::invariant());
    // 59.996 becomes 60.00 before the minutes are taken out and gives 1:00.00; splitting first
    // would print 0:60.00. 59.994 rounds down and stays below the minute.
    struct Case {
        const char* sign;
        float seconds;
        const char* expected;
    } cases[] = {
        {"", 75.0f, "1:15.00"},  {"", 119.5f, "1:59.50"},  {"", 125.25f, "2:05.25"},
        {"-", 2.0f, "-0:02.00"}, {"", 0.2f, "0:00.20"},    {"-", 0.2f, "-0:00.20"},
        {"", 0.0f, "0:00.00"},   {"", 59.996f, "1:00.00"}, {"", 59.994f, "0:59.99"},
        {"", 9.999f, "0:10.00"}, {"", 600.0f, "10:00.00"}, {"-", 61.005f, "-1:01.01"},
    };
    // EXPECT rather than ASSERT matters here: a failure must not leave the function before the
    // culture is restored.
    for (const Case& c : cases)
        EXPECT_EQ(DistanceToGhost::gapText(c.sign, c.seconds), c.expected) << c.seconds;
    // Only the decimal separator follows the culture. The colon, the sign and the two-digit
    // seconds stay the same.
    engine::Culture::setCurrent(engine::Culture::named("de-DE"));
    EXPECT_EQ(DistanceToGhost::gapText("-", 2.0f), "-0:02,00");
    EXPECT_EQ(DistanceToGhost::gapText("", 125.25f), "2:05,25");
    engine::Culture::setCurrent(saved);
}

TEST(DistanceToGhostText, IntervalFollowsTheGapBetweenItsBounds) {
    // Below 0.35 the interval is held at 0.35, and up to and including 5.0 it equals the gap.
    // Above that it drops to 2.5 rather than staying at 5, so 5.0 gives 5.0 but 5.01 gives 2.5.
    struct Case {
        float gap, interval;
    } cases[] = {{0, 0.35f},   {0.2f, 0.35f}, {0.35f, 0.35f}, {0.5f, 0.5f},  {2.0f, 2.0f},
                 {5.0f, 5.0f}, {5.01f, 2.5f}, {6.0f, 2.5f},   {100.0f, 2.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DistanceToGhost::intervalFor(c.gap), c.interval) << c.gap;
}

TEST(JsonHelper, RecordsRoundTripAsAnItemsObject) {
    const std::string text = JsonHelper::ToJson(std::vector<int>{12, 30, 51});
    // The exact text matters as well as the round trip, because this form is what lies in the
    // player's stored records.
    EXPECT_EQ(text, R"({"Items":[12,30,51]})");
    EXPECT_EQ(JsonHelper::FromJson<int>(text), (std::vector<int>{12, 30, 51}));
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"Items":[]})");
    EXPECT_EQ(JsonHelper::FromJson<float>(JsonHelper::ToJson(std::vector<float>{0.5f, -2})),
              (std::vector<float>{0.5f, -2}));
}

TEST(JsonHelper, ReadingRecords) {
    // A missing or null array reads as no records, but one bad element refuses the whole text.
    // 2147483647 is the largest 32-bit int and passes, while one more is refused instead of
    // wrapping round. Unknown members such as "x" are skipped.
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> items;
    } cases[] = {
        {R"({})", true, {}}, // an object without its array holds no records
        {R"({"Items":null})", true, {}},
        {R"( { "Items" : [ 1 , 2 ] , "x": 3 } )", true, {1, 2}},
        {R"({"Items":[-4, 2147483647]})", true, {-4, 2147483647}},
        {"", false, {}},
        {"not json", false, {}},
        {R"({"Items":[1,2)", false, {}},
        {R"([1,2,3])", false, {}},
        {R"({"Items":{"a":1}})", false, {}},
        {R"({"Items":[1,"2"]})", false, {}},
        {R"({"Items":[1.5]})", false, {}},
        {R"({"Items":[2147483648]})", false, {}},
        {R"({"Items":[null]})", false, {}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a reason found below comes from this case and not from an
        // earlier one.
        std::string why;
        const auto read = JsonHelper::FromJson<int>(c.text, &why);
        ASSERT_EQ(read.has_value(), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(*read, c.items) << c.text;
        else
            EXPECT_FALSE(why.empty()) << c.text;
    }
}
