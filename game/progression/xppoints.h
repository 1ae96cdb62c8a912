// game/progression/xppoints.h — experience points, medal statistics and the points of timed runs.
#pragma once
#include "engine/core/static_state.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/storage.h"

#include <functional>
#include <vector>

class xppoints {
public:
    xppoints() = delete;

    /// Medal counts and points over a list of events; computed on demand, never stored.
    struct ScoreStatistics {
        int goldCnt = 0;
        int silverCnt = 0;
        int bronzeCnt = 0;
        int achievedPoints = 0;
        int eventCnt = 0;

        [[nodiscard]] int getNumberOfMedals() const { return goldCnt + silverCnt + bronzeCnt; }
        /// Gold counts 3, silver 2, bronze 1, out of 3 per event; truncated percent, 0 without events.
        [[nodiscard]] int getMedalProgressInPercent() const;
    };

    /// What the statistics read from one event tile: its event's best points and its ranking
    /// (0 none, 1 to 3 medals, 4 to 10 placed).
    struct EventResult {
        int highscorePoints = 0;
        int ranking = 0;
    };

    static inline const Storage::StoredInt xpPoints{PersistentKeys::XP, 0};
    static inline const Storage::StoredInt nrFinishLineReached{PersistentKeys::NR_FINISH_LINE_REACHED, 0};

    /// Once per stored event result, with the run's points (which may be negative).
    static void AddXPPoints(int amount);
    [[nodiscard]] static int NumberOfXPPoints() { return xpPoints.value(); }

    /// Over every event tile that exists, as the tiles' source answers them (none: no events).
    [[nodiscard]] static ScoreStatistics getScoreStatistics();
    [[nodiscard]] static ScoreStatistics getScoreStatisticsFromEvents(const std::vector<EventResult>& events);
    /// The event tiles register how to list every valid tile's result.
    static inline std::function<std::vector<EventResult>()> allValidEvents;

    /// base × (2 − time / first) in single precision, truncated; a fixed rate of 80 points per
    /// second when the first-place time is 0 or less.
    [[nodiscard]] static int computeTimeChallengePoints(int basePoints, float firstPlaceTime, float time);
    /// The same for an event record with `basePoints` and `firstPlaceTime`.
    template <class Event>
    [[nodiscard]] static int computeTimeChallengePoints(const Event& eventData, float time) {
        return computeTimeChallengePoints(eventData.basePoints, eventData.firstPlaceTime, time);
    }

    /// Share of the current level done, 0 to 1.
    [[nodiscard]] static float getLevelBarFillAmount();
    [[nodiscard]] static float getMissingXPForNextLevel();

private:
    static inline engine::StaticReset reset_{[] { allValidEvents = nullptr; }};
};
