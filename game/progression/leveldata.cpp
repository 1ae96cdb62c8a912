#include "game/progression/leveldata.h"

#include "engine/core/time.h"
#include "game/progression/xplayer_prefs.h"
#include "game/progression/xppoints.h"

#include <cstdint>
#include <limits>

int leveldata::calcLevelData(int& missingXpForNextLevel, int& xpForNextLevel) {
    // 64-bit thresholds: in 32 bits the threshold wraps negative near the limit and the loop never
    // ends. XP is read once; nothing else runs on the main thread while the loop does.
    const std::int64_t xp = xppoints::xpPoints.value();
    int level = 1;
    std::int64_t threshold = 5000;
    std::int64_t step = 5000;
    while (xp >= threshold) {
        ++level;
        threshold += step;
        step = static_cast<std::int64_t>(static_cast<float>(step) * 1.2f);
    }
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    xpForNextLevel = static_cast<int>(step > hi ? hi : step);
    const std::int64_t missing = threshold - xp;
    missingXpForNextLevel = static_cast<int>(missing > hi ? hi : missing);
    return level;
}

int leveldata::getCurrentXPLevel() {
    int missing = 0, width = 0;
    return calcLevelData(missing, width);
}

float leveldata::getTotalPlayTime() {
    return XPlayerPrefs::GetFloat(TOTAL_TIME_KEY, 0);
}

float leveldata::incrementTotalPlayTime() {
    (void)&reset_;
    const float now = static_cast<float>(engine::Time::time());
    const float delta = now - lastTime;
    lastTime = now;
    const float total = getTotalPlayTime() + delta;
    XPlayerPrefs::SetFloat(TOTAL_TIME_KEY, total);
    return total;
}

void leveldata::OnApplicationPause(bool paused) {
    if (paused) incrementTotalPlayTime();
}

void leveldata::OnApplicationQuit() {
    incrementTotalPlayTime();
}
