/*
 * Checks how a map's JSON becomes a MapData, or is refused with a log line naming the file and the
 * field. MapFile::parse takes text plus a file name for its messages; MapFile::read takes a path
 * and also demands what a race needs, such as terrain, gates and a finish. mapText and raceableMap
 * build sound text for these two, into which a test puts the part it is about. A ScopedLogCapture
 * made before the call collects the errors to compare. Other tests hold the shipped maps to the
 * same rules.
 */
#include "game/scenes/map_file.h"

#include "game/events/build_numbers.h"
#include "game/progression/persistent_keys.h"
#include "game/scenes/menu_data.h"

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

const std::filesystem::path SHIPPED = std::filesystem::path(VAROK_SOURCE_DIR) / "data";

// The text ends in a comma and a space because it is pasted in front of further members. The two
// numbers of min and max are x and z, so the area runs from -100 to 100 in x and from -50 to 50 in
// z.
const std::string BOUNDS = R"("bounds": {"min": [-100, -50], "max": [100, 50]}, )";

// One layout with a spawn inside the bounds; `layoutExtra` adds members to it, `rootExtra` to the
// file, `bounds` is the file's playable area.
std::string mapText(const std::string& layoutExtra, const std::string& rootExtra = "",
                    const std::string& bounds = BOUNDS) {
    // The pieces are joined as plain text, so the commas are the caller's job: `layoutExtra`
    // follows the spawn and must begin with a comma, while `rootExtra` and `bounds` come before
    // "layouts" and must end with one. Passing `, "name": "Loop"` gives a layout holding a spawn
    // and a name.
    return R"({"map": "Ice", )" + bounds + rootExtra + R"("layouts": [{"spawn": {"position": [1, 2, 3]})" +
           layoutExtra + "}]}";
}

TEST(MapFile, ShippedTestMapReadsCleanlyWithEverythingARaceNeeds) {
    // The capture has to exist before the file is read, or the errors logged during reading would
    // not be counted.
    engine::ScopedLogCapture capture;
    const MapFile::Result r = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(capture.sink().count(engine::LogLevel::Error), 0);
    const MapData& m = *r.map;
    EXPECT_EQ(m.name, "Desert");
    ASSERT_GE(m.layouts.size(), 2u);
    // At least one layout needs five gates or more and at least one needs two rounds; they may be
    // the same layout or different ones.
    EXPECT_TRUE(std::any_of(m.layouts.begin(), m.layouts.end(),
                            [](const MapLayout& l) { return l.gates.size() >= 5; }));
    EXPECT_TRUE(std::any_of(m.layouts.begin(), m.layouts.end(),
                            [](const MapLayout& l) { return l.finish.rounds == 2; }));
    for (const MapLayout& l : m.layouts) {
        EXPECT_TRUE(l.usable && l.finish.present) << l.name;
        // Gate numbers must run 1, 2, 3 and so on in file order, so the gate at index 0 carries
        // number 1. A gap or a swapped pair fails here.
        for (std::size_t i = 0; i < l.gates.size(); ++i)
            EXPECT_EQ(l.gates[i].number, static_cast<int>(i) + 1) << l.name;
        EXPECT_FALSE(l.explosives.empty()) << l.name;
        EXPECT_FALSE(l.restorables.empty()) << l.name;
    }
    ASSERT_TRUE(m.terrain.present);
    // samples() gives one height for each point of a square grid, so a resolution of 3 would mean
    // 9 values.
    EXPECT_EQ(m.terrain.samples().size(),
              static_cast<std::size_t>(m.terrain.resolution * m.terrain.resolution));
}

// Gives some fields a value and leaves others out, so that reading and defaults are checked in one
// pass. The text has no terrain and still counts no error, because parse alone does not ask for
// one; that demand is met in the tests that go through read.
TEST(MapFile, LayoutFieldsAndDefaults) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r =
        MapFile::parse(mapText(R"(, "name": "Loop", "driveForceMultiplier": 0.8, "startWithDriverView": true,
            "gates": [{"number": 2, "position": [0, 0, 20], "rotation": [0, 90, 0], "size": [8, 4, 1]},
                      {"number": 1, "position": [0, 0, 10]}],
            "finish": {"position": [0, 0, 30], "rounds": 3},
            "explosives": [{"position": [5, 0, 5]}],
            "restorables": [{"position": [6, 0, 6], "mass": 12}])"),
                       "Ice.json");
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.errors, 0);
    const MapLayout& l = r.map->layouts.at(0);
    EXPECT_EQ(l.name, "Loop");
    EXPECT_EQ(l.spawn.position, engine::Vec3(1, 2, 3));
    EXPECT_EQ(l.spawn.scale, engine::Vec3(1));
    EXPECT_FLOAT_EQ(l.driveForceMultiplier, 0.8f);
    EXPECT_TRUE(l.startWithDriverView);
    ASSERT_EQ(l.gates.size(), 2u);
    // The gates stay in the order of the file and are not sorted by number: the gate numbered 2 is
    // written first and stays at index 0.
    EXPECT_EQ(l.gates[0].number, 2);
    EXPECT_EQ(l.gates[0].box.pose.rotation, engine::Vec3(0, 90, 0));
    EXPECT_EQ(l.gates[0].box.size, engine::Vec3(8, 4, 1));
    // The second gate has no size of its own and gets 1 in each direction.
    EXPECT_EQ(l.gates[1].box.size, engine::Vec3(1));
    EXPECT_TRUE(l.finish.present);
    EXPECT_EQ(l.finish.rounds, 3);
    EXPECT_EQ(l.explosives.size(), 1u);
    ASSERT_EQ(l.restorables.size(), 1u);
    EXPECT_FLOAT_EQ(l.restorables[0].mass, 12);
    EXPECT_FALSE(r.map->terrain.present);
}

