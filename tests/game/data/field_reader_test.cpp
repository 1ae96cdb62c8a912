// tests/game/data/field_reader_test.cpp
#include "game/data/field_reader.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using nlohmann::json;

namespace {

// With the default words, a required field that is absent "is missing", and a number outside its
// range is told just the range, as in "must be from 1 to 5".
constexpr DataFileStyle PLAIN{.prefix = "[test]", .words = {}};
// Ranges restate the type, counts are spelled, vectors are lists first, missing uses the type's words.
constexpr DataFileStyle RANGED{.prefix = "[test]",
                               .rangeNamesType = true,
                               .spellCounts = true,
                               .vectorsNeedList = true,
                               .words = {.missing = nullptr}};

// Puts a space after each number, so {1, 2, 3} becomes "1 2 3 " and an empty vector becomes "". A
// refused vector therefore compares equal to an empty expected text.
std::string str(const std::vector<float>& v) {
    std::ostringstream s;
    for (float f : v)
        s << f << ' ';
    return s.str();
}

// One table row covers one typed read. Results of different types are compared as text so they can
// share the table: std::to_string turns 0.5 into "0.500000" and a flag into "0" or "1".
struct FieldCase {
    const char* what;
    // Held by reference, so it must name a style that outlives the table, as the constants at
    // namespace scope do.
    const DataFileStyle& style;
    const char* object; ///< the members of `{"o": {...}}`, read at path "o"
    std::function<std::string(FieldReader&)> read;
    std::string value;
    const char* line; ///< the error line after "[test] f.json: ", or none
};

} // namespace

