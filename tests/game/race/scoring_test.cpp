// The three scorings: points, rankings, place limits and texts, with the worked example figures,
// and full runs through the gates.
#include "engine/scene/scene.h"
#include "game/progression/xppoints.h"
#include "game/race/section_challenge.h"
#include "game/race/time_challenge.h"
#include "tests/game/race/race_fixture.h"

using EventType = selectEvent::EventType;
using Event = selectEvent::Event;

namespace {
// With these defaults a tenth of the base is 1000 points and a tenth of the first-place time is
// 5.5 s, the steps that the place limits below are built on.
Event eventOf(EventType type, int basePoints = 10000, float firstPlaceTime = 55) {
    Event e;
    e.eventName = "Scored";
    e.eventType = type;
    e.basePoints = basePoints;
    e.firstPlaceTime = firstPlaceTime;
    return e;
}
} // namespace

// Scoring tests work in two ways: they set the clock and the deductions directly to check single
// figures, or drive through gates and the finish to check that the same rules hold in a whole run.
class ScoringTest : public RaceTest {
protected:
    ScoringTest() { useCulture("en-US"); }
    /// The running rules at race time `t` with `deductions` made.
    EventHandler::EventFunctions& at(float t, int deductions = 0) {
        // Writes into the running race, so startRace() must come first. The returned rules are the
        // race's own, not a copy.
        clock().pasttime = t;
        rules().totalEventDeductions = deductions;
        return rules();
    }
};

TEST_F(ScoringTest, TimeChallengePointsFollowTheTime) {
    // A second is worth 10000 / 55, about 181.8 points. At 60.5 s that takes off 1000; at 50 s it
    // adds 909.09, cut to 10909; at 111 s the result is below zero and becomes 0. Without a
    // first-place time, 10 s cost 800 points.
    const struct {
        float firstPlaceTime, t;
        int earned, ranking;
    } cases[] = {
        {55, 55, 10000, 1},   // on the first-place time: the base points
        {55, 60.5f, 9000, 2}, // B / T points off for every second slower
        {55, 50, 10909, 1},   // and on for every second faster
        {55, 111, 0, 10},     // slower than twice T: negative time points
        {0, 10, 9200, 10},    // T = 0: 80 points a second, every time tenth
    };
    for (const auto& c : cases) {
        restartApp();
        startRace(EventType::time, {}, 10000, c.firstPlaceTime);
        auto& r = at(c.t);
        EXPECT_EQ(r.getEarnedPoints(), c.earned) << c.t;
        EXPECT_EQ(r.getRanking(r.getEarnedPoints(), c.t), c.ranking) << c.t;
    }
}

TEST_F(ScoringTest, TimeRankingLimitsAreInclusiveStepsOfATenth) {
    // Ranking needs only the event's data, so bare rules without a running race are enough.
    TimeChallenge rules;
    rules.eventData = eventOf(EventType::time);
    // Place n ends at 55 × (1 + (n - 1) / 10) seconds, so 71.5 s is still fourth. A time of 0
    // stands for no run and gets place 0, and past 99 s every time is tenth.
    const struct {
        float time;
        int ranking;
    } cases[] = {{0, 0},  {30, 1},    {55, 1}, {55.01f, 2}, {60.5f, 2}, {60.51f, 3},  {66, 3},  {71.5f, 4},
                 {77, 5}, {82.5f, 6}, {88, 7}, {93.5f, 8},  {99, 9},    {99.01f, 10}, {500, 10}};
    // The points argument is arbitrary, since time rules rank by the time alone.
    for (const auto& c : cases)
        EXPECT_EQ(rules.getRanking(123, c.time), c.ranking) << c.time;
}

