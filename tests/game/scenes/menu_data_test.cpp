// tests/game/scenes/menu_data_test.cpp
#include "game/scenes/menu_data.h"
#include "game/scenes/race_start.h"
#include "game/scenes/map_pictures.h"
#include "engine/render/bitmap.h"

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

// Content tests read the data folder of the source tree, whose path is fixed at compile time, so
// they judge the menu and pictures as they stand there and fail when an edit to that data breaks a
// rule below.
const std::filesystem::path SHIPPED = std::filesystem::path(VAROK_SOURCE_DIR) / "data";

// Builds one event as JSON text, on Desert and of type time. The extra text is pasted in before
// the closing brace, so it must start with its own comma. It may repeat a key: a second "type" of
// "drift" is expected to override the first, as the unknown type case relies on.
std::string event(const std::string& name, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "map": "Desert", "type": "time")" + extra + "}";
}

} // namespace

TEST(MenuData, TheShippedMenuReadsWithoutAnErrorLine) {
    // The capture has to exist before the read, since it is the read that logs the errors counted
    // below.
    engine::ScopedLogCapture capture;
    const MenuData menu = MenuData::read(SHIPPED);
    EXPECT_GE(menu.cups.size(), 2u);
    EXPECT_EQ(menu.tutorialEvent.eventName, "Tutorial");
    EXPECT_FALSE(menu.tips.empty());
    EXPECT_EQ(capture.sink().count(engine::LogLevel::Error), 0);
}

// Each map is raced by at least one event of the career, on a layout its file has.
TEST(MenuData, TheShippedEventsReachEveryMap) {
    const MenuData menu = MenuData::read(SHIPPED);
    std::set<BuildNumbers::Map> reached;
    for (const MenuCup& cup : menu.cups)
        for (const selectEvent::Event& e : cup.events) {
            reached.insert(e.map);
            EXPECT_LE(e.trackNumber, 1) << e.eventName << ": every map has layouts 0 and 1";
        }
    // NONE serves as the number of maps, so the loop relies on the map values running from 0 up to
    // NONE without gaps.
    for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i)
        EXPECT_TRUE(reached.count(static_cast<BuildNumbers::Map>(i)))
            << BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)) << " is in no event";
}

// The cups race both layouts of every map in all three kinds of event, and within a cup each
// event asks for at least the medals of the one before.
TEST(MenuData, TheShippedCupsRaceEveryLayoutInEveryKindAndOpenStepByStep) {
    const MenuData menu = MenuData::read(SHIPPED);
    std::set<std::pair<BuildNumbers::Map, int>> layouts;
    std::set<selectEvent::EventType> types;
    std::size_t events = 0;
    for (const MenuCup& cup : menu.cups) {
        // The count starts again at 0 for each cup, so a later cup may open with fewer medals than
        // the one before ended on.
        int medals = 0;
        for (const selectEvent::Event& e : cup.events) {
            layouts.insert({e.map, e.trackNumber});
            types.insert(e.eventType);
            // Equal steps are allowed: 0, 3, 3, 5 passes, while 0, 3, 2 fails at the third event.
            // The first event is compared with 0, which rules out a negative number.
            EXPECT_GE(e.medalsToUnlock, medals) << cup.name << " / " << e.eventName;
            EXPECT_GT(e.firstPlaceTime, 0.0f) << cup.name << " / " << e.eventName;
            medals = e.medalsToUnlock;
        }
        events += cup.events.size();
    }
    EXPECT_GE(menu.cups.size(), 5u);
    EXPECT_GE(events, 40u);
    // An exact count, unlike the two minimums above: a fourth kind of event in the cups would fail
    // here until the number is raised.
    EXPECT_EQ(types.size(), 3u);
    for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i)
        for (int track : {0, 1})
            EXPECT_TRUE(layouts.count({static_cast<BuildNumbers::Map>(i), track}))
                << BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)) << " layout " << track
                << " is in no cup";
}

