/*
 * Checks how stored experience turns into a level, the level bar, medal statistics and challenge
 * points, and how total play time builds up. Most level tests plant a raw XP value and then ask
 * leveldata and xppoints about it, since both read the same stored key. Adding points through
 * xppoints also counts a finish. Play time is added when the app pauses or quits, by the leveldata
 * component in the scene.
 */
#include "engine/core/time.h"
#include "game/progression/leveldata.h"
#include "game/progression/xplayer_prefs.h"
#include "game/progression/xppoints.h"
#include "tests/support/fresh_install.h"

#include "engine/scene/scene.h"

#include <climits>

using XpTest = FreshInstall;
using PlayTimeTest = FreshInstall;

namespace {
// Stores the value directly, because AddXPPoints would add to the previous XP and also count a
// finish.
void setXp(int xp) {
    XPlayerPrefs::SetInt("xp", xp);
}
} // namespace

TEST_F(XpTest, EachLevelBeginsAtItsThreshold) {
    // The first two steps are 5000 each. After that each step is 1.2 times the one before with the
    // fraction dropped: 10368 * 1.2 = 12441.6, and 54649 - 42208 = 12441.
    const int starts[] = {0,      5000,   10000,  16000,  23200,  31840,  42208,  54649,  69578,  87492,
                          108988, 134783, 165737, 202881, 247453, 300939, 365122, 442141, 534563, 645469};
    for (int level = 1; level <= 20; ++level) {
        const int xp = starts[level - 1];
        setXp(xp);
        EXPECT_EQ(leveldata::getCurrentXPLevel(), level) << xp;
        // One point below a threshold must still be the level before. Level 1 starts at 0 and has
        // no level below it to check.
        if (xp > 0) {
            setXp(xp - 1);
            EXPECT_EQ(leveldata::getCurrentXPLevel(), level - 1) << xp - 1;
        }
    }
}

TEST_F(XpTest, LevelBarFigures) {
    // The bar is 1 - missing / width: for 100000 XP, 1 - 8988 / 25795 = 0.6516. Negative XP stays
    // at level 1 and gives a negative fill, 1 - 5100 / 5000 = -0.02, so the result is not limited
    // to the range 0 to 1.
    const struct {
        int xp, level, width, missing;
        float bar;
    } cases[] = {{0, 1, 5000, 5000, 0.0f},        {4999, 1, 5000, 1, 0.9998f},
                 {5000, 2, 6000, 5000, 0.1667f},  {9999, 2, 6000, 1, 0.9998f},
                 {10000, 3, 7200, 6000, 0.1667f}, {100000, 10, 25795, 8988, 0.6516f},
                 {-100, 1, 5000, 5100, -0.02f}};
    for (const auto& c : cases) {
        setXp(c.xp);
        // Both are output parameters. They start at -1, which no case expects, so a value left
        // unwritten would show.
        int missing = -1, width = -1;
        EXPECT_EQ(leveldata::calcLevelData(missing, width), c.level) << c.xp;
        EXPECT_EQ(width, c.width) << c.xp;
        EXPECT_EQ(missing, c.missing) << c.xp;
        EXPECT_EQ(xppoints::getMissingXPForNextLevel(), static_cast<float>(c.missing)) << c.xp;
        EXPECT_NEAR(xppoints::getLevelBarFillAmount(), c.bar, 0.0001f) << c.xp;
    }
}

// Near INT_MAX the next threshold no longer fits an int, yet the level search must end with
// positive figures. For INT_MIN the distance to level 2 is 5000 + 2147483648, also too large for
// an int, and it must not wrap to a negative number.
TEST_F(XpTest, ExperienceNearThe32BitLimitEndsTheLevelLoopAndStaysAtTheLimit) {
    for (const int xp : {INT_MAX - 1, INT_MAX, INT_MIN}) {
        setXp(xp);
        int missing = 0, width = 0;
        const int level = leveldata::calcLevelData(missing, width);
        EXPECT_GT(missing, 0) << xp;
        EXPECT_GT(width, 0) << xp;
        if (xp > 0) {
            EXPECT_GT(level, 40) << xp;
            EXPECT_LE(missing, width) << xp;
        } else {
            EXPECT_EQ(level, 1);
        }
    }
    // Only 10 points of room are left, so adding 100 stops at the limit instead of wrapping. The
    // same holds at the lower end.
    setXp(INT_MAX - 10);
    xppoints::AddXPPoints(100);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), INT_MAX);
    setXp(INT_MIN + 10);
    xppoints::AddXPPoints(-100);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), INT_MIN);
}

TEST_F(XpTest, EachStoredResultAddsItsPointsAndCountsOneFinish) {
    xppoints::AddXPPoints(2600);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), 2600);
    EXPECT_EQ(xppoints::nrFinishLineReached.value(), 1);
    // The finish counter goes up by one per call whatever the sign of the points, while the total
    // moves by the points: 2600 - 600 = 2000.
    xppoints::AddXPPoints(-600);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), 2000) << "a run's points can be negative";
    EXPECT_EQ(xppoints::nrFinishLineReached.value(), 2);
    restartApp();
    EXPECT_EQ(xppoints::NumberOfXPPoints(), 2000);
}

