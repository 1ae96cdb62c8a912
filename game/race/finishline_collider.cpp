/*
 * Counts a crossing when the car's first tagged collider enters the trigger, then refuses it,
 * starts another round or ends the run, depending on the checkpoints and the round count.
 */
#include "game/race/finishline_collider.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

#include <algorithm>
#include <string>

void FinishlineCollider::OnTriggerEnter(engine::Collider& other) {
    if (!other.compareTag(carloader::VEHICLE_BODY_TAG)) return;
    // References whose collider is gone must go first, or the list would never look empty again
    // and later crossings would be missed.
    std::erase_if(inside, [](const engine::Ref<engine::Collider>& c) { return !c; });
    const bool wasEmpty = inside.empty();
    if (std::find(inside.begin(), inside.end(), engine::Ref<engine::Collider>(other)) == inside.end())
        inside.emplace_back(other);
    if (wasEmpty && !timer::isGameFinished()) crossed();
}

void FinishlineCollider::OnTriggerExit(engine::Collider& other) {
    std::erase_if(inside,
                  [&other](const engine::Ref<engine::Collider>& c) { return !c || c.get() == &other; });
}

void FinishlineCollider::crossed() {
    // With 3 checkpoints the next one to unlock must have reached 4; at 3 the crossing is refused
    // before the round is counted.
    if (timer::NUMBER_OF_CHECKPOINTS >= timer::CURRENT_CHECKPOINT_TO_UNLOCK) {
        if (InGameUI* ui = InGameUI::Instance()) ui->respawnCarOnMissingCheckpoint();
        return;
    }
    timer* clock = timer::Instance();
    if (!clock) {
        engine::logError("[Race] The finish line needs a timer in the scene");
        return;
    }
    clock->incrementRoundCount();
    const int rounds = clock->getRoundCount();
    // With 2 rounds, the first crossing gives 1 and resets the checkpoints, the second gives 2 and
    // finishes.
    if (rounds < numberOfRounds) {
        if (InGameUI* ui = InGameUI::Instance())
            ui->showPointMessage("Round " + std::to_string(rounds) + " of " + std::to_string(numberOfRounds));
        checkpointcollider::resetCheckpoints();
    } else {
        timer::finishGame();
    }
}
