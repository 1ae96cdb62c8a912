/*
 * Keeps the XP total and the count of finished runs, and derives medal statistics, timed-run
 * points and level progress on request. `AddXPPoints` is the one function here that writes to the
 * store, through two `StoredInt` cells. Statistics come from the registered `allValidEvents`
 * callback, level progress from `leveldata`.
 */
#include "game/progression/xppoints.h"

#include "game/progression/leveldata.h"

#include <cstdint>
#include <limits>

namespace {
int clampToInt(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}
} // namespace

int xppoints::ScoreStatistics::getMedalProgressInPercent() const {
    const int n = eventCnt * 3;
    if (n < 1) return 0;
    // One gold and one bronze in two events give (3 + 1) * 100 / 6 = 66. Multiplying first keeps
    // the integer division from dropping to 0.
    return (3 * goldCnt + 2 * silverCnt + bronzeCnt) * 100 / n;
}

void xppoints::AddXPPoints(int amount) {
    (void)&reset_;
    nrFinishLineReached.setValue(clampToInt(std::int64_t{nrFinishLineReached.value()} + 1));
    // In 64 bits: near the limit a 32-bit sum would wrap to a large negative XP.
    xpPoints.setValue(clampToInt(std::int64_t{xpPoints.value()} + amount));
}

xppoints::ScoreStatistics xppoints::getScoreStatistics() {
    // Calling an empty `std::function` throws, so without a registered source an empty list is
    // used.
    return getScoreStatisticsFromEvents(allValidEvents ? allValidEvents() : std::vector<EventResult>{});
}

xppoints::ScoreStatistics xppoints::getScoreStatisticsFromEvents(const std::vector<EventResult>& events) {
    ScoreStatistics stats;
    if (events.empty()) return stats;
    stats.eventCnt = static_cast<int>(events.size());
    std::int64_t points = 0;
    for (const EventResult& e : events) {
        points += e.highscorePoints;
        if (e.ranking == 1)
            ++stats.goldCnt;
        else if (e.ranking == 2)
            ++stats.silverCnt;
        else if (e.ranking == 3)
            ++stats.bronzeCnt;
    }
    stats.achievedPoints = clampToInt(points);
    return stats;
}

int xppoints::computeTimeChallengePoints(int basePoints, float firstPlaceTime, float time) {
    const float base = static_cast<float>(basePoints);
    const float rate = firstPlaceTime > 0 ? base / firstPlaceTime : 80.0f;
    // Base 1000, first place 50 s and time 60 s give a rate of 20 and -10 * 20 + 1000 = 800
    // points.
    const float points = (firstPlaceTime - time) * rate + base;
    // Truncation toward zero; a value beyond int (an absurd time) is held at the limit.
    if (!(points > -2147483648.0f)) return std::numeric_limits<int>::min();
    // A NaN has already left through the negated test above.
    if (points >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(points);
}

float xppoints::getLevelBarFillAmount() {
    int missing = 0, width = 0;
    leveldata::calcLevelData(missing, width);
    // A level 500 wide with 200 missing gives 300 / 500 = 0.6.
    return static_cast<float>(width - missing) / static_cast<float>(width);
}

float xppoints::getMissingXPForNextLevel() {
    int missing = 0, width = 0;
    leveldata::calcLevelData(missing, width);
    return static_cast<float>(missing);
}