// A broken part is named by file and field, left out, and the rest of the map stays.
TEST(MapFile, BrokenPartsAreNamedAndLeftOut) {
    struct Case {
        const char* what;
        std::string text;
        const char* errorLine;
        // How many gates of the layout must survive. It is 1 where one of two gates is broken, and
        // 0 in the cases whose text has no gates to begin with.
        std::size_t gatesKept;
    };
    // Continues a first gate that the case has already opened, closes it, and adds a sound gate
    // numbered 2. A case that opens with number 2 therefore makes the second gate the repeat; the
    // first one seen keeps the number.
    const std::string twoGates = R"("position": [0, 0, 10]}, {"number": 2, "position": [0, 0, 20]}])";
    const Case cases[] = {
        {"gate without number", mapText(R"(, "gates": [{)" + twoGates),
         "Ice.json: layouts[0].gates[0].number is missing", 1},
        {"gate number 0", mapText(R"(, "gates": [{"number": 0, )" + twoGates),
         "Ice.json: layouts[0].gates[0].number must be a whole number from 1", 1},
        {"repeated number", mapText(R"(, "gates": [{"number": 2, )" + twoGates),
         "Ice.json: layouts[0].gates[1].number repeats gate number 2", 1},
        {"gate size not positive", mapText(R"(, "gates": [{"number": 1, "size": [1, 0, 1], )" + twoGates),
         "Ice.json: layouts[0].gates[0].size must be 3 numbers above 0", 1},
        {"gate position not numbers",
         mapText(R"(, "gates": [{"number": 1, "position": "x"}, {"number": 2, "position": [0, 0, 20]}])"),
         "Ice.json: layouts[0].gates[0].position must be 3 numbers", 1},
        {"finish rounds 0", mapText(R"(, "finish": {"position": [0, 0, 1], "rounds": 0})"),
         "Ice.json: layouts[0].finish.rounds must be a whole number from 1", 0},
        {"multiplier negative", mapText(R"(, "driveForceMultiplier": -1)"),
         "Ice.json: layouts[0].driveForceMultiplier must be a number", 0},
        {"wrong height count",
         mapText("", R"("terrain": {"resolution": 3, "size": [10, 5, 10], "heights": [0, 1]}, )"),
         "Ice.json: terrain.heights must hold resolution × resolution (9)", 0},
        {"view flag not a flag", mapText(R"(, "startWithDriverView": 1)"),
         "Ice.json: layouts[0].startWithDriverView must be true or false", 0},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture capture;
        const MapFile::Result r = MapFile::parse(c.text, "Ice.json");
        ASSERT_TRUE(r.map) << c.what;
        EXPECT_GE(r.errors, 1) << c.what;
        // The expected text need only be part of a logged line, so a case may give just the
        // beginning of a longer message.
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, std::string("[maps] ") + c.errorLine))
            << c.what;
        // The layout itself must still be at index 0, whatever was dropped from it. For a broken
        // finish, multiplier, terrain or view flag the count of 0 only says that no gate appeared
        // from nowhere.
        EXPECT_EQ(r.map->layouts.at(0).gates.size(), c.gatesKept) << c.what;
    }
}

// The three screens cover the three ways to write a camera: an object with a position and a point
// to look at, the word "race", and nothing. The first sets hasCamera, the second raceCamera, and
// the third leaves both false.
TEST(MapFile, ALayoutsTutorialReadsItsScreensCamerasAndKey) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r =
        MapFile::parse(mapText(R"(, "tutorial": {"firstStartKey": "TUT", "everyTime": true, "screens": [
            {"text": "One", "camera": {"position": [1, 2, 3], "lookAt": [4, 5, 6]}},
            {"text": "Two", "camera": "race"}, {"text": "Three"}], "afterRace": {"text": "Done"}})"),
                       "Ice.json");
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.errors, 0);
    const MapTutorial& t = r.map->layouts.at(0).tutorial;
    EXPECT_TRUE(t.present);
    EXPECT_EQ(t.firstStartKey, "TUT");
    EXPECT_TRUE(t.everyTime);
    ASSERT_EQ(t.screens.size(), 3u);
    EXPECT_EQ(t.screens[0].text, "One");
    EXPECT_TRUE(t.screens[0].hasCamera);
    EXPECT_EQ(t.screens[0].lookAt, engine::Vec3(4, 5, 6));
    EXPECT_TRUE(t.screens[1].raceCamera);
    EXPECT_FALSE(t.screens[2].hasCamera || t.screens[2].raceCamera);
    EXPECT_EQ(t.afterRace.text, "Done");
    // A layout without the member has a tutorial marked as not present, so callers can read the
    // struct without a null check.
    EXPECT_FALSE(MapFile::parse(mapText(""), "Ice.json").map->layouts.at(0).tutorial.present);
}

