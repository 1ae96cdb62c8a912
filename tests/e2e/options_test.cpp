// tests/e2e/options_test.cpp — the game's command line: what each flag sets and what is refused.
#include "app/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Hands argument lists straight to app::parseOptions and checks the Options that come back, so no
// game is started. The helper builds what main would get: a program name at index 0, then the
// arguments, so {"--race"} arrives with a count of 2. The pointers borrow from the string vector,
// which must therefore outlive the call. Refused lines are judged by their error text, accepted
// ones by an empty error and the fields set, and the help text is searched for the same flags.
app::Options parse(std::initializer_list<const char*> args) {
    std::vector<std::string> text{"varok"};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken once the vector is complete, because growing it could move the strings.
    // The loop variable must be a reference, as a copy's characters would be gone after each pass.
    for (std::string& a : text)
        argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, WrongCommandLinesAreRefusedWithAReason) {
    // A flag with an empty value and a flag at the end of the line get different reasons, so both
    // are listed. The number rows cover input that a lenient parser would let through: "inf" and
    // "nan", trailing text as in "0.1s", a leading space, and a value too large for 64 bits.
    const struct {
        std::initializer_list<const char*> args;
        const char* error;
    } cases[] = {
        {{"--race", ""}, "--race needs a map name"},
        {{"--race"}, "--race needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--race", "Desert", "--telemetry", ""}, "--telemetry needs a file"},
        {{"--frame-time", "inf"}, "--frame-time needs a positive number of seconds"},
        {{"--frame-time", "-inf"}, "--frame-time needs a positive number of seconds"},
        {{"--frame-time", "nan"}, "--frame-time needs a positive number of seconds"},
        {{"--frame-time", "0"}, "--frame-time needs a positive number of seconds"},
        {{"--frame-time", "-0.1"}, "--frame-time needs a positive number of seconds"},
        {{"--frame-time", "0.1s"}, "--frame-time needs a positive number of seconds"},
        {{"--frame-time", ""}, "--frame-time needs a positive number of seconds"},
        {{"--frames", "-1"}, "--frames needs a whole number of 0 or more"},
        {{"--frames", "1e3"}, "--frames needs a whole number of 0 or more"},
        {{"--frames", " 5"}, "--frames needs a whole number of 0 or more"},
        {{"--frames", "99999999999999999999999"}, "--frames needs a whole number of 0 or more"},
        {{"--track", "x"}, "--track needs a whole number of 0 or more"},
        {{"--track", "-1"}, "--track needs a whole number of 0 or more"},
        {{"--track", "1.5"}, "--track needs a whole number of 0 or more"},
        {{"--headless", "--track", "1"}, "--track needs --race or the window"},
        {{"--type", "section"}, "--type needs --race"},
        {{"--race", "Desert", "--type", "drift"}, "--type needs time, section or competition"},
        {{"--quality", "Ultra"}, "--quality needs Fastest, BatterySafer, Medium or HighEnd"},
        {{"--quality", "medium"}, "--quality needs Fastest, BatterySafer, Medium or HighEnd"},
        {{"--demo", "--headless"}, "--demo is for the window race"},
        {{"--demo", "--race", "Desert"}, "--demo is for the window race"},
        {{"--headless", "--telemetry", "t.jsonl"}, "--telemetry needs --race, --script or the window"},
        {{"--headless", "--map", "Desert"}, "--map opens the window into a race"},
        {{"--map", ""}, "--map needs a map name"},
        {{"--script", ""}, "--script needs a file"},
        {{"--script", "s.txt", "--map", "Desert"}, "--script starts at the loading screen"},
        {{"--script", "s.txt", "--track", "1"}, "--script starts at the loading screen"},
        {{"--headless", "--script", "s.txt", "--race", "Desert"}, "--script starts at the loading screen"},
        {{"--no-such-flag"}, "unknown option --no-such-flag"},
    };
    for (const auto& c : cases) {
        const app::Options o = parse(c.args);
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        // Searching backwards from position 0 can match only at the start, so the reason must open
        // the message and may be followed by more text. An accepted line has an empty error and
        // fails here.
        EXPECT_EQ(o.error.rfind(c.error, 0), 0u) << line << "-> \"" << o.error << "\"";
    }
}

TEST(Options, FlagsOfTheWindowAndTheHeadlessRace) {
    app::Options o = parse({"--track", "1", "--quality", "HighEnd", "--demo", "--telemetry", "/tmp/t.jsonl"});
    EXPECT_EQ(o.error, "");
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.track, 1);
    // A failed ASSERT leaves the test, so the dereference below is reached only with a value
    // present.
    ASSERT_TRUE(o.quality);
    EXPECT_EQ(*o.quality, 2);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.telemetry, "/tmp/t.jsonl");
    EXPECT_TRUE(o.windowRace());
    // Layout 0 is a real choice and must not be confused with a missing --track, which the empty
    // command line below expects to open no race.
    EXPECT_TRUE(parse({"--track", "0"}).windowRace()) << "a layout asked for is a race to open";
    EXPECT_TRUE(parse({"--map", "Desert"}).windowRace());
    // The table above refuses --telemetry with --headless alone; adding --script makes the pair
    // valid.
    o = parse({"--headless", "--script", "s.txt", "--telemetry", "t.jsonl"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.script, "s.txt");

    o = parse({"--race", "Desert", "--track", "7", "--type", "section", "--frame-time", "0.05", "--frames",
               "0", "--telemetry", "t.jsonl", "--quality", "Fastest"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.raceMap, "Desert");
    EXPECT_EQ(o.track, 7); // which layouts exist is the map's to say
    EXPECT_EQ(o.raceType, "section");
    EXPECT_FLOAT_EQ(o.frameSeconds, 0.05f);
    // Zero is an accepted frame count, so a separate flag has to show that it was given.
    EXPECT_TRUE(o.framesSet);
    EXPECT_EQ(o.frames, 0u);
    ASSERT_TRUE(o.quality);
    // Looking the name up through the stored index keeps this check independent of the order of
    // the names.
    EXPECT_STREQ(app::QUALITY_NAMES[*o.quality], "Fastest");

    o = parse({});
    EXPECT_EQ(o.error, "");
    EXPECT_FALSE(o.quality) << "without the flag the stored setting rules";
    EXPECT_FALSE(o.demo);
    EXPECT_TRUE(o.telemetry.empty());
    EXPECT_FALSE(o.windowRace()) << "the window opens on the loading screen";
}

TEST(Options, EveryFlagIsInTheHelp) {
    const std::string help = app::usage();
    // Two spaces before and one after tie the match to a whole flag in the option list, not to a
    // mention in a sentence or the start of a longer flag. The list is kept by hand, so a new flag
    // needs an entry here.
    for (const char* flag :
         {"--headless", "--frames", "--frame-time", "--data-dir", "--race", "--track", "--map", "--type",
          "--quality", "--demo", "--telemetry", "--script", "--verbose", "--help"})
        EXPECT_NE(help.find(std::string("  ") + flag + " "), std::string::npos) << flag;
}

} // namespace