TEST_F(XpTest, MedalStatisticsOverEvents) {
    using R = xppoints::EventResult;
    // Gold weighs 3, silver 2 and bronze 1, out of 3 per event, rounded down. Two golds and a
    // silver in five events give 8 / 15 = 53 percent. Places 0, 4 and 5 earn no medal but their
    // points still count, the sum stops at INT_MAX, and an empty list gives 0 instead of dividing
    // by zero.
    const struct {
        std::vector<R> events;
        int gold, silver, bronze, points, medals, percent;
    } cases[] = {
        {{}, 0, 0, 0, 0, 0, 0},
        {{{9000, 1}, {8000, 1}, {7000, 2}, {3000, 4}, {0, 0}}, 2, 1, 0, 27000, 3, 53},
        {{{1, 1}, {1, 1}}, 2, 0, 0, 2, 2, 100},
        {{{1, 2}, {1, 2}, {1, 2}}, 0, 3, 0, 3, 3, 66},
        {{{1, 3}}, 0, 0, 1, 1, 1, 33},
        {{{INT_MAX, 5}, {INT_MAX, 5}}, 0, 0, 0, INT_MAX, 0, 0},
    };
    for (const auto& c : cases) {
        const auto s = xppoints::getScoreStatisticsFromEvents(c.events);
        EXPECT_EQ(s.eventCnt, static_cast<int>(c.events.size()));
        EXPECT_EQ(s.goldCnt, c.gold);
        EXPECT_EQ(s.silverCnt, c.silver);
        EXPECT_EQ(s.bronzeCnt, c.bronze);
        EXPECT_EQ(s.achievedPoints, c.points);
        EXPECT_EQ(s.getNumberOfMedals(), c.medals);
        EXPECT_EQ(s.getMedalProgressInPercent(), c.percent);
    }
    EXPECT_EQ(xppoints::getScoreStatistics().eventCnt, 0) << "no tiles registered";
    // Replaces the source that the overload without arguments asks for its events. Gold and bronze
    // give 4 of 6, so 66 percent.
    xppoints::allValidEvents = [] { return std::vector<R>{{500, 1}, {200, 3}}; };
    const auto all = xppoints::getScoreStatistics();
    EXPECT_EQ(all.eventCnt, 2);
    EXPECT_EQ(all.achievedPoints, 700);
    EXPECT_EQ(all.getMedalProgressInPercent(), 66);
}

TEST(TimeChallengePoints, BaseTimesTwoMinusTheTimeRatio) {
    // The result is base * (2 - time / first), cut to an int: 10000 * (2 - 60 / 55) = 9090.9 gives
    // 9090. Three times the first time gives -10000, so there is no floor. A first time of 0 or
    // less cannot be a divisor; those two rows equal 10000 - 80 * (time - first), such as 10000 -
    // 80 * 35 = 7200.
    const struct {
        int base;
        float first, time;
        int points;
    } cases[] = {{10000, 55, 50, 10909}, {10000, 55, 55, 10000},   {10000, 55, 60, 9090},
                 {10000, 55, 110, 0},    {10000, 55, 165, -10000}, {10000, 0, 30, 7600},
                 {10000, -5, 30, 7200},  {5000, 40, 20, 7500}};
    for (const auto& c : cases)
        EXPECT_EQ(xppoints::computeTimeChallengePoints(c.base, c.first, c.time), c.points)
            << c.base << " " << c.first << " " << c.time;
}

TEST_F(PlayTimeTest, PauseAndQuitAddTheGameTimeSinceTheLastUpdate) {
    harness->loadScene("Menu", [](engine::Scene& s) { s.createObject("App").addComponent<leveldata>(); });
    harness->step(60, 0.05f); // 3 s
    harness->app().pause(true);
    EXPECT_NEAR(leveldata::getTotalPlayTime(), 3.0f, 1e-3f);
    harness->app().pause(false);
    harness->app().pause(true);
    EXPECT_NEAR(leveldata::getTotalPlayTime(), 3.0f, 1e-3f) << "a second pause adds only the time between";
    // Play time follows game time: the 20 steps at scale 0 add nothing and the 20 after them add 1
    // s, which quit saves on top of the earlier 3 s.
    engine::Time::setTimeScale(0);
    harness->step(20, 0.05f);
    engine::Time::setTimeScale(1);
    harness->step(20, 0.05f); // 1 s of game time, 1 s paused by time scale
    harness->app().quit();
    EXPECT_NEAR(leveldata::getTotalPlayTime(), 4.0f, 1e-3f);

    restartApp(); // the clock starts again at 0 in the next run
    harness->step(40, 0.05f);
    // Called directly here instead of through a pause. It returns the new total: 4 s from the
    // first run plus 40 * 0.05 = 2 s.
    EXPECT_NEAR(leveldata::incrementTotalPlayTime(), 6.0f, 1e-3f);
    EXPECT_NEAR(leveldata::getTotalPlayTime(), 6.0f, 1e-3f);
}
