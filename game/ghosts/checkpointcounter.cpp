/*
 * Keeps, for the current event, the ghost position at each checkpoint of the running attempt and
 * compares the stored records of an earlier run with the player's progress. Construction loads the
 * stored list, a call per frame adds to the list of the current run, and the two stay separate
 * until the running list is stored under the same key.
 */
#include "engine/core/log.h"
#include "engine/storage/store_session.h"
#include "game/events/select_event.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghosts.h"
#include "game/progression/persistent_keys.h"
#include "game/race/timer.h"

DistanceToGhost::Checkpointcounter::Checkpointcounter(Ghosts* ghosts) : ghostscript(ghosts) {
    restoreCheckpointrecords();
}

std::string DistanceToGhost::Checkpointcounter::SaveValue() {
    const auto& event = selectEvent::currentEvent;
    return PersistentKeys::checkpointValues(event ? event->getEventType() : std::string(),
                                            event ? event->eventName : std::string());
}

void DistanceToGhost::Checkpointcounter::restoreCheckpointrecords() {
    const std::string key = SaveValue();
    Checkpointsstored = engine::PlayerPrefs::hasKey(key);
    saved_.clear();
    // A missing key is a normal first run and stays silent, while text that can't be parsed is
    // logged; both leave saved_ empty, which later reads as "cannot tell".
    if (!Checkpointsstored) return;
    std::string why;
    if (auto records = JsonHelper::FromJson<int>(engine::PlayerPrefs::getString(key), &why)) {
        saved_ = std::move(*records);
        return;
    }
    engine::logError("ghosts: checkpoint records under " + key + ": " + why);
    engine::logError("Serialisation failed");
}

void DistanceToGhost::Checkpointcounter::checkifnewcheckpointTriggered() {
    const Ghosts* ghosts = ghostscript.get();
    if (!ghosts) return;
    const int passed = timer::CURRENT_CHECKPOINT_TO_UNLOCK - 1;
    if (static_cast<int>(recordedPointsAtCheckpoint_recording.size()) < passed)
        recordedPointsAtCheckpoint_recording.push_back(ghosts->currentRecordedGhostPosition());
}

std::optional<bool> DistanceToGhost::Checkpointcounter::GhosthasmoreCheckpointsthanplayer() const {
    const Ghosts* ghosts = ghostscript.get();
    const int k = timer::CURRENT_CHECKPOINT_TO_UNLOCK - 1;
    if (!ghosts || saved_.empty() || k < 0 || k >= static_cast<int>(saved_.size())) return std::nullopt;
    // Dividing undoes the interpolation, so g is on the scale of the records. With records 10, 20,
    // 30 and one checkpoint passed (k = 1), g = 21 gives true, g = 9 gives false and g = 15 gives
    // none.
    const int g = ghosts->currentSavedGhostPosition() / Ghosts::SPLINE_INTERPOLATION_VALUE;
    const auto at = [&](int i) { return saved_[static_cast<std::size_t>(i)]; };
    if (g > at(k)) return true;
    if (k >= 1 && g < at(k - 1)) return false;
    return std::nullopt;
}

void DistanceToGhost::Checkpointcounter::storeCheckpointrecords() const {
    // The store logs its own failure; nothing else depends on it.
    (void)engine::PlayerPrefs::setString(SaveValue(),
                                         JsonHelper::ToJson(recordedPointsAtCheckpoint_recording));
}
