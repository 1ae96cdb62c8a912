/*
 * Runs the numbered gates of a track against one shared progress number kept in `timer`. A gate
 * compares its own number with it to choose its light and to decide whether the car may pass.
 * Passing moves the progress on, stores the car's pose as the shared respawn point and raises
 * `CheckpointPassed`, on which the enabled gates light themselves again.
 */
#include "game/race/checkpointcollider.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/framework/widget_binding.h"
#include "game/race/carloader.h"
#include "game/race/event_handler.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

#include <stdexcept>

void checkpointcollider::OnEnable() {
    (void)&reset_;
    CheckpointPassed.add<&checkpointcollider::updateLights>(this);
}

void checkpointcollider::OnDisable() {
    // Matches the `add` in `OnEnable`; without it the static event would keep calling a gate that
    // is gone.
    CheckpointPassed.remove<&checkpointcollider::updateLights>(this);
}

void checkpointcollider::AwakeInit() {
    checkPointDone = false;
    currentRespawnPoint.reset();
}

void checkpointcollider::Init() {
    updateLights();
}

void checkpointcollider::Start_() {
    timer::incrementNumberOfCheckpoints();
    if (checkpointnumber <= 0)
        throw std::invalid_argument(
            "Each checkpoint must have a map-unique checkpoint number of 1 or greater.");
    const engine::Collider* collider = getComponent<engine::Collider>();
    if (!collider || !collider->isTrigger())
        throw std::invalid_argument(
            "All gameobjects with the checkpoint script attached must have a trigger collider!");
}

// With progress 3, gate 2 turns green, gate 3 white and gate 4 red. White and red also reopen the
// gate, which is how a reset clears `checkPointDone`.
void checkpointcollider::updateLights() {
    const int next = timer::CURRENT_CHECKPOINT_TO_UNLOCK;
    if (next < checkpointnumber) {
        showLight(LightRed.get());
        checkPointDone = false;
    } else if (checkpointnumber == next) {
        showLight(LightWhite.get());
        checkPointDone = false;
    } else {
        showLight(LightGreen.get());
    }
}

void checkpointcollider::showLight(engine::SceneObject* light) {
    if (!LightWhite || !LightRed || !LightGreen) return;
    LightWhite->setActive(false);
    LightRed->setActive(false);
    LightGreen->setActive(false);
    light->setActive(true);
}

void checkpointcollider::OnTriggerEnter(engine::Collider& other) {
    // Several tagged colliders of one car can enter in turn; the flag lets only the first count.
    if (!other.compareTag(carloader::VEHICLE_BODY_TAG) || checkPointDone) return;
    if (timer::CURRENT_CHECKPOINT_TO_UNLOCK < checkpointnumber) {
        if (InGameUI* ui = InGameUI::Instance()) ui->respawnCarOnMissingCheckpoint();
        return;
    }
    // The progress must change before the event is raised, since `updateLights` reads it. Setting
    // the flag before the rules run lets a reset made there reopen the gate.
    timer::incrementCurrentCheckpointToUnlock();
    checkPointDone = true;
    if (engine::SceneObject* car = carloader::getSpawnedCar()) currentRespawnPoint.emplace(car->transform());
    if (auto* rules = EventHandler::getRunningEvent()) rules->OnCheckPointTriggered(checkpointnumber);
    CheckpointPassed.raise();
}

void checkpointcollider::resetCheckpoints() {
    timer::resetCurrentCheckpointToUnlock();
    CheckpointPassed.raise();
}

namespace {
constexpr WidgetBinding<checkpointcollider> WIDGETS[] = {
    widget<&checkpointcollider::LightWhite>("LightWhite"),
    widget<&checkpointcollider::LightRed>("LightRed"),
    widget<&checkpointcollider::LightGreen>("LightGreen"),
};
} // namespace

void checkpointcollider::bindWidgets() {
    ::bindWidgets<checkpointcollider>(*this, WIDGETS);
}