TEST_F(ScoringTest, PointsRankingLimitsAreStepsOfATenthOfTheBase) {
    SectionChallenge rules;
    rules.eventData = eventOf(EventType::section);
    // Place n needs 10000 - (n - 1) × 1000 points: 8000 is still third and 1999 is tenth. The
    // first case shows that a time of 0 gives place 0 whatever the points; 0 points with a real
    // time is tenth.
    const struct {
        int points;
        float time;
        int ranking;
    } cases[] = {{5000, 0, 0},  {0, 70, 10},   {10000, 70, 1}, {12000, 70, 1}, {9999, 70, 2},
                 {9000, 70, 2}, {8999, 70, 3}, {8000, 70, 3},  {2000, 70, 9},  {1999, 70, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(rules.getRanking(c.points, c.time), c.ranking) << c.points;
}

TEST_F(ScoringTest, PlaceLimitTextsOfEachScoring) {
    // at() and rules() below need a running race. The four rule sets that follow are made straight
    // from event data.
    startRace(EventType::time);
    const auto time = EventHandler::getEventManager(eventOf(EventType::time));
    const auto section = EventHandler::getEventManager(eventOf(EventType::section));
    const auto competition = EventHandler::getEventManager(eventOf(EventType::competition));
    const auto dummy = EventHandler::getEventManager(eventOf(EventType::NONE));
    // For place ten the time limit is 55 × 1.9 = 104.5 s, shown as 1:44.50, and the points limit
    // is 1000. The ranking still gives place ten to results beyond these limits.
    const struct {
        int rank;
        const char *time, *points;
    } cases[] = {
        {1, "0:55.00", "10000 Points"}, {2, "1:00.50", "9000 Points"}, {10, "1:44.50", "1000 Points"}};
    for (const auto& c : cases) {
        EXPECT_EQ(time->getRankRequirements(c.rank), c.time);
        EXPECT_EQ(section->getRankRequirements(c.rank), c.points);
        EXPECT_EQ(competition->getRankRequirements(c.rank), c.points);
        EXPECT_EQ(dummy->getRankRequirements(c.rank), "-");
    }
    at(65.25f);
    EXPECT_EQ(rules().getAchievedRankData(), "1:05.25");
    EXPECT_EQ(dummy->getAchievedRankData(), "-");
}

TEST_F(ScoringTest, CompetitionAveragesTimePointsAndTheSectionResult) {
    // The time part goes into the average unclamped. At 300 s it is about -34545, which pulls the
    // sum below zero; cut to 0 first, it would leave 5000 points.
    const struct {
        float t;
        int deductions, earned, ranking;
    } cases[] = {
        {55, 100, 9950, 2}, // (10000 + 10000 − 100) / 2
        {55, 0, 10000, 1},
        {50, 0, 10454, 1}, // (10000 + 10909) / 2, truncated
        {300, 0, 0, 10},   // a negative sum earns nothing
    };
    for (const auto& c : cases) {
        restartApp();
        startRace(EventType::competition);
        auto& r = at(c.t, c.deductions);
        EXPECT_EQ(r.getEarnedPoints(), c.earned) << c.t;
        EXPECT_EQ(r.getRanking(r.getEarnedPoints(), c.t), c.ranking) << c.t;
        EXPECT_EQ(r.getAchievedRankData(), std::to_string(c.earned) + " Points");
    }
}

TEST_F(ScoringTest, ASectionRunThroughSevenGatesKeepsTheBasePoints) {
    // A run starts with 1000 points and shares the other 9000 among the gates: 9000 / 7 is 1285
    // after truncation, the figure in the message.
    startRace(EventType::section, {.gates = 7});
    EXPECT_EQ(rules().getCurrentPoints(), "1000 Points");
    passGate(1);
    EXPECT_EQ(message(), "+1285 Points Checkpoint passed!");
    for (int n = 2; n <= 7; ++n)
        passGate(n);
    // 1000 + 7 × 1285 = 9995. The 5 points lost to truncation are missing only in this running
    // display; the result after the finish is the full 10000.
    EXPECT_EQ(rules().getCurrentPoints(), "9995 Points") << "the remainder of the division is not shown";
    passFinish();
    ASSERT_TRUE(timer::isGameFinished());
    EXPECT_EQ(rules().getEarnedPoints(), 10000);
    EXPECT_EQ(rules().getRanking(rules().getEarnedPoints(), clock().pasttime), 1);
    EXPECT_EQ(rules().getAchievedRankData(), "10000 Points");
}

TEST_F(ScoringTest, ASectionRunWithOneLightCollisionIsSilver) {
    startRace(EventType::section, {.gates = 2});
    passGate(1);
    // This light hit costs a single point, which is enough to miss the full 10000 that first place
    // asks for.
    hit(100);
    EXPECT_EQ(message(), "-1 Points Collision");
    passGate(2);
    EXPECT_EQ(rules().getCurrentPoints(), "9999 Points"); // 1000 + 2 × 4500 − 1
    passFinish();
    EXPECT_EQ(rules().getEarnedPoints(), 9999);
    EXPECT_EQ(rules().getRanking(rules().getEarnedPoints(), clock().pasttime), 2);
}

TEST_F(ScoringTest, ATimedRunThroughTheGatesIsScoredByItsClock) {
    // A first-place time of 2 s lets a run of little more than a second come first.
    startRace(EventType::time, {.gates = 2, .withCountdown = true}, 10000, 2);
    harness->stepSeconds(3, FRAME); // countdown
    passGate(1);
    passGate(2);
    harness->stepSeconds(1, FRAME);
    passFinish();
    ASSERT_TRUE(timer::isGameFinished());
    // More than 4 s have been stepped, but the clock must read under 1.5 s, so the countdown is
    // not part of the run's time. The exact value depends on the frames, hence the range and the
    // points computed from t itself.
    const float t = clock().pasttime;
    EXPECT_GT(t, 1.1f);
    EXPECT_LT(t, 1.5f);
    EXPECT_EQ(rules().getEarnedPoints(), xppoints::computeTimeChallengePoints(10000, 2, t));
    EXPECT_EQ(rules().getRanking(0, t), 1);
}

TEST_F(ScoringTest, AnEventWithoutGatesGivesNoCheckpointPoints) {
    startRace(EventType::section);
    // Reported by hand, as there is no gate to drive through. With no gates to share the 9000
    // points among, the total has to stay at the starting 1000.
    rules().OnCheckPointTriggered(1);
    EXPECT_EQ(rules().getCurrentPoints(), "1000 Points");
}

TEST_F(ScoringTest, TypeNamesDisplaysAndStoredResultsByType) {
    // The sprite names come from this component in the loaded scene. No race is started, so the
    // times and points below are those of a run that has not begun.
    harness->loadScene("Menu", [](engine::Scene& s) {
        auto& res = s.createObject("Resources").addComponent<Eventresources>();
        res.imgTypeTime = "type_time";
        res.imgTypeSection = "type_section";
        res.imgTypeCompetition = "type_competition";
    });
    // The fallback type has a name and borrows the time sprite, but answers with fixed texts
    // instead of a time, points or a high score.
    const struct {
        EventType type;
        const char *name, *sprite, *currentTime, *currentPoints, *newHighScore;
    } cases[] = {
        {EventType::time, "Time Challenge", "type_time", "0:00.00", "", "NEW"},
        {EventType::section, "Section Challenge", "type_section", "", "1000 Points", "NEW"},
        {EventType::competition, "Competition", "type_competition", "0:00.00", "1000 Points", "NEW"},
        {EventType::NONE, "Unspecified event type", "type_time", "Invalid event", "Invalid event",
         "No information available"},
    };
    for (const auto& c : cases) {
        const Event e = eventOf(c.type);
        const auto r = EventHandler::getEventManager(e);
        EXPECT_EQ(r->ToString(), c.name);
        EXPECT_EQ(e.getEventType(), c.name);
        EXPECT_EQ(r->getSprite(), c.sprite);
        EXPECT_EQ(r->getCurrentTime(), c.currentTime) << c.name;
        EXPECT_EQ(r->getCurrentPoints(), c.currentPoints) << c.name;
        EXPECT_EQ(r->getHighScoreText(), c.newHighScore) << c.name;
        EXPECT_EQ(e.computeRanking(), 0) << "nothing stored yet";
    }

    // Stored only after the loop, whose cases need an event without a result.
    Event stored = eventOf(EventType::time);
    stored.setHighscoreTime(65.25f);
    stored.setHighscorePoints(8500);
    EXPECT_EQ(EventHandler::getEventManager(stored)->getHighScoreText(), "  1:05.25");
    EXPECT_EQ(stored.computeRanking(), 3) << "time places: 65.25 s is within 66 s";
    // The copy keeps both stored results and changes only the type, so the type alone decides
    // whether the time or the points are shown and ranked.
    Event asSection = stored;
    asSection.eventType = EventType::section;
    EXPECT_EQ(EventHandler::getEventManager(asSection)->getHighScoreText(), "8500");
    EXPECT_EQ(asSection.computeRanking(), 3) << "points places: 8500 is at least 8000";
    asSection.eventType = EventType::NONE;
    EXPECT_EQ(asSection.computeRanking(), 0) << "the fallback rules place nothing";
    EXPECT_EQ(EventHandler::getEventManager(asSection)->getEarnedPoints(), 0);
}