// The first launch races the tutorial event: its layout must be the one that carries the tutorial,
// and no other race of that map shows it.
TEST(MapFile, TheShippedTutorialEventRacesTheOnlyLayoutWithATutorial) {
    const MenuData menu = MenuData::read(SHIPPED);
    // The event stores its map as a number, which BuildNumbers turns into the name that the file
    // path is built from.
    const auto mapName = BuildNumbers::mapName(menu.tutorialEvent.map);
    const MapFile::Result r = MapFile::read(MapFile::pathFor(SHIPPED, mapName));
    ASSERT_TRUE(r.map) << mapName;
    // The cast makes a negative track number a huge one, so the range check on the next line
    // catches it as well and the indexing below stays in bounds.
    const auto track = static_cast<std::size_t>(menu.tutorialEvent.trackNumber);
    ASSERT_LT(track, r.map->layouts.size());
    // Both directions are checked at once: the event's own layout must carry a tutorial, and a
    // tutorial on any other layout fails too.
    for (std::size_t i = 0; i < r.map->layouts.size(); ++i)
        EXPECT_EQ(r.map->layouts[i].tutorial.present, i == track) << "layout " << i;
    const MapTutorial& t = r.map->layouts[track].tutorial;
    EXPECT_TRUE(r.map->layouts[track].usable);
    EXPECT_FALSE(t.screens.empty());
    EXPECT_FALSE(t.afterRace.text.empty());
    EXPECT_NE(t.firstStartKey, PersistentKeys::FIRST_START) << "the loading screen writes that one first";
}

TEST(MapFile, ABrokenTutorialIsNamedAndTheLayoutStillRaces) {
    struct Case {
        const char* what;
        std::string tutorial;
        const char* errorLine;
        // Whether the tutorial as a whole survives. Without its key it is dropped, while a fault
        // inside one screen is logged and leaves the tutorial present.
        bool present;
    };
    const Case cases[] = {
        {"no key", R"({"screens": [{"text": "A"}]})",
         "Ice.json: layouts[0].tutorial.firstStartKey is missing", false},
        {"camera word", R"({"firstStartKey": "T", "screens": [{"text": "A", "camera": "top"}]})",
         "Ice.json: layouts[0].tutorial.screens[0].camera must be \"race\" or an object", true},
        {"camera without lookAt",
         R"({"firstStartKey": "T", "screens": [{"text": "A", "camera": {"position": [0, 1, 0]}}]})",
         "Ice.json: layouts[0].tutorial.screens[0].camera.lookAt is missing", true},
        {"screen without text", R"({"firstStartKey": "T", "screens": [{}]})",
         "Ice.json: layouts[0].tutorial.screens[0].text is missing", true},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture capture;
        const MapFile::Result r = MapFile::parse(mapText(R"(, "tutorial": )" + c.tutorial), "Ice.json");
        ASSERT_TRUE(r.map) << c.what;
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, std::string("[maps] ") + c.errorLine))
            << c.what;
        EXPECT_EQ(r.map->layouts.at(0).tutorial.present, c.present) << c.what;
    }
}

// A track number is an index into the layouts, as the tutorial event's is. Removing the broken
// layout would move B from 1 to 0 and send such a number to the wrong track, so the entry stays
// and is only marked as not usable.
TEST(MapFile, LayoutWithoutSpawnKeepsItsIndexButCannotBeRaced) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r =
        MapFile::parse(R"({"map": "Ice", )" + BOUNDS +
                           R"("layouts": [{"name": "A"}, {"name": "B", "spawn": {"position": [0, 0, 0]}}]})",
                       "Ice.json");
    ASSERT_TRUE(r.map);
    ASSERT_EQ(r.map->layouts.size(), 2u);
    EXPECT_FALSE(r.map->layouts[0].usable);
    EXPECT_TRUE(r.map->layouts[1].usable);
    EXPECT_EQ(r.map->layouts[1].name, "B");
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, "Ice.json: layouts[0].spawn is missing"));
}

// These faults cost the whole map, unlike a broken gate or hazard. They include text that is not
// JSON, a root that is no object, a map name that is absent or unknown, and a list in which no
// layout can be used.
TEST(MapFile, NothingToRaceGivesNoMap) {
    const struct {
        const char* text;
        const char* errorLine;
    } cases[] = {
        {"{not json", "Ice.json: (file) is not valid JSON"},
        {R"({"map": "Ice", "layouts": []})", "Ice.json: layouts holds no usable track layout"},
        {R"({"map": "Ice", "layouts": [{"spawn": {}}]})", "Ice.json: layouts[0].spawn.position is missing"},
        {R"({"layouts": [{"spawn": {"position": [0, 0, 0]}}]})", "Ice.json: map is missing"},
        {R"({"map": "Atlantis", "layouts": [{"spawn": {"position": [0, 0, 0]}}]})",
         "Ice.json: map must name one of the game's maps, not \"Atlantis\""},
        {R"([1, 2])", "Ice.json: (file) must be an object"},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        const MapFile::Result r = MapFile::parse(c.text, "Ice.json");
        EXPECT_FALSE(r.map) << c.text;
        // Only the named line has to be among the errors, since one text can break several rules
        // at once.
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, c.errorLine)) << c.text;
    }
}

