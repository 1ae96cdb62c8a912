/*
 * Works out steering and pedals for the spawned car each frame and hands them over when the car's
 * input stage asks. takeCar makes this driver the stage's source and remembers the former one,
 * which releaseCar restores. decide gets its goal from currentTarget, which keeps an index of
 * gates and finish line and rebuilds it when stale, then stores the three values that read gives
 * out.
 */
#include "game/driving/computer_driver.h"

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/finishline_collider.h"
#include "game/race/timer.h"

#include <algorithm>
#include <cmath>

engine::DriveControls ComputerDriver::read(const engine::DriveAxes&) {
    engine::DriveControls c;
    c.steer = steer_;
    c.forward = forward_;
    c.reverse = reverse_;
    return c;
}

void ComputerDriver::takeCar() {
    engine::SceneObject* car = carloader::getSpawnedCar();
    auto* stage = car ? car->getComponent<engine::VehicleInputStage>() : nullptr;
    if (!stage || driven_.get() == stage) return;
    // Must come before handedBack_ is overwritten, or the previous car would not get its own
    // source back.
    releaseCar();
    driven_ = stage;
    handedBack_ = stage->source;
    stage->source = engine::DriveSourceRef::of(*this);
}

void ComputerDriver::releaseCar() {
    engine::VehicleInputStage* stage = driven_.get();
    // A source that something else has set since is left in place.
    if (stage && stage->source == engine::DriveSourceRef::of(*this)) stage->source = handedBack_;
    driven_.reset();
    handedBack_ = {};
}

void ComputerDriver::OnEnable() {
    takeCar();
}

// gateFound_ tells a number that never had a gate from a gate that has gone. Only the second makes
// the index stale, so gaps in the numbering do not cause a new search at every call.
bool ComputerDriver::indexStale() const {
    if (!indexed_ || indexedCount_ != timer::getNrOfCheckpoints()) return true;
    for (std::size_t n = 0; n < gates_.size(); ++n)
        if (gateFound_[n] && !(gates_[n] && gates_[n]->isActiveAndEnabled())) return true;
    return finishFound_ && !(finish_ && finish_->isActiveAndEnabled());
}

void ComputerDriver::indexGates() const {
    gates_.clear();
    gateFound_.clear();
    engine::SceneManager* scenes = engine::SceneManager::current();
    for (checkpointcollider* gate : scenes->findObjectsOfType<checkpointcollider>()) {
        const int n = gate->checkpointnumber;
        if (n < 0) continue;
        const auto at = static_cast<std::size_t>(n);
        // Gates may come in any order: number 5 with three slots grows both lists to six, and 3
        // and 4 stay marked as not found until their gates turn up.
        if (at >= gates_.size()) {
            gates_.resize(at + 1);
            gateFound_.resize(at + 1, false);
        }
        if (gateFound_[at]) continue; // the first of a number, as a scan would find it
        gates_[at] = engine::Ref<checkpointcollider>(gate);
        gateFound_[at] = true;
    }
    FinishlineCollider* finish = scenes->findObjectOfType<FinishlineCollider>();
    finish_ = engine::Ref<FinishlineCollider>(finish);
    finishFound_ = finish != nullptr;
    indexedCount_ = timer::getNrOfCheckpoints();
    indexed_ = true;
}

std::optional<engine::Vec3> ComputerDriver::currentTarget() const {
    if (!engine::SceneManager::current() || !carloader::getSpawnedCar()) return std::nullopt;
    if (indexStale()) indexGates();
    const int next = timer::getCurrentCheckpointToUnlock();
    // With gates 0 to 4, a next number of 5 lies outside the list and leads to the finish line, as
    // does a number without a gate.
    if (next >= 0 && static_cast<std::size_t>(next) < gates_.size() &&
        gateFound_[static_cast<std::size_t>(next)])
        return gates_[static_cast<std::size_t>(next)]->transform().position();
    if (finishFound_) return finish_->transform().position();
    return std::nullopt;
}

void ComputerDriver::Update() {
    // A car spawned after the driver was switched on is taken at its first frame.
    takeCar();
    decide();
}

void ComputerDriver::decide() {
    // Cleared first, so without a car or target, or after the finish, the driver asks for nothing.
    steer_ = forward_ = reverse_ = 0;
    engine::VehicleController* vehicle = carloader::getSpawnedCarController();
    const std::optional<engine::Vec3> target = currentTarget();
    if (!vehicle || !target || timer::isGameFinished()) return;
    const engine::Transform& car = vehicle->transform();
    const engine::Vec3 local = glm::inverse(car.rotation()) * (*target - car.position());
    // 0 is straight ahead and positive is right: 10 m right and 10 m ahead gives 45.
    const float angle = glm::degrees(std::atan2(local.x, local.z));
    const float speed = vehicle->forwardSpeed();
    const float dt = engine::Time::deltaTime();

    if (backingUpFor_ > 0) {
        // Backwards the wheels point the other way: turn the nose towards the target.
        backingUpFor_ -= dt;
        steer_ = angle > 0 ? -1.0f : 1.0f;
        reverse_ = 1;
        return;
    }
    steer_ = std::clamp(angle / fullSteerAngle, -1.0f, 1.0f);
    // At 45 degrees the share is 0.5 and the default speeds give 16 - 9 * 0.5 = 11.5 m/s; from 90
    // on it is cornerSpeed. Between 11.5 and 14.5 the car rolls with neither pedal.
    const float share = std::min(std::abs(angle) / 90.0f, 1.0f);
    const float wanted = cruiseSpeed + (cornerSpeed - cruiseSpeed) * share;
    if (speed < wanted)
        forward_ = 1;
    else if (speed > wanted + 3)
        reverse_ = 1; // brakes while rolling forward
    // Against a wall or in a ditch: back up, then try again.
    const bool held = countdown::isCountDownActive() || !timer::isGameActive();
    // Counts unbroken time below 0.7 m/s; one faster frame, or the race holding the car, sets it
    // back to 0.
    slowFor_ = !held && std::abs(speed) < 0.7f ? slowFor_ + dt : 0;
    if (slowFor_ > stuckTime) {
        slowFor_ = 0;
        backingUpFor_ = backUpTime;
        stuckPoints_.push_back(car.position());
    }
}

void ComputerDriver::OnDisable() {
    releaseCar();
}