// A broken event or cup is named by file and field and left out; the rest of the menu stays.
TEST(MenuData, BrokenEntriesAreNamedAndLeftOut) {
    // Each case breaks one thing and gives the error it must log and the events that must survive.
    // Indexes in the errors are positions in the file: with a bad A before a good B, the error
    // names events[0] and B is the one event kept. A bad entry in allowedCars costs no event.
    const struct {
        const char* what;
        std::string cups;
        const char* line;
        std::size_t eventsKept;
    } cases[] = {
        {"unknown type",
         "[{\"name\": \"C\", \"events\": [" + event("A") + ", " + event("B", R"(, "type": "drift")") + "]}]",
         "[menu] menu.json: cups[0].events[1].type needs time, section or competition, not \"drift\"", 1},
        {"number as text",
         "[{\"name\": \"C\", \"events\": [" + event("A", R"(, "track": "one")") + ", " + event("B") + "]}]",
         "[menu] menu.json: cups[0].events[0].track needs a number", 1},
        {"layout number beyond any int",
         "[{\"name\": \"C\", \"events\": [" + event("A", R"(, "track": 1e300)") + ", " + event("B") + "]}]",
         "[menu] menu.json: cups[0].events[0].track", 1},
        {"negative base points",
         "[{\"name\": \"C\", \"events\": [" + event("A", R"(, "basePoints": -5)") + ", " + event("B") + "]}]",
         "[menu] menu.json: cups[0].events[0].basePoints", 1},
        {"event without name", "[{\"name\": \"C\", \"events\": [{\"map\": \"Desert\"}, " + event("B") + "]}]",
         "[menu] menu.json: cups[0].events[0].name needs a text", 1},
        {"event not an object", "[{\"name\": \"C\", \"events\": [3, " + event("B") + "]}]",
         "[menu] menu.json: cups[0].events[0] needs an object", 1},
        {"cup without events", R"([{"name": "C"}])",
         "[menu] menu.json: cups[0].events needs a list of events", 0},
        {"allowed car not a text",
         "[{\"name\": \"C\", \"allowedCars\": [\"X\", 1], \"events\": [" + event("B") + "]}]",
         "[menu] menu.json: cups[0].allowedCars[1] needs a text", 1},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that an error logged by an earlier one cannot satisfy
        // a later check.
        engine::ScopedLogCapture capture;
        const MenuData menu = MenuData::parse(R"({"cups": )" + c.cups + "}", "menu.json");
        // The cup itself stays even when none of its events do, as in the case without a list of
        // events. The assertion also guards the index into cups on the next line.
        ASSERT_EQ(menu.cups.size(), 1u) << c.what;
        EXPECT_EQ(menu.cups[0].events.size(), c.eventsKept) << c.what;
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, c.line))
            << c.what << ": wanted " << c.line;
    }
}