TEST(MapFile, BoundsAreTheMapsPlayableArea) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r = MapFile::parse(mapText(""), "Ice.json");
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.errors, 0);
    EXPECT_TRUE(r.map->bounds.present);
    // The bounds are two-dimensional: their x is the world's x and their y is the world's z. Here
    // the z range is -50 to 50.
    EXPECT_EQ(r.map->bounds.min, engine::Vec2(-100, -50));
    EXPECT_EQ(r.map->bounds.max, engine::Vec2(100, 50));

    const MapFile::Result shipped = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(shipped.map);
    const MapData& m = *shipped.map;
    ASSERT_TRUE(m.bounds.present);
    // Inside the terrain, so the car meets the edge of the area before the edge of the ground.
    EXPECT_GE(m.bounds.min.x, m.terrain.origin.x);
    // Bounds y is compared with terrain z for that reason. The terrain's origin is its lowest
    // corner, so its far edge is origin plus size; a terrain from -100 with a size of 200 would
    // end at 100.
    EXPECT_GE(m.bounds.min.y, m.terrain.origin.z);
    EXPECT_LE(m.bounds.max.x, m.terrain.origin.x + m.terrain.size.x);
    EXPECT_LE(m.bounds.max.y, m.terrain.origin.z + m.terrain.size.z);
}

// A map without a usable edge is refused: a car could drive off it and fall for ever.
TEST(MapFile, MapWithoutUsableBoundsIsRefusedNamingTheField) {
    // Each text takes the place of the whole bounds member, and the empty one leaves it out. The
    // last two cases show that min must be strictly below max on both axes: z from 20 to 10 is
    // reversed, and x from 5 to 5 has no width.
    const struct {
        std::string bounds;
        const char* errorLine;
    } cases[] = {
        {"", "Ice.json: bounds is missing"},
        {R"("bounds": [0, 0, 10, 10], )", "Ice.json: bounds must be an object"},
        {R"("bounds": {"max": [10, 10]}, )", "Ice.json: bounds.min is missing"},
        {R"("bounds": {"min": [0, 0, 0], "max": [10, 10]}, )", "Ice.json: bounds.min must be 2 numbers"},
        {R"("bounds": {"min": [0, 0], "max": [10, "x"]}, )", "Ice.json: bounds.max must be 2 numbers"},
        {R"("bounds": {"min": [0, 20], "max": [10, 10]}, )",
         "Ice.json: bounds min must lie below max in x and in z"},
        {R"("bounds": {"min": [5, 0], "max": [5, 10]}, )",
         "Ice.json: bounds min must lie below max in x and in z"},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        const MapFile::Result r = MapFile::parse(mapText("", "", c.bounds), "Ice.json");
        // The layout in this text is sound, so the map is refused for its bounds alone.
        EXPECT_FALSE(r.map) << c.bounds;
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, std::string("[maps] ") + c.errorLine))
            << c.bounds;
    }
}

// BOUNDS ends at z 50, so a spawn at z 60 is outside, while (-100, 50) is exactly a corner and
// counts as inside. Only the first layout is lost; the map loads because the second can still be
// raced.
TEST(MapFile, ALayoutStartingOutsideTheBoundsCannotBeRaced) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r = MapFile::parse(
        R"({"map": "Ice", )" + BOUNDS +
            R"("layouts": [{"spawn": {"position": [0, 0, 60]}}, {"spawn": {"position": [-100, 0, 50]}}]})",
        "Ice.json");
    ASSERT_TRUE(r.map);
    EXPECT_FALSE(r.map->layouts[0].usable);
    EXPECT_TRUE(r.map->layouts[1].usable) << "the edge itself is inside";
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error,
                                        "[maps] Ice.json: layouts[0].spawn.position lies outside bounds"));
}

TEST(MapFile, MissingFileIsReported) {
    engine::ScopedLogCapture capture;
    // The error names the file without its folder, so the expected line is the same on any
    // machine.
    EXPECT_FALSE(MapFile::read(MapFile::pathFor(SHIPPED, "NoSuchMap")).map);
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, "[maps] NoSuchMap.json: cannot be read"));
}

TEST(MapFile, TerrainSamplesFromHeightsOrWaves) {
    MapTerrain t;
    t.resolution = 3;
    // Three samples along 20 metres stand 10 metres apart. Samples are stored row by row, x
    // running fastest, so the one at column x and row z is s[z * 3 + x].
    t.size = {20, 10, 20};
    t.heights = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    // Heights given in the file are returned as they are. The waves are used only once the list is
    // empty, which is why it is cleared before the second half.
    EXPECT_EQ(t.samples(), t.heights);
    t.heights.clear();
    t.base = 0.5f;
    t.waves = {{0.25f, 40}}; // sin(2π x/40) cos(2π z/40) at x, z = 0, 10, 20
    const std::vector<float> s = t.samples();
    ASSERT_EQ(s.size(), 9u);
    EXPECT_NEAR(s[0], 0.5f, 1e-5);          // x 0
    EXPECT_NEAR(s[1], 0.75f, 1e-5);         // x 10, z 0: a crest
    EXPECT_NEAR(s[1 * 3 + 1], 0.5f, 1e-5);  // z 10: cos is 0
    EXPECT_NEAR(s[2 * 3 + 1], 0.25f, 1e-5); // z 20: cos is -1
    // The wave is still set, so sample 1 would be 0.9 + 0.25 = 1.15. Samples are fractions of the
    // terrain's height and stop at 1.
    t.base = 0.9f;
    EXPECT_FLOAT_EQ(t.samples()[1], 1.0f); // clamped into the height range
}

} // namespace

