// tests/game/data/data_file_test.cpp
#include "game/data/data_file.h"

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// PLAIN sets no file field and no quoting, so a line about the whole file reads "[test] a.json:
// cannot be read: boom". QUOTED puts "(file)" in that place and sets field names in quotes.
constexpr DataFileStyle PLAIN{.prefix = "[test]", .words = {}};
constexpr DataFileStyle QUOTED{.prefix = "[test]", .fileField = "(file)", .quoteFields = true, .words = {}};

} // namespace

// Only a regular file within the size cap is read; anything else is refused unread with its reason,
// and opening a pipe does not wait for a writer.
TEST(DataFile, OnlyRegularFilesWithinTheCapAreRead) {
    testing_storage::TempDir dir;
    // `text` is nullopt for a refused file and "" for an empty one that was read, so the two
    // outcomes cannot be confused. `why` is compared in full and must stay empty after a
    // successful read.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::optional<std::string> text;
        const char* why;
    } cases[] = {
        {"a file", [](const fs::path& f) { testing_storage::writeFile(f, "{\"a\": 1}"); }, "{\"a\": 1}", ""},
        {"an empty file", [](const fs::path& f) { testing_storage::writeFile(f, ""); }, "", ""},
        {"exactly the cap", [](const fs::path& f) { testing_storage::writeFile(f, std::string(16, 'x')); },
         std::string(16, 'x'), ""},
        {"one byte over the cap",
         [](const fs::path& f) { testing_storage::writeFile(f, std::string(17, 'x')); }, std::nullopt,
         "is larger than 16 bytes (17); refused unread"},
        {"no file", [](const fs::path&) {}, std::nullopt, "cannot be read: No such file or directory"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, std::nullopt,
         "is not a regular file"},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, std::nullopt,
         "is not a regular file"},
    };
    // Each case gets its own numbered path, so the folder or pipe left by one case is not in the
    // way of the next.
    int n = 0;
    for (const auto& c : cases) {
        const fs::path file = dir.path() / std::to_string(n++);
        // For "no file" this makes nothing, which leaves the path absent. A failed ASSERT in the
        // pipe case returns only from its lambda, so the read below would still run.
        c.make(file);
        std::string why;
        // The cap of 16 is inclusive: 16 bytes come back whole, while 17 are refused with both
        // numbers in the reason.
        EXPECT_EQ(readBoundedFile(file.string(), 16, why), c.text) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

TEST(DataFile, ARefusedReadIsOneLineNamingTheFileAndItsPath) {
    testing_storage::TempDir dir;
    const fs::path file = dir.path() / "Ice.json";
    engine::ScopedLogCapture capture;
    // The third argument is the path. It differs from the name "Ice.json" here, so the line ends
    // with the path in brackets to show which file was meant.
    DataFileErrors named{PLAIN, "Ice.json", file.string()};
    EXPECT_FALSE(readDataFile(file.string(), named, 100));
    EXPECT_EQ(named.count(), 1);
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error,
                                        "[test] Ice.json: cannot be read: No such file or directory (" +
                                            file.string() + ")"));
    // With the path itself as the name, the line already says where the file is.
    DataFileErrors byPath{PLAIN, file.string(), file.string()};
    EXPECT_FALSE(readDataFile(file.string(), byPath, 100));
    EXPECT_TRUE(capture.sink().contains(
        engine::LogLevel::Error, "[test] " + file.string() + ": cannot be read: No such file or directory"));
    EXPECT_EQ(capture.sink().count(engine::LogLevel::Error, ")("), 0) << "the path is not repeated";
}

// Bad text must come back as an empty result plus one logged line; an exception that got out of
// parseDataFile would fail the test.
TEST(DataFile, ParseFailuresAreOneLineAndNoException) {
    const struct {
        const char* text;
        bool parsed;
        const char* line;
    } cases[] = {
        {R"({"a": [1, 2]})", true, nullptr},
        {"[1, 2", false, "[test] a.json: (file) is not valid JSON: [json.exception.parse_error"},
        {"", false, "[test] a.json: (file) is not valid JSON"},
        {"{} trailing", false, "[test] a.json: (file) is not valid JSON"},
    };
    // The expected lines stop partway, before the wording and position that the JSON library adds,
    // so they are matched as part of a logged line. A null `line` marks the text that parses.
    for (const auto& c : cases) {
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        engine::ScopedLogCapture capture;
        DataFileErrors errors{QUOTED, "a.json"};
        EXPECT_EQ(parseDataFile(c.text, errors).has_value(), c.parsed) << c.text;
        EXPECT_EQ(errors.count(), c.parsed ? 0 : 1) << c.text;
        if (c.line) {
            EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, c.line)) << c.text;
        }
    }
}