// The menu file is read like the other content files: a pipe in its place is not waited on and
// an oversized file is refused unread; the menu then has no cups and the default tutorial event.
TEST(MenuData, AnUnreadableFileGivesAMenuWithoutCups) {
    testing_storage::TempDir dir;
    const auto file = dir.path() / MenuData::FILE_NAME;
    const struct {
        const char* what;
        void (*make)(const std::filesystem::path&);
        const char* line;
    } cases[] = {
        {"no file", [](const std::filesystem::path&) {}, "[menu] menu.json: cannot be read"},
        {"a pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "[menu] menu.json: is not a regular file"},
        {"oversized",
         [](const std::filesystem::path& f) {
             // The file must exist before it can be resized. It ends up one byte over the limit
             // and is not valid JSON either, so getting the size error shows that the size is
             // checked before the text is parsed.
             testing_storage::writeFile(f, "{\"cups\": [");
             std::filesystem::resize_file(f, MenuData::MAX_FILE_SIZE + 1);
         },
         "[menu] menu.json: is larger than"},
        {"not JSON", [](const std::filesystem::path& f) { testing_storage::writeFile(f, "{cups"); },
         "[menu] menu.json: is not valid JSON"},
    };
    for (const auto& c : cases) {
        // Each case starts without a file. This matters most after the pipe: opening a left-over
        // pipe for writing would block for want of a reader, and the oversized case would hang.
        std::filesystem::remove(file);
        c.make(file);
        engine::ScopedLogCapture capture;
        // If the reader opened the pipe and waited on it, the test would hang here instead of
        // failing.
        const MenuData menu = MenuData::read(dir.path());
        EXPECT_TRUE(menu.cups.empty()) << c.what;
        EXPECT_EQ(menu.tutorialEvent.eventName, "Tutorial") << c.what;
        EXPECT_TRUE(capture.sink().contains(engine::LogLevel::Error, c.line))
            << c.what << ": wanted " << c.line;
    }
}

namespace {

// A race opened straight on a layout takes the career's own event there, preferring its type.
TEST(MenuData, ARaceOnALayoutCarriesTheCareersOwnEvent) {
    using T = selectEvent::EventType;
    // The names are those of the career's events, so renaming one there means changing its row
    // here. Layout 2 lies beyond the 0 and 1 that cup events may use, so that row shows that the
    // tutorial event is searched as well.
    const struct {
        const char* map;
        int layout;
        T type;
        const char* name; // null: no event races there
    } cases[] = {{"Desert", 0, T::time, "Dune Sprint"},
                 {"Desert", 1, T::section, "Oasis Points"},
                 {"Ice", 0, T::time, "Frozen Lake"}, // no time challenge there: its section challenge
                 {"Desert", 2, T::time, "Tutorial"},
                 {"Desert", 7, T::time, nullptr}};
    for (const auto& c : cases) {
        const auto event = menuEventOn(c.map, c.layout, c.type);
        // Checks presence both ways: a row with a null name must find nothing, and it then skips
        // the comparisons below.
        ASSERT_EQ(event.has_value(), c.name != nullptr) << c.map << " " << c.layout;
        if (event) {
            EXPECT_EQ(event->eventName, c.name);
            EXPECT_EQ(event->trackNumber, c.layout);
        }
    }
}

} // namespace

namespace {

// Every event of the career has a picture of its own layout for its tile.
TEST(MapPictures, EveryEventsLayoutHasItsPicture) {
    const MenuData menu = MenuData::read(SHIPPED);
    const auto covers = map_pictures::covers(SHIPPED);
    ASSERT_FALSE(covers.empty());
    for (const MenuCup& cup : menu.cups)
        for (const selectEvent::Event& e : cup.events) {
            // Points into covers, which is why the search loop takes its elements by reference;
            // the address of a copy would dangle after the loop.
            const Eventresources::MapImage* found = nullptr;
            for (const auto& c : covers)
                if (c.map == e.map) found = &c;
            ASSERT_TRUE(found) << e.eventName;
            // The list is indexed by layout number, so layout 1 needs at least two entries.
            // Stopping here keeps the index below in range.
            ASSERT_GT(static_cast<int>(found->layoutCovers.size()), e.trackNumber) << e.eventName;
            const std::string& path = found->layoutCovers[static_cast<std::size_t>(e.trackNumber)];
            EXPECT_EQ(path, map_pictures::spritePath(std::string(BuildNumbers::mapName(e.map)), e.trackNumber));
            // The file name is put together here from map and layout, such as Ice_1.png, so the
            // picture on disk is checked apart from the sprite path, which has no extension.
            const auto file = SHIPPED / map_pictures::FOLDER /
                              (std::string(BuildNumbers::mapName(e.map)) + "_" + std::to_string(e.trackNumber) + ".png");
            const auto picture = engine::readPng(file.string());
            ASSERT_TRUE(picture) << file;
            EXPECT_EQ(picture->width, map_pictures::WIDTH);
            EXPECT_EQ(picture->height, map_pictures::HEIGHT);
        }
}

TEST(MapPictures, OnlyMapLayoutFilesCountAndTheFirstLayoutIsTheCover) {
    testing_storage::TempDir dir;
    const auto folder = dir.path() / map_pictures::FOLDER;
    std::filesystem::create_directories(folder);
    // Only the first two names count. The others have an unknown map, a layout that is no number,
    // another extension, or no layout at all. The content is no picture, so the listing must go by
    // file name alone.
    for (const char* name : {"Ice_1.png", "Ice_3.png", "Nowhere_0.png", "Ice_x.png", "Ice_2.txt", "Stone.png"})
        std::ofstream(folder / name) << "x";
    const auto covers = map_pictures::covers(dir.path());
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].map, BuildNumbers::Map::Ice);
    EXPECT_EQ(covers[0].texCover, "maps/Ice_1") << "no layout 0: the first there is";
    // One slot per layout up to the highest found: layout 3 makes four slots, and 0 and 2 stay
    // empty because Ice_2.txt does not count.
    EXPECT_EQ(covers[0].layoutCovers, (std::vector<std::string>{"", "maps/Ice_1", "", "maps/Ice_3"}));
}

} // namespace