namespace {
// A layout the race can be driven on, with `layout` merged into it and `root` into the file.
std::string raceableMap(const std::string& layout = "", const std::string& root = "") {
    // `layout` is added after the spawn, gates and finish, so a caller can also name one of these
    // again. The later member then replaces the earlier one: `, "gates": []` yields a layout with
    // no gates at all. As in mapText, `layout` begins with a comma and `root` ends with one.
    return R"({"map": "Ice", "terrain": {"resolution": 3, "size": [200, 10, 200]},
               "bounds": {"min": [-95, -95], "max": [95, 95]}, )" +
           root +
           R"("layouts": [{"spawn": {"position": [0, 1, -50]}, "gates": [{"number": 1, "position": [0, 0, 0]}],
                           "finish": {"position": [0, 0, 50]})" +
           layout + "}]}";
}

MapFile::Result readText(const std::filesystem::path& file, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Truncating lets one path serve case after case without leftovers
    // from a longer text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return MapFile::read(file);
}
} // namespace

// Maps the race could never finish properly are refused with the field that is wrong, rather than
// run to the frame limit or stored as a best time.
TEST(MapFile, LayoutsThatCannotBeRacedAreRefusedByFileAndField) {
    testing_storage::TempDir dir;
    // The file is called Ice.json because the expected lines start with the name of the file read.
    const auto file = dir.path() / "Ice.json";
    {
        // The unchanged text is read first and must give no error. That way a refusal below comes
        // from what the case changed, not from the text they share.
        engine::ScopedLogCapture capture;
        const MapFile::Result r = readText(file, raceableMap());
        ASSERT_TRUE(r.map);
        EXPECT_EQ(r.errors, 0);
        EXPECT_TRUE(r.map->layouts.at(0).usable);
    }
    // The value 3e38 still fits a float, whose largest is about 3.4e38, so it is a proper number
    // that only a range limit can stop. The spawn cases part two checks: x 500 is outside the
    // bounds, while a spawn at height 5000 is inside them in x and z but too far above the ground.
    const struct {
        const char* what;
        std::string text;
        const char* errorLine;
    } cases[] = {
        {"no terrain",
         R"({"map": "Ice", "bounds": {"min": [-9, -9], "max": [9, 9]}, "layouts": [{"spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1}],
             "finish": {"position": [0, 0, 5]}}]})",
         "Ice.json: terrain is missing"},
        {"no gates", raceableMap(R"(, "gates": [])"), "Ice.json: layouts[0].gates holds no gate"},
        {"gates left out as broken", raceableMap(R"(, "gates": [{"number": 0}])"),
         "Ice.json: layouts[0].gates holds no gate"},
        {"no finish line",
         R"({"map": "Ice", "bounds": {"min": [-9, -9], "max": [9, 9]}, "terrain": {"resolution": 3, "size": [200, 10, 200]},
             "layouts": [{"spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1}]}]})",
         "Ice.json: layouts[0].finish is missing"},
        {"spawn at 3e38", raceableMap(R"(, "spawn": {"position": [0, 3e38, 0]})"),
         "Ice.json: layouts[0].spawn.position must be 3 numbers from -100000 to 100000"},
        {"spawn off the terrain and the playable area",
         raceableMap(R"(, "spawn": {"position": [500, 1, 0]})"),
         "Ice.json: layouts[0].spawn.position lies outside bounds"},
        {"spawn far above it", raceableMap(R"(, "spawn": {"position": [0, 5000, 0]})"),
         "Ice.json: layouts[0].spawn.position is not over the terrain"},
        {"drive force 3e38", raceableMap(R"(, "driveForceMultiplier": 3e38)"),
         "Ice.json: layouts[0].driveForceMultiplier must be a number from 0 to 100"},
        {"terrain of 3e38 metres",
         R"({"map": "Ice", "bounds": {"min": [-9, -9], "max": [9, 9]}, "terrain": {"resolution": 3, "size": [3e38, 10, 3e38]},
             "layouts": [{"spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1}], "finish": {}}]})",
         "Ice.json: terrain.size must be 3 numbers above 0 up to 100000"},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        const MapFile::Result r = readText(file, c.text);
        EXPECT_GE(r.errors, 1) << c.what;
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, std::string("[maps] ") + c.errorLine))
            << c.what;
        // A refused map and a map whose layouts are all unusable count the same here: nothing in
        // either can be raced. The map is tested first, so the layouts are not touched when there
        // is none.
        const bool raceable = r.map && std::any_of(r.map->layouts.begin(), r.map->layouts.end(),
                                                   [](const MapLayout& l) { return l.usable; });
        // The drive force is the one case with a sensible stand-by value. Its layout stays
        // raceable with a multiplier of 1, while the other cases must leave nothing to race.
        const bool forceOnly = std::string(c.what) == "drive force 3e38";
        EXPECT_EQ(raceable, forceOnly) << c.what << ": only a bad multiplier falls back to its default";
        if (forceOnly) {
            EXPECT_FLOAT_EQ(r.map->layouts.at(0).driveForceMultiplier, 1);
        }
    }
}

