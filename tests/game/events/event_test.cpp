/*
 * Checks event records and their stored results: default values, best points and best time,
 * open-world recognition, the points for a timed run and the lifetime of the chosen event. Results
 * are kept under keys built from the event's name, so two records with the same name read the same
 * results. Restarting the app in the middle of a test separates what was stored from what lived
 * only in memory. The chosen event is shared state that outlasts scene loads but not such a
 * restart.
 */
#include "engine/storage/store_session.h"
#include "game/events/build_numbers.h"
#include "game/events/select_event.h"
#include "game/progression/xplayer_prefs.h"
#include "game/progression/xppoints.h"
#include "tests/support/fresh_install.h"

#include "engine/scene/scene.h"

using Event = selectEvent::Event;
using EventTest = FreshInstall;

namespace {
// Only the name is set, which is enough to find an event's stored results again from a new record.
Event named(const char* name) {
    Event e;
    e.eventName = name;
    return e;
}
} // namespace

TEST_F(EventTest, AnUnconfiguredRecordHasTheDocumentedValues) {
    const Event e;
    EXPECT_EQ(e.map, BuildNumbers::Map::Desert);
    EXPECT_EQ(e.trackNumber, -1);
    EXPECT_EQ(e.medalsToUnlock, 0);
    EXPECT_EQ(e.eventType, selectEvent::EventType::time);
    EXPECT_EQ(e.basePoints, 10000);
    EXPECT_EQ(e.firstPlaceTime, 55.0f);
    EXPECT_EQ(selectEvent::DEFAULT_MAP, BuildNumbers::Map::Desert);
    EXPECT_EQ(static_cast<int>(selectEvent::EventType::NONE), 3);
    EXPECT_EQ(BuildNumbers::mapName(BuildNumbers::Map::DesertValley), "DesertValley");
    EXPECT_EQ(BuildNumbers::mapFromName("Saltdesert"), BuildNumbers::Map::Saltdesert);
    EXPECT_EQ(BuildNumbers::mapFromName("desert"), std::nullopt) << "scene names are exact";
}

TEST_F(EventTest, BestPointsAndBestTimeUpdateIndependently) {
    Event e = named("Dune Run");
    // A missing result reads as zero. For the time this means "none yet", otherwise a first run of
    // 70 s could not beat it.
    EXPECT_EQ(e.highscorePoints(), 0);
    EXPECT_EQ(e.highscoreTime(), 0.0f);

    const struct {
        int points;
        float time;
        int bestPoints;
        float bestTime;
    } runs[] = {
        {5000, 70.0f, 5000, 70.0f}, // the first run fills both
        {4000, 60.0f, 5000, 60.0f}, // fewer points, better time: only the time
        {6000, 65.0f, 6000, 60.0f}, // more points, slower: only the points
        {6000, 60.0f, 6000, 60.0f}, // equal: nothing written
    };
    // The rows build on each other's stored bests, so their order matters.
    for (const auto& run : runs) {
        // Both bests are read before the setters run, because the expected answer is whether the
        // best changes. In the second row the points stay at 5000, so false is expected, while the
        // time falls from 70 to 60, so true is expected.
        const float timeBefore = e.highscoreTime();
        const int pointsBefore = e.highscorePoints();
        // The setters answer whether they wrote, which decides whose splits are the best run's.
        EXPECT_EQ(e.setHighscorePoints(run.points), run.bestPoints != pointsBefore) << run.points;
        EXPECT_EQ(e.setHighscoreTime(run.time), run.bestTime != timeBefore) << run.time;
        EXPECT_EQ(e.highscorePoints(), run.bestPoints) << run.points;
        EXPECT_EQ(e.highscoreTime(), run.bestTime) << run.time;
    }
    EXPECT_EQ(engine::SecurePrefs::read("rankDune Run"), "6000");
    EXPECT_EQ(XPlayerPrefs::GetFloat("besttimeDune Run", 0), 60.0f);

    // A time below 0.1 s counts as no time: a slower run replaces it.
    XPlayerPrefs::SetFloat("besttimeDune Run", 0.05f);
    e.setHighscoreTime(90.0f);
    EXPECT_EQ(e.highscoreTime(), 90.0f);
    restartApp();
    // A new record after the restart has nothing in memory, so 6000 can only come from storage.
    EXPECT_EQ(named("Dune Run").highscorePoints(), 6000);
}

TEST_F(EventTest, ARenamedEventStartsWithoutAResult) {
    Event e = named("Alpine Sprint");
    e.setHighscorePoints(700);
    // The new name takes effect on the keys at once: the same object now finds no points, while a
    // record with the former name still finds 700.
    e.setFakeMemoryName("Alpine Sprint v2");
    EXPECT_EQ(e.getEventName(), "Alpine Sprint v2");
    EXPECT_EQ(e.highscorePoints(), 0);
    EXPECT_EQ(named("Alpine Sprint").highscorePoints(), 700) << "the old results stay under the old keys";
    EXPECT_EQ(named("alpine sprint").highscorePoints(), 0) << "no change of case in the keys";
}

TEST_F(EventTest, OpenWorldEventsAreRecognisedInAnyCase) {
    // The two words must be separated by exactly one space, but may stand anywhere in the name.
    const struct {
        const char* name;
        bool open;
    } cases[] = {{"Open World", true}, {"Jungle OPEN WORLD tour", true}, {"open world", true},
                 {"OpenWorld", false}, {"Open  World", false},           {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(named(c.name).isOpenWorld(), c.open) << '"' << c.name << '"';
}

TEST_F(EventTest, TimedRunPointsReadTheEventsScale) {
    Event e;
    e.basePoints = 8000;
    e.firstPlaceTime = 40;
    EXPECT_EQ(xppoints::computeTimeChallengePoints(e, 40.0f), 8000);
    // Matching the first-place time earns the base points. Here 10 s less, a quarter of 40 s, adds
    // a quarter of 8000, giving 10000.
    EXPECT_EQ(xppoints::computeTimeChallengePoints(e, 30.0f), 10000);
}

TEST_F(EventTest, TheChosenEventSurvivesSceneLoadsButNotTheAppRun) {
    harness->loadScene("Menu", [](engine::Scene&) {});
    EXPECT_FALSE(selectEvent::currentEvent.has_value());
    selectEvent::currentEvent = named("Ice Cup 1");
    harness->loadScene("Ice", [](engine::Scene&) {});
    harness->step();
    ASSERT_TRUE(selectEvent::currentEvent.has_value());
    EXPECT_EQ(selectEvent::currentEvent->getEventName(), "Ice Cup 1");
    restartApp();
    EXPECT_FALSE(selectEvent::currentEvent.has_value());
}