// Each typed read answers the value, or the fallback after exactly one line naming the field path.
TEST(FieldReader, EachTypedReadAnswersTheValueOrItsFallbackWithOneLine) {
    using R = FieldReader&;
    // The integer fallback 9 lies outside 1 to 5 and the number fallback 2 outside 0 to 1, so a
    // fallback cannot be taken for an accepted value, and it is returned without being
    // range-checked itself. Two inputs guard conversions: 18446744073709551615 would wrap to -1 as
    // a signed 64-bit value and pass the default range, and 1e39 is above the largest float, about
    // 3.4e38, and would become infinity.
    const FieldCase cases[] = {
        {"text", PLAIN, R"("t": "hi")", [](R r) { return r.text("t", "x"); }, "hi", nullptr},
        {"optional text missing", PLAIN, "", [](R r) { return r.text("t", "x"); }, "x", nullptr},
        {"required text missing", PLAIN, "", [](R r) { return r.text("t", "x", Need::Required); }, "x",
         "o.t is missing"},
        {"missing in the type's words", RANGED, "", [](R r) { return r.text("t", "x", Need::Required); }, "x",
         "o.t must be a text"},
        {"text of wrong type", PLAIN, R"("t": 3)", [](R r) { return r.text("t", "x"); }, "x",
         "o.t must be a text"},
        {"empty text where refused", PLAIN, R"("t": "")",
         [](R r) { return r.text("t", "x", Need::Optional, true); }, "x", "o.t must be a text"},
        {"empty text allowed", PLAIN, R"("t": "")", [](R r) { return r.text("t", "x"); }, "", nullptr},
        {"integer", PLAIN, R"("i": 4)", [](R r) { return std::to_string(r.integer("i", 9, 1, 5)); }, "4",
         nullptr},
        {"integer at its bounds", PLAIN, R"("a": 1, "b": 5)",
         [](R r) { return std::to_string(r.integer("a", 9, 1, 5) + r.integer("b", 9, 1, 5)); }, "6", nullptr},
        {"integer out of range", PLAIN, R"("i": 6)",
         [](R r) { return std::to_string(r.integer("i", 9, 1, 5)); }, "9", "o.i must be from 1 to 5"},
        {"range restating the type", RANGED, R"("i": 0)",
         [](R r) { return std::to_string(r.integer("i", 9, 1, 5)); }, "9",
         "o.i must be a whole number from 1 to 5"},
        {"fraction for an integer", PLAIN, R"("i": 2.5)",
         [](R r) { return std::to_string(r.integer("i", 9, 1, 5)); }, "9", "o.i must be a whole number"},
        {"fraction, range restated", RANGED, R"("i": 2.5)",
         [](R r) { return std::to_string(r.integer("i", 9, 1, 5)); }, "9",
         "o.i must be a whole number from 1 to 5"},
        {"unsigned past the signed range", PLAIN, R"("i": 18446744073709551615)",
         [](R r) { return std::to_string(r.integer("i", 9)); }, "9",
         "o.i must be from -2147483648 to 2147483647"},
        {"number between", PLAIN, R"("n": 0.5)",
         [](R r) { return std::to_string(r.number("n", 2, Bounds::between(0, 1))); }, "0.500000", nullptr},
        {"number past max", RANGED, R"("n": 1.5)",
         [](R r) { return std::to_string(r.number("n", 2, Bounds::between(0, 1))); }, "2.000000",
         "o.n must be a number from 0 to 1"},
        {"number at an exclusive min", PLAIN, R"("n": 0)",
         [](R r) { return std::to_string(r.number("n", 2, Bounds::above(0))); }, "2.000000",
         "o.n must be above 0"},
        {"number below an inclusive min", PLAIN, R"("n": -0.25)",
         [](R r) { return std::to_string(r.number("n", 2, Bounds::atLeast(0.5))); }, "2.000000",
         "o.n must be at least 0.5"},
        {"number of wrong type", PLAIN, R"("n": "5")",
         [](R r) { return std::to_string(r.number("n", 2, Bounds::above(0))); }, "2.000000",
         "o.n must be a number"},
        {"wrong type, range restated", RANGED, R"("n": "5")",
         [](R r) { return std::to_string(r.number("n", 2, Bounds::between(0, 1))); }, "2.000000",
         "o.n must be a number from 0 to 1"},
        {"flag", PLAIN, R"("f": false)", [](R r) { return std::to_string(r.flag("f", true)); }, "0", nullptr},
        {"flag of wrong type", PLAIN, R"("f": 1)", [](R r) { return std::to_string(r.flag("f", true)); }, "1",
         "o.f must be true or false"},
        {"vector", PLAIN, R"("v": [1, 2, 3])", [](R r) { return str(r.numbers("v", 3)); }, "1 2 3 ", nullptr},
        {"vector too short", PLAIN, R"("v": [1, 2])", [](R r) { return str(r.numbers("v", 3)); }, "",
         "o.v must be 3 numbers"},
        {"vector not a list", PLAIN, R"("v": "x")", [](R r) { return str(r.numbers("v", 3)); }, "",
         "o.v must be 3 numbers"},
        {"vector not a list, list first", RANGED, R"("v": "x")", [](R r) { return str(r.numbers("v", 3)); },
         "", "o.v must be a list"},
        {"vector with zero where positive", RANGED, R"("v": [1, 0, 1])",
         [](R r) { return str(r.numbers("v", 3, Need::Optional, {.positive = true})); }, "",
         "o.v must be three numbers above 0"},
        {"vector past its limit", PLAIN, R"("v": [1, -11, 1])",
         [](R r) { return str(r.numbers("v", 3, Need::Optional, {.limit = 10})); }, "",
         "o.v must be 3 numbers from -10 to 10"},
        {"vector too big for a float", PLAIN, R"("v": [1, 1e39, 1])",
         [](R r) { return str(r.numbers("v", 3)); }, "", "o.v must be 3 numbers"},
        {"vec3 keeps its fallback", PLAIN, R"("v": [1, 2])",
         [](R r) {
             // A refused vector gives back the whole fallback, with nothing merged in from the
             // file: y is 8 from the fallback, not the 2 that the short list holds at that place.
             return std::to_string(r.vec3("v", {7, 8, 9}).y);
         },
         "8.000000", "o.v must be 3 numbers"},
        {"colour", PLAIN, R"("c": [0, 0.5, 1, 1])", [](R r) { return std::to_string(r.color("c", {}).g); },
         "0.500000", nullptr},
        {"colour of three", PLAIN, R"("c": [0, 0.5, 1])",
         [](R r) { return std::to_string(r.color("c", engine::Color::white()).g); }, "1.000000",
         "o.c must be 4 numbers"},
        {"texts leave out what is not a text", PLAIN, R"("l": ["a", 2, "b"])",
         [](R r) {
             // One bad entry does not discard the list. The 2 at index 1 is reported under its own
             // index and skipped, leaving "a" and "b". The size test keeps the indexing in bounds
             // and shows "?" for any other length.
             const auto t = r.texts("l");
             return t.size() == 2 ? t[0] + t[1] : "?";
         },
         "ab", "o.l[1] must be a text"},
        {"list", PLAIN, R"("l": [1])", [](R r) { return std::to_string(r.list("l") != nullptr); }, "1",
         nullptr},
        {"list of wrong type", PLAIN, R"("l": {})",
         [](R r) { return std::to_string(r.list("l") != nullptr); }, "0", "o.l must be a list"},
        {"list with its own words", RANGED, "",
         [](R r) { return std::to_string(r.list("l", Need::Required, "needs cups") != nullptr); }, "0",
         "o.l needs cups"},
        {"member object", PLAIN, R"("m": 1)", [](R r) { return std::to_string(r.object("m") != nullptr); },
         "0", "o.m must be an object"},
        {"required member", PLAIN, "",
         [](R r) { return std::to_string(r.member("m", Need::Required) != nullptr); }, "0", "o.m is missing"},
    };
    for (const FieldCase& c : cases) {
        // The capture and the error collector are made anew for each row, so counts start at zero
        // and a line from an earlier row cannot satisfy a later one.
        engine::ScopedLogCapture capture;
        // An empty member text gives {"o": {}}, an object without fields, which is how the
        // missing-field rows are made. The file is const, so looking up "o" cannot insert it. The
        // wrapper guarantees the key is there, which that lookup requires.
        const json file = json::parse(std::string(R"({"o": {)") + c.object + "}}");
        DataFileErrors errors{c.style, "f.json"};
        FieldReader r(file["o"], "o", errors);
        // The read has to come first, as it is what writes the error line that the count, ok() and
        // the log are then checked for.
        EXPECT_EQ(c.read(r), c.value) << c.what;
        EXPECT_EQ(errors.count(), c.line ? 1 : 0) << c.what;
        // ok() must agree with the count. A missing optional field is no error, so it yields the
        // fallback and still leaves the reader ok.
        EXPECT_EQ(r.ok(), c.line == nullptr) << c.what;
        if (c.line) {
            EXPECT_TRUE(
                capture.sink().contains(engine::LogLevel::Error, std::string("[test] f.json: ") + c.line))
                << c.what << ": wanted " << c.line;
        }
    }
}