TEST(MapFile, OversizedOrNonRegularFilesAreRefusedUnread) {
    testing_storage::TempDir dir;
    const auto huge = dir.path() / "Desert.json";
    std::ofstream(huge) << R"({"map": "Desert", "layouts": [)";
    // This stretches the file to 200 MiB, 209715200 bytes, well over the limit of 16777216. The
    // text in front is cut off in the middle, so a reader that skipped the size check would
    // complain about JSON instead.
    std::filesystem::resize_file(huge, 200u << 20);
    const auto pipe = dir.path() / "Ice.json";
    // Opening a pipe in the ordinary way to read waits until someone writes to it, and nobody does
    // here. The kind of file must be checked before it is opened, or the test would hang instead
    // of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    engine::ScopedLogCapture capture;
    EXPECT_FALSE(MapFile::read(huge).map);
    EXPECT_FALSE(MapFile::read(pipe).map);
    EXPECT_TRUE(
        capture.sink().contains(engine::LogLevel::Error, "[maps] Desert.json: is larger than 16777216"));
    EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, "[maps] Ice.json: is not a regular file"));
}

namespace {

// Writes one sound entry of each hazard kind, two pieces of scenery and a computer car. It also
// leaves some members out, so that their defaults can be checked.
TEST(MapFile, HazardsSceneryAndComputerCarOfALayout) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r = MapFile::parse(mapText(R"(,
        "breakables": [{"name": "Fence", "position": [0, 1, 5], "size": [8, 1, 0.2],
                        "parts": [{"position": [1, 1, 5]}, {"position": [2, 1, 5]}], "impactOnlyFromCar": false}],
        "rockfalls": [{"position": [0, 1, 9], "rocks": [{"position": [0, 9, 9]}],
                       "bridge": [{"position": [3, 1, 9]}], "bridgeDelay": 4}],
        "mud": [{"position": [0, 0.2, 20], "size": [10, 12], "resolution": 17}],
        "water": [{"position": [0, 0, 40], "size": [10, 3, 10], "surface": 0.5}],
        "scenery": [{"kind": "blink", "position": [1, 0, 1]},
                    {"kind": "copyZone", "position": [0, 1, 40], "zone": {"position": [0, 1, 40]}}],
        "computerCar": {"spawn": {"position": [5, 1, 0]}, "path": [[5, 0, 50], [-5, 0, 50]]})"),
                                             "Ice.json");
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.errors, 0) << capture.sink().count(engine::LogLevel::Error);
    const MapLayout& l = r.map->layouts.at(0);
    ASSERT_EQ(l.breakables.size(), 1u);
    EXPECT_EQ(l.breakables[0].box.name, "Fence");
    EXPECT_EQ(l.breakables[0].parts.size(), 2u);
    // The text sets this to false on purpose and the test expects it to be read that way.
    EXPECT_FALSE(l.breakables[0].impactOnlyFromCar);
    ASSERT_EQ(l.rockfalls.size(), 1u);
    EXPECT_EQ(l.rockfalls[0].rocks.size(), 1u);
    EXPECT_EQ(l.rockfalls[0].bridge.size(), 1u);
    EXPECT_FLOAT_EQ(l.rockfalls[0].bridgeDelay, 4);
    ASSERT_EQ(l.mud.size(), 1u);
    EXPECT_EQ(l.mud[0].size, engine::Vec2(10, 12));
    EXPECT_EQ(l.mud[0].resolution, 17);
    EXPECT_EQ(l.mud[0].frequency, 4) << "every fourth frame unless set";
    ASSERT_EQ(l.water.size(), 1u);
    EXPECT_FLOAT_EQ(l.water[0].surface, 0.5f);
    // Neither the clearance nor the mud's frequency above is in the text, so the 10 and the 4 are
    // the defaults of their structs.
    EXPECT_FLOAT_EQ(l.water[0].clearance, 10);
    ASSERT_EQ(l.scenery.size(), 2u);
    EXPECT_EQ(l.scenery[1].kind, "copyZone");
    ASSERT_TRUE(l.computerCar.present);
    EXPECT_EQ(l.computerCar.path.size(), 2u);
    // The text gives the computer car a spawn and a path only, so its gears must come from the
    // defaults.
    EXPECT_FALSE(l.computerCar.gears.empty()) << "default gears";
}

TEST(MapFile, BrokenHazardEntriesAreNamedAndLeftOut) {
    struct Case {
        const char* what;
        // Each text adds just one kind of entry to the layout, which lets a single check after the
        // loop's parse ask that all four kinds are absent.
        std::string layoutExtra;
        const char* errorLine;
    };
    const Case cases[] = {
        {"rock without position",
         R"(, "rockfalls": [{"position": [0, 1, 9], "rocks": [{"size": [1, 1, 1]}]}])",
         "Ice.json: layouts[0].rockfalls[0].rocks[0].position is missing"},
        {"negative bridge delay", R"(, "rockfalls": [{"position": [0, 1, 9], "bridgeDelay": -1}])",
         "Ice.json: layouts[0].rockfalls[0].bridgeDelay must be a number"},
        {"mud resolution 2", R"(, "mud": [{"position": [0, 0, 0], "resolution": 2}])",
         "Ice.json: layouts[0].mud[0].resolution must be a whole number from 3"},
        {"mud size of three", R"(, "mud": [{"position": [0, 0, 0], "size": [1, 2, 3]}])",
         "Ice.json: layouts[0].mud[0].size must be 2 numbers"},
        {"unknown scenery", R"(, "scenery": [{"kind": "fountain", "position": [0, 0, 0]}])",
         "Ice.json: layouts[0].scenery[0].kind must be \"blink\" or \"copyZone\""},
        {"copy zone without zone", R"(, "scenery": [{"kind": "copyZone", "position": [0, 0, 0]}])",
         "Ice.json: layouts[0].scenery[0].zone is missing"},
        {"path of one point", R"(, "computerCar": {"spawn": {"position": [0, 1, 0]}, "path": [[0, 0, 9]]})",
         "Ice.json: layouts[0].computerCar.path needs 2 or more points"},
        {"path point of two numbers",
         R"(, "computerCar": {"spawn": {"position": [0, 1, 0]}, "path": [[0, 9], [1, 0, 9], [2, 0, 9]]})",
         "Ice.json: layouts[0].computerCar.path[0] must be 3 numbers"},
        {"gear ratio 0",
         R"(, "computerCar": {"spawn": {"position": [0, 1, 0]}, "path": [[0, 0, 9], [1, 0, 9]], "gears": [2, 0]})",
         "Ice.json: layouts[0].computerCar.gears must hold ratios above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture capture;
        const MapFile::Result r = MapFile::parse(mapText(c.layoutExtra), "Ice.json");
        ASSERT_TRUE(r.map) << "the map stays";
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, std::string("[maps] ") + c.errorLine));
        const MapLayout& l = r.map->layouts.at(0);
        // The whole entry goes, not just its bad part: one rock without a position drops its
        // rockfall, and one gear ratio of 0 drops the computer car together with its path. The map
        // itself stays.
        EXPECT_TRUE(l.rockfalls.empty() && l.mud.empty() && l.scenery.empty() && !l.computerCar.present)
            << "the broken entry is left out";
    }
}

