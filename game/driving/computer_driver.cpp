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

float ComputerDriver::steerInput(std::string_view) {
    return steer_;
}
float ComputerDriver::forwardInput(std::string_view) {
    return forward_;
}
float ComputerDriver::reverseInput(std::string_view) {
    return reverse_;
}

std::optional<engine::Vec3> ComputerDriver::currentTarget() const {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes || !carloader::getSpawnedCar()) return std::nullopt;
    const int next = timer::getCurrentCheckpointToUnlock();
    for (checkpointcollider* gate : scenes->findObjectsOfType<checkpointcollider>())
        if (gate->checkpointnumber == next) return gate->transform().position();
    if (auto* finish = scenes->findObjectOfType<FinishlineCollider>()) return finish->transform().position();
    return std::nullopt;
}

void ComputerDriver::Update() {
    // The player's controls take the source when their object starts; the driver takes it back.
    if (DriveInputSource::current() != this) DriveInputSource::setCurrent(this);
    decide();
}

void ComputerDriver::decide() {
    steer_ = forward_ = reverse_ = 0;
    engine::VehicleController* vehicle = carloader::getSpawnedCarController();
    const std::optional<engine::Vec3> target = currentTarget();
    if (!vehicle || !target || timer::isGameFinished()) return;
    const engine::Transform& car = vehicle->transform();
    const engine::Vec3 local = glm::inverse(car.rotation()) * (*target - car.position());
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
    const float share = std::min(std::abs(angle) / 90.0f, 1.0f);
    const float wanted = cruiseSpeed + (cornerSpeed - cruiseSpeed) * share;
    if (speed < wanted)
        forward_ = 1;
    else if (speed > wanted + 3)
        reverse_ = 1; // brakes while rolling forward
    // Against a wall or in a ditch: back up, then try again.
    const bool held = countdown::isCountDownActive() || !timer::isGameActive();
    slowFor_ = !held && std::abs(speed) < 0.7f ? slowFor_ + dt : 0;
    if (slowFor_ > stuckTime) {
        slowFor_ = 0;
        backingUpFor_ = backUpTime;
    }
}

void ComputerDriver::OnDisable() {
    if (DriveInputSource::current() == this) DriveInputSource::setCurrent(nullptr);
}

void ComputerDriver::OnDestroy() {
    if (DriveInputSource::current() == this) DriveInputSource::setCurrent(nullptr);
}