TEST(FieldReader, AValueThatIsNoObjectIsReportedOnceAndReadsAsMissing) {
    const struct {
        // An empty path stands for the root of the file and is shown as "(top level)", since the
        // message would otherwise name nothing.
        const char* path;
        const char* line;
    } cases[] = {{"", "[test] f.json: (top level) must be an object"},
                 {"cars[0]", "[test] f.json: cars[0] must be an object"}};
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        DataFileErrors errors{PLAIN, "f.json"};
        FieldReader r(json::array({1, 2}), c.path, errors);
        // A required field would normally add its own line when absent. Here the complaint about
        // the non-object covers it, so this read and the next one return their fallbacks silently
        // and the total stays at 1.
        EXPECT_EQ(r.text("name", "x", Need::Required), "x");
        EXPECT_EQ(r.integer("n", 3, 0, 9, Need::Required), 3);
        // has() answers false for a non-object, so code that asks before reading takes the same
        // path as for an absent field.
        EXPECT_FALSE(r.has("name"));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(errors.count(), 1) << "members of a non-object are not reported one by one";
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, c.line)) << c.path;
    }
}

TEST(FieldReader, NestedReadersNameTheFullPathAndOkCountsOnlyTheirOwnLines) {
    engine::ScopedLogCapture capture;
    const json file = json::parse(R"({"layouts": [{"gates": [{"number": 1}, {"number": "x"}]}]})");
    DataFileErrors errors{PLAIN, "f.json"};
    // Readers do not know where they sit in the file, so the caller passes the path.
    // indexedPath("layouts", 0) gives "layouts[0]", and all three readers share one error
    // collector.
    FieldReader layout(file["layouts"][0], indexedPath("layouts", 0), errors);
    const json* gates = layout.list("gates", Need::Required);
    // list() returns null when the field is refused, so the test has to stop here before the
    // pointer is dereferenced.
    ASSERT_TRUE(gates);
    // The path is built in two steps: pathOf("gates") gives "layouts[0].gates", then the index
    // makes it "layouts[0].gates[0]". The final message proves that no level is lost.
    FieldReader first((*gates)[0], indexedPath(layout.pathOf("gates"), 0), errors);
    EXPECT_EQ(first.integer("number", 0), 1);
    // This must be checked before the second gate is read, because that read adds a line to the
    // shared collector and turns this same answer to false.
    EXPECT_TRUE(first.ok());
    FieldReader second((*gates)[1], indexedPath(layout.pathOf("gates"), 1), errors);
    EXPECT_EQ(second.integer("number", 0), 0);
    EXPECT_FALSE(second.ok());
    EXPECT_FALSE(first.ok()) << "ok() counts every line written since the reader was made";
    EXPECT_FALSE(layout.ok()) << "a line below a reader counts for it too";
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error,
                                        "[test] f.json: layouts[0].gates[1].number must be a whole number"));
}