// Later tests and players rely on the first layout's gates being reachable without crossing a
// hazard, so their distance is measured as well as their number.
TEST(MapFile, ShippedTestMapHoldsEachHazardKindOffTheFirstLayoutsGates) {
    const MapFile::Result r = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(r.map);
    const MapLayout& l = r.map->layouts.at(0);
    EXPECT_EQ(l.breakables.size(), 1u);
    EXPECT_EQ(l.rockfalls.size(), 1u);
    EXPECT_EQ(l.mud.size(), 1u);
    EXPECT_EQ(l.water.size(), 1u);
    EXPECT_EQ(l.scenery.size(), 2u);
    EXPECT_TRUE(r.map->layouts.at(1).computerCar.present);
    // The farthest any gate reaches from x = 0, on either side. A gate centred at x -4 and 8 wide
    // reaches 4 + 4 = 8.
    float gateLine = 0;
    for (const MapGate& g : l.gates)
        gateLine = std::max(gateLine, std::abs(g.box.pose.position.x) + 0.5f * g.box.size.x);
    // The hazard's edge nearest to x = 0 must lie more than 10 beyond that reach. With a gate line
    // of 8, a zone 6 wide needs its centre farther out than 21. The pointers refer into r, which
    // outlives the loop.
    for (const MapBox* b : {&l.breakables[0].box, &l.rockfalls[0].zone, &l.water[0].zone})
        EXPECT_GT(std::abs(b->pose.position.x) - 0.5f * b->size.x, gateLine + 10) << b->name;
}

} // namespace
// Every map ships a file the game reads without a single error line, with two layouts or more that
// can be raced, a look of its own and props inside the playable area.
TEST(MapFile, EveryShippedMapReadsCleanly) {
    // Collects the sky names across the loop; a set keeps a repeated name once, so two maps
    // sharing a sky make it smaller than 11.
    std::set<std::string> skies;
    for (const char* name : {"Alps", "Desert", "DesertValley", "Ice", "Island", "Jungle", "Mountains",
                             "Racetrack", "Saltdesert", "Stone", "Woods"}) {
        // A new capture for each map keeps the error count to that map, so the name in the message
        // is the one at fault.
        engine::ScopedLogCapture capture;
        const MapFile::Result r = MapFile::read(MapFile::pathFor(SHIPPED, name));
        ASSERT_TRUE(r.map) << name;
        EXPECT_EQ(capture.sink().count(engine::LogLevel::Error), 0) << name;
        const MapData& m = *r.map;
        EXPECT_EQ(m.name, name);
        EXPECT_GE(
            std::count_if(m.layouts.begin(), m.layouts.end(), [](const MapLayout& l) { return l.usable; }), 2)
            << name;
        // Heights must be present in full. A map relying on waves would have an empty list here,
        // although samples() could still build its ground.
        EXPECT_EQ(m.terrain.heights.size(),
                  static_cast<std::size_t>(m.terrain.resolution * m.terrain.resolution))
            << name << ": the relief is committed, not waves";
        EXPECT_FALSE(m.look.ground.empty()) << name;
        EXPECT_FALSE(m.look.trackTexture.empty()) << name;
        skies.insert(m.look.sky);
        EXPECT_FALSE(m.props.empty()) << name;
        for (const MapBox& p : m.props) {
            const engine::Vec3& at = p.pose.position;
            // The comparison is strict, so a prop whose centre is exactly on the edge fails. Only
            // the centre is tested, not the prop's width.
            EXPECT_TRUE(at.x > m.bounds.min.x && at.x < m.bounds.max.x && at.z > m.bounds.min.y &&
                        at.z < m.bounds.max.y)
                << name << ": " << p.name << " at " << at.x << ", " << at.z;
        }
    }
    EXPECT_EQ(skies.size(), 11u) << "each map has a sky of its own";
}

