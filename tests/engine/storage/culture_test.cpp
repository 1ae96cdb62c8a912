/*
 * Checks the regional conventions for numbers and dates: how a language tag or the environment
 * selects them, and how values are written and read back under them. Tables pair each input with
 * its exact expected text or value, and an empty optional marks text that must be refused. Parsing
 * is expected to be strict, accepting only the chosen culture's own form.
 */
#include "engine/storage/culture.h"

#include <gtest/gtest.h>

#include <optional>

using engine::CivilTime;
using engine::Culture;

TEST(Culture, TagsAndEnvironmentChooseTheConventions) {
    struct Case {
        const char* tag;
        const char* name;
        char decimal;
        Culture::DateOrder order;
        // The name shows the tag after cleaning: "de_AT.UTF-8" loses its encoding and gets a
        // hyphen. An unknown tag falls back to the invariant conventions, which put the month
        // first like en-US but use the 24-hour clock.
        bool twelveHour;
    } cases[] = {
        {"de-DE", "de-DE", ',', Culture::DateOrder::DayMonthYear, false},
        {"de_AT.UTF-8", "de-AT", ',', Culture::DateOrder::DayMonthYear, false},
        {"en-US", "en-US", '.', Culture::DateOrder::MonthDayYear, true},
        {"en_GB.UTF-8", "en-GB", '.', Culture::DateOrder::DayMonthYear, false},
        {"C", "invariant", '.', Culture::DateOrder::MonthDayYear, false},
        {"xx-YY", "invariant", '.', Culture::DateOrder::MonthDayYear, false},
    };
    for (const Case& c : cases) {
        const Culture culture = Culture::named(c.tag);
        EXPECT_EQ(culture.name, c.name) << c.tag;
        EXPECT_EQ(culture.decimalMark, c.decimal) << c.tag;
        EXPECT_EQ(culture.dateOrder, c.order) << c.tag;
        EXPECT_EQ(culture.twelveHourClock, c.twelveHour) << c.tag;
    }
    // LC_NUMERIC is set but empty, which must count as unset and let LANG decide; other names
    // answer null.
    auto env = [](const char* name) -> const char* {
        return std::string_view(name) == "LANG"         ? "de_DE.UTF-8"
               : std::string_view(name) == "LC_NUMERIC" ? ""
                                                        : nullptr;
    };
    EXPECT_EQ(Culture::fromEnvironment(env).name, "de-DE");
}

TEST(Culture, NumbersUseTheCulturesMarkBothWays) {
    const Culture de = Culture::named("de-DE");
    const Culture en = Culture::named("en-US");
    EXPECT_EQ(de.fixed(5.5, 2), "5,50");
    EXPECT_EQ(en.fixed(5.5, 2), "5.50");
    struct Case {
        const Culture* culture;
        const char* text;
        // The other culture's mark is refused, not skipped as a grouping sign, so "55.25" in
        // German does not turn into 5525. The whole text has to be a finite number, which rules
        // out "1.5x", "inf" and "nan".
        std::optional<double> value;
    } cases[] = {
        {&de, "55,25", 55.25},        {&de, "-3", -3.0},          {&de, "55.25", std::nullopt},
        {&en, "55.25", 55.25},        {&en, "1E-05", 1e-5},       {&en, "+2.5", 2.5},
        {&en, "55,25", std::nullopt}, {&en, "abc", std::nullopt}, {&en, "", std::nullopt},
        {&en, "1.5x", std::nullopt},  {&en, "inf", std::nullopt}, {&en, "nan", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.culture->parseNumber(c.text), c.value) << c.culture->name << " " << c.text;
}

TEST(Culture, DateTimesRoundTripInTheGeneralForm) {
    const CivilTime afternoon{2026, 12, 3, 14, 5, 9};
    // A leap day at hour 0, which the 12-hour clock writes as 12 AM.
    const CivilTime midnight{2024, 2, 29, 0, 0, 0};
    struct Case {
        const char* tag;
        CivilTime time;
        const char* text;
    } cases[] = {
        {"de-DE", afternoon, "03.12.2026 14:05:09"},  {"en-US", afternoon, "12/3/2026 2:05:09 PM"},
        {"en-US", midnight, "2/29/2024 12:00:00 AM"}, {"en-GB", afternoon, "03/12/2026 14:05:09"},
        {"sv-SE", afternoon, "2026-12-03 14:05:09"},
    };
    for (const Case& c : cases) {
        const Culture culture = Culture::named(c.tag);
        EXPECT_EQ(culture.dateTimeText(c.time), c.text) << c.tag;
        // Reading the same text back must give the same time, so 2:05:09 PM has to become hour 14
        // and 12:00:00 AM hour 0.
        EXPECT_EQ(culture.parseDateTime(c.text), c.time) << c.tag;
    }
    const Culture de = Culture::named("de-DE");
    // In turn: a day February lacks, an hour past 23, a missing time, no date at all, and a PM
    // mark in a 24-hour culture.
    for (const char* bad :
         {"31.02.2026 10:00:00", "03.12.2026 24:00:00", "03.12.2026", "abc", "03.12.2026 14:05:09 PM"})
        EXPECT_EQ(de.parseDateTime(bad), std::nullopt) << bad;
    // With a PM mark the hour may not exceed 12, so 13 is refused rather than taken as 1 PM.
    EXPECT_EQ(Culture::named("en-US").parseDateTime("12/3/2026 13:05:09 PM"), std::nullopt);
}
