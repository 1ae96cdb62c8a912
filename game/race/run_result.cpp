#include "game/race/run_result.h"

#include "engine/core/log.h"
#include "engine/storage/store_session.h"
#include "game/events/event_splits.h"
#include "game/progression/dev_mode.h"
#include "game/progression/money.h"
#include "game/progression/xppoints.h"

RunResult computeResult(const EventHandler::EventFunctions& rules, float time, std::vector<float> splits) {
    RunResult r;
    r.earnedPoints = rules.getEarnedPoints();
    r.ranking = rules.getRanking(r.earnedPoints, time);
    r.earnedMoney = Money::calculateEarnedMoney(r.ranking, r.earnedPoints);
    r.time = time;
    r.splits = std::move(splits);
    return r;
}

StoreOutcome storeResult(selectEvent::Event& event, const RunResult& result) {
    if (!selectEvent::currentEvent) {
        engine::logInfo("No valid event data available - Skip storing data permanently");
        return StoreOutcome::skipped;
    }
    if (DevMode::isEnabled()) {
        engine::logInfo("Dev mode enabled: Do not store time, points and money");
        return StoreOutcome::skipped;
    }
    // One commit: a kill or a failed write between them must not credit the money without the rest,
    // nor leave the splits of one run beside the best time of another.
    engine::SecureBatch batch;
    Money::Add(result.earnedMoney);
    // A new best time makes this run's splits the best run's.
    const bool newBest = event.setHighscoreTime(result.time);
    event.setHighscorePoints(result.earnedPoints);
    xppoints::AddXPPoints(result.earnedPoints);
    EventSplits::record(event, result.splits, newBest);
    if (batch.commit()) return StoreOutcome::saved;
    engine::logError("[race] the result of this run could not be saved: money, best time, best points "
                     "and experience are left as they were");
    return StoreOutcome::failed;
}