// Gives one ground layer just a texture and a tile and the other all its members, to check
// defaults beside values that are read. Height and slope are written as pairs and end up as
// separate minimum and maximum fields.
TEST(MapFile, LookReadsSkySunGroundTrackAndWeather) {
    engine::ScopedLogCapture capture;
    const MapFile::Result r = MapFile::parse(mapText("", R"("look": {"skyTop": [0.1, 0.2, 0.3, 1],
        "skyHorizon": [0.4, 0.5, 0.6, 1], "skyGround": [0.7, 0.8, 0.9, 1], "sun": {"angles": [30, 60], "intensity": 1.5},
        "ground": [{"texture": "snow", "tile": 6}, {"texture": "rock", "tile": 9, "height": [0.2, 0.9],
                    "slope": [25, 90], "blend": 0.1, "tint": [1, 0.5, 0.5, 1]}],
        "track": {"texture": "asphalt", "width": 11}, "weather": {"kind": "snow", "rate": 250}},
        "props": [{"name": "Pine", "position": [5, 1, 5], "size": [3, 9, 3]}], )"),
                                             "Ice.json");
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.errors, 0);
    const MapLook& look = r.map->look;
    EXPECT_EQ(look.skyTop, engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(look.skyHorizon, engine::Color(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(look.skyGround, engine::Color(0.7f, 0.8f, 0.9f, 1));
    EXPECT_EQ(look.sunAngles, engine::Vec2(30, 60));
    EXPECT_FLOAT_EQ(look.sunIntensity, 1.5f);
    ASSERT_EQ(look.ground.size(), 2u);
    EXPECT_EQ(look.ground[0].texture, "snow");
    // The snow layer names no slope, so its upper limit must be the default of 90 degrees, which
    // shuts out no steepness.
    EXPECT_FLOAT_EQ(look.ground[0].maxSlope, 90);
    const MapGroundLayer& rock = look.ground[1];
    EXPECT_EQ(rock.texture, "rock");
    EXPECT_FLOAT_EQ(rock.tile, 9);
    EXPECT_FLOAT_EQ(rock.minHeight, 0.2f);
    EXPECT_FLOAT_EQ(rock.maxHeight, 0.9f);
    EXPECT_FLOAT_EQ(rock.minSlope, 25);
    EXPECT_FLOAT_EQ(rock.blend, 0.1f);
    EXPECT_EQ(rock.tint, engine::Color(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(look.trackTexture, "asphalt");
    EXPECT_FLOAT_EQ(look.trackWidth, 11);
    EXPECT_EQ(look.weather, "snow");
    EXPECT_FLOAT_EQ(look.weatherRate, 250);
    ASSERT_EQ(r.map->props.size(), 1u);
    EXPECT_EQ(r.map->props[0].name, "Pine");
    EXPECT_EQ(r.map->props[0].size, engine::Vec3(3, 9, 3));
}

// A broken part of the look is named and keeps its default; the map still loads.
TEST(MapFile, BrokenLookPartsAreNamedAndKeepTheirDefaults) {
    const struct {
        std::string look;
        const char* errorLine;
        // A plain function pointer is enough because the lambdas capture nothing. Each one looks
        // at just the part its case breaks, and comparing with MapLook{} keeps the default's value
        // out of the test. The neighbours of a broken part must survive: bad sun angles leave the
        // intensity of 2, "lava" is dropped and "sand" moves to index 0, and a fifth ground layer
        // is cut while the first four stay.
        bool (*keptDefault)(const MapLook&);
    } cases[] = {
        {R"("ground": [{"texture": "lava"}, {"texture": "sand"}])",
         "Ice.json: look.ground[0].texture must name a ground texture, not \"lava\"",
         [](const MapLook& l) { return l.ground.size() == 1 && l.ground[0].texture == "sand"; }},
        {R"("ground": [{"tile": 4}])", "Ice.json: look.ground[0].texture is missing",
         [](const MapLook& l) { return l.ground.empty(); }},
        {R"("ground": [{"texture": "sand"}, {"texture": "rock"}, {"texture": "snow"}, {"texture": "ice"},
                       {"texture": "mud"}])",
         "Ice.json: look.ground holds more than four layers",
         [](const MapLook& l) { return l.ground.size() == 4; }},
        {R"("weather": {"kind": "hail", "rate": 5})",
         "Ice.json: look.weather.kind must be none, snow, rain or dust",
         [](const MapLook& l) { return l.weather == "none"; }},
        {R"("track": {"texture": "chocolate"})", "Ice.json: look.track.texture must name a ground texture",
         [](const MapLook& l) { return l.trackTexture.empty(); }},
        {R"("sun": {"angles": [30], "intensity": 2})", "Ice.json: look.sun.angles must be 2 numbers",
         [](const MapLook& l) { return l.sunAngles == MapLook{}.sunAngles && l.sunIntensity == 2; }},
        {R"("skyTop": "blue")", "Ice.json: look.skyTop",
         [](const MapLook& l) { return l.skyTop == MapLook{}.skyTop; }},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture capture;
        // The case gives only the inside of the look object; the braces and the comma that mapText
        // needs after a root member are added here.
        const MapFile::Result r = MapFile::parse(mapText("", R"("look": {)" + c.look + "}, "), "Ice.json");
        ASSERT_TRUE(r.map) << c.look;
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, std::string("[maps] ") + c.errorLine))
            << c.look;
        EXPECT_TRUE(c.keptDefault(r.map->look)) << c.look;
    }
}