TEST(DataFile, TextNestedDeeperThanTheLimitIsRefusedBeforeItIsParsed) {
    // Wraps the number 1 in the given number of levels: nested(2, "[", "]") gives "[[1]]", and
    // with the object opener the result is {"a":{"a":1}}.
    const auto nested = [](int levels, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        text += "1";
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    // The real depth is 1. Counting the 200 brackets in the string would put it far over the
    // limit, and so would taking the escaped quote for the string's end or start wrongly, so this
    // case pins that strings are skipped.
    const std::string brackets = "[\"" + std::string(200, '[') + "\\\"{\"]"; // brackets inside a string
    const struct {
        std::string what, text;
        bool parsed;
    } cases[] = {
        {"arrays at the limit", nested(MAX_NESTING_DEPTH, "[", "]"), true},
        {"arrays past the limit", nested(MAX_NESTING_DEPTH + 1, "[", "]"), false},
        {"objects past the limit", nested(MAX_NESTING_DEPTH + 1, "{\"a\":", "}"), false},
        {"a million levels", nested(1000000, "[", "]"), false},
        {"brackets and an escaped quote inside a string", brackets, true},
    };
    // The limit is inclusive: MAX_NESTING_DEPTH levels parse and one more is refused, for objects
    // as for arrays.
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        DataFileErrors errors{QUOTED, "deep.json"};
        EXPECT_EQ(parseDataFile(c.text, errors).has_value(), c.parsed) << c.what;
        EXPECT_EQ(errors.count(), c.parsed ? 0 : 1) << c.what;
        if (!c.parsed) {
            // The 64 is written out here while the cases use MAX_NESTING_DEPTH, so a change of the
            // constant needs this text changed too. The text ends before the byte offset, which
            // differs from case to case.
            EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error,
                                                "[test] deep.json: (file) nests arrays and objects deeper than 64 "
                                                "levels (at byte "))
                << c.what;
        }
    }
}

TEST(DataFile, WhatAReaderThrowsStaysInsideTheGuard) {
    // `line` is null where nothing is thrown. Running out of memory has a fixed message of its
    // own, whereas other exceptions are reported with their what() text.
    const struct {
        const char* what;
        std::function<int()> read;
        int result;
        const char* line;
    } cases[] = {
        {"no throw", [] { return 7; }, 7, nullptr},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, -1,
         "[test] a.json: does not fit in memory"},
        {"a JSON type error", [] { return nlohmann::json("x").get<int>(); }, -1,
         "[test] a.json: cannot be read: [json.exception.type_error"},
        {"any other", []() -> int { throw std::runtime_error("boom"); }, -1,
         "[test] a.json: cannot be read: boom"},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        DataFileErrors errors{PLAIN, "a.json"};
        // The second function supplies the result after a throw. Its -1 differs from the 7 of the
        // normal case, so the value shows which of the two was returned.
        EXPECT_EQ(guardedRead(errors, c.read, [] { return -1; }), c.result) << c.what;
        EXPECT_EQ(errors.count(), c.line ? 1 : 0) << c.what;
        if (c.line) {
            EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, c.line)) << c.what;
        }
    }
}

TEST(DataFile, FieldLinesFollowTheReadersStyle) {
    // One capture serves both error objects; the prefix and file name in each line tell them
    // apart.
    engine::ScopedLogCapture capture;
    DataFileErrors plain{PLAIN, "a.json"};
    DataFileErrors quoted{QUOTED, "b.json"};
    plain.report("cars[1].mass", "is wrong");
    quoted.report("cars[1].mass", "is wrong");
    // reportFile takes no field name and uses the style's own file field, which stays without
    // quotes even in the quoted style.
    quoted.reportFile("is broken");
    // Each object counts only its own reports, and a report on the whole file counts like one on a
    // field: 1 for plain, 2 for quoted.
    EXPECT_EQ(plain.count(), 1);
    EXPECT_EQ(quoted.count(), 2);
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, "[test] a.json: cars[1].mass is wrong"));
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, "[test] b.json: \"cars[1].mass\" is wrong"));
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, "[test] b.json: (file) is broken"));
}
