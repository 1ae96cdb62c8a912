// game/race/run_result.h — a finished run's result as a value, and the one place that stores it.
#pragma once
#include "game/events/select_event.h"
#include "game/race/event_handler.h"

#include <vector>

struct RunResult {
    int earnedPoints = 0;
    int ranking = 0;
    int earnedMoney = 0;
    /// Race clock at the finish, s.
    float time = 0;
    /// Race clock at each gate and finish-line crossing, the finish last, s.
    std::vector<float> splits;
};

/// The result of the run `rules` scored, finished at `time`.
[[nodiscard]] RunResult computeResult(const EventHandler::EventFunctions& rules, float time,
                                      std::vector<float> splits);

enum class StoreOutcome {
    skipped, ///< no chosen event or developer mode: nothing is recorded, by design
    saved,   ///< every value is on disk
    failed,  ///< the batch did not commit: the stores hold what they held before the run
};

/// Stores `result` for `event` in one secure batch, in this order: money, best time, best points,
/// experience, splits; then commits. Nothing of it lands unless all of it does.
StoreOutcome storeResult(selectEvent::Event& event, const RunResult& result);
