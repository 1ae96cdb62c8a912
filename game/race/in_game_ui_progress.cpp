// The race screen's progress read-outs: gates passed, the way to the next gate, the gear.
#include "game/race/in_game_ui.h"

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/finishline_collider.h"
#include "game/race/timer.h"

#include <algorithm>
#include <cmath>

namespace {

/// The active gate of `number`, or the active finish line once every gate is passed.
engine::SceneObject* findTarget(int number) {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) return nullptr;
    // Numbers up to the gate count belong to gates, and the one after the last gate falls through
    // to the finish line. With 8 gates, 8 looks for a gate and 9 for the finish; with no gates, 1
    // already means the finish.
    if (number <= timer::getNrOfCheckpoints()) {
        for (checkpointcollider* gate : scenes->findObjectsOfType<checkpointcollider>())
            if (gate->checkpointnumber == number) return &gate->sceneObject();
        return nullptr;
    }
    FinishlineCollider* finish = scenes->findObjectOfType<FinishlineCollider>();
    return finish ? &finish->sceneObject() : nullptr;
}

} // namespace

std::string InGameUI::gateCountText(int passed, int all) {
    if (all <= 0) return {};
    // The clamp keeps the count within the layout: 3 of 8 gives "3/8", 9 gives "8/8" and -1 gives
    // "0/8". The return above also guarantees the clamp a valid range.
    return std::to_string(std::clamp(passed, 0, all)) + "/" + std::to_string(all);
}

std::string InGameUI::gearText(int gear, bool neutral) {
    // Neutral is tested first, so it wins over a negative gear as well.
    if (neutral) return "N";
    if (gear < 0) return "R";
    return std::to_string(gear);
}

std::string InGameUI::arrowSprite(float degrees) {
    constexpr float STEP = 360.0f / ARROW_STEPS;
    // Rounding NaN or infinity to an integer has no defined result, so such an angle counts as
    // straight ahead.
    if (!std::isfinite(degrees)) degrees = 0;
    const long step = std::lround(degrees / STEP);
    // The remainder of a negative step is negative in C++, hence the added turn and second
    // remainder. With steps of 15 degrees, -90 gives step -6, wrapped to 18, so the sprite ends in
    // 270; 355 rounds to step 24 and wraps to 0.
    const long wrapped = ((step % ARROW_STEPS) + ARROW_STEPS) % ARROW_STEPS;
    return ARROW_SPRITE_PREFIX + std::to_string(static_cast<int>(wrapped * STEP));
}

void InGameUI::showRaceProgress() {
    const int all = timer::getNrOfCheckpoints();
    const int next = timer::getCurrentCheckpointToUnlock();
    if (engine::Text* t = txtGates.get()) t->text = gateCountText(next - 1, all);

    engine::SceneObject* car = carloader::getSpawnedCar();
    // The target is kept between frames, and the scene is searched again only when the number
    // changes or the held object is gone or inactive. While nothing is found the reference stays
    // empty, so the search repeats each frame.
    if (next != nextGateNumber_ || !nextGate_ || !nextGate_->activeInHierarchy()) {
        nextGate_ = engine::Ref<engine::SceneObject>(findTarget(next));
        nextGateNumber_ = next;
    }
    if (engine::Image* arrow = imgNextGate.get()) {
        engine::SceneObject* target = nextGate_.get();
        // Once the run is over there is nowhere left to go.
        const bool shown = car && target && !timer::gameFinished;
        arrow->sceneObject().setActive(shown);
        if (shown) {
            const engine::Transform& heading = car->transform();
            const engine::Vec3 to = target->transform().position() - heading.position();
            // Projecting onto the car's own axes makes the angle relative to its heading. A gate 5
            // m to the right with nothing ahead gives atan2(5, 0), which is 90 degrees; the
            // distance cancels out, so no normalising is needed.
            const float ahead = glm::dot(to, heading.forward()), right = glm::dot(to, heading.right());
            // Almost on top of the target the direction is meaningless, so the last angle stays.
            if (std::abs(ahead) + std::abs(right) > 1e-3f)
                nextGateAngle = glm::degrees(std::atan2(right, ahead));
            arrow->sprite.path = arrowSprite(nextGateAngle);
        }
    }
    if (engine::Text* t = txtGear.get()) {
        const engine::VehicleController* vehicle = carloader::getSpawnedCarController();
        // Both conditions must hold, so pressing the throttle at standstill shows the gear before
        // the car moves.
        const bool standing =
            vehicle && std::abs(vehicle->forwardSpeed()) < 0.3f && std::abs(vehicle->throttleInput) < 0.01f;
        t->text =
            gearText(vehicle ? vehicle->gear() : 1, !vehicle || standing || countdown::isCountDownActive());
    }
}
