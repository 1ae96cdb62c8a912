/*
 * Drives a car round a closed list of waypoints once the countdown is over. Awake gathers the
 * waypoints; Update then works in a fixed order: navigate sets inputSteer and inputTorque, the
 * wheels' speed gives EngineRPM, shiftGears picks CurrentGear, and the front wheels get torque and
 * angle last. Both helpers rely on Update having returned early when waypoints or GearRatio is
 * empty.
 */
#include "game/driving/car_aic.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene_object.h"
#include "game/framework/widget_binding.h"
#include "game/race/countdown.h"

#include <algorithm>
#include <cmath>

namespace {
// Adds each child before its own children and leaves out the parent itself: a container with A
// (child A1) and B gives A, A1, B.
void collect(const engine::SceneObject& parent, std::vector<engine::Ref<engine::SceneObject>>& out) {
    for (engine::SceneObject* c : parent.children()) {
        out.push_back(c->ref());
        collect(*c, out);
    }
}
} // namespace

void CarAIC::Awake() {
    if (auto* body = sceneObject().getComponent<engine::Rigidbody>(); body && centerOfMass)
        body->setCenterOfMass(centerOfMass->transform().localPosition());
    waypoints.clear();
    if (engine::SceneObject* container = waypointContainer.get()) collect(*container, waypoints);
    if (auto* sound = sceneObject().getComponent<engine::AudioSource>()) {
        audiosource = sound;
        // Stays silent until the first Update past the countdown.
        sound->setEnabled(false);
    }
}

void CarAIC::Update() {
    if (countdown::isCountDownActive()) return;
    if (waypoints.empty() || GearRatio.empty()) {
        if (!warned_)
            engine::logWarning("[CarAIC] " + sceneObject().name() +
                               (waypoints.empty() ? ": no waypoints" : ": no gear ratios") +
                               "; the car stays put");
        warned_ = true;
        return;
    }
    if (!audiosourcealreadyenabled) {
        audiosourcealreadyenabled = true;
        if (engine::AudioSource* sound = audiosource.get()) {
            sound->setEnabled(true);
            sound->play();
        }
    }
    auto* body = sceneObject().getComponent<engine::Rigidbody>();
    if (body) body->setDrag(glm::length(body->velocity()) / 250.0f);
    navigate();

    engine::WheelCollider* left = FrontLeftWheel.get();
    engine::WheelCollider* right = FrontRightWheel.get();
    const float leftRpm = left ? left->rpm() : 0;
    const float rightRpm = right ? right->rpm() : 0;
    CurrentGear = std::clamp(CurrentGear, 0, static_cast<int>(GearRatio.size()) - 1);
    EngineRPM = (leftRpm + rightRpm) * 0.5f * GearRatio[static_cast<std::size_t>(CurrentGear)];
    // Comes after EngineRPM and before the torque: the pitch still follows the old gear's speed
    // this frame, while the torque uses the new gear.
    shiftGears(leftRpm);
    if (engine::AudioSource* sound = audiosource.get())
        sound->setPitch(std::min(std::abs(EngineRPM / MaxEngineRPM) + 1, 2.0f));
    const float torque = inputTorque * EngineTorque / GearRatio[static_cast<std::size_t>(CurrentGear)];
    for (engine::WheelCollider* w : {left, right})
        if (w) {
            w->motorTorque = torque;
            w->steerAngle = inputSteer * MAX_STEER_ANGLE;
        }
}

void CarAIC::navigate() {
    currentWaypoint = std::clamp(currentWaypoint, 0, static_cast<int>(waypoints.size()) - 1);
    const auto advance = [this] {
        currentWaypoint = (currentWaypoint + 1) % static_cast<int>(waypoints.size());
    };
    engine::SceneObject* target = waypoints[static_cast<std::size_t>(currentWaypoint)].get();
    // A waypoint that is gone is skipped; steering and torque keep last frame's values.
    if (!target) {
        advance();
        return;
    }
    engine::Vec3 goal = target->transform().position();
    // Taken at the car's own height, so a height difference does not keep a waypoint from being
    // reached.
    goal.y = transform().position().y;
    const engine::Vec3 local = transform().inverseTransformPoint(goal);
    const float d = glm::length(local);
    if (d <= 0) {
        // Standing on the waypoint gives no direction: no steering this frame, on to the next one.
        inputSteer = 0;
        advance();
        return;
    }
    const float side = local.x / d;
    inputSteer = side;
    // On level ground a side of 0.3 ahead gives about 0.95 - 0.3 = 0.65; from 0.5 on the car
    // coasts.
    inputTorque = std::abs(side) < 0.5f ? local.z / d - std::abs(side) : 0;
    if (d < WAYPOINT_REACHED) advance();
}

void CarAIC::shiftGears(float frontLeftRpm) {
    const int gears = static_cast<int>(GearRatio.size());
    const float rpm = EngineRPM;
    if (rpm >= MaxEngineRPM) {
        for (int i = 0; i < gears; ++i)
            if (GearRatio[static_cast<std::size_t>(i)] * frontLeftRpm < MaxEngineRPM) {
                CurrentGear = i;
                break;
            }
    }
    if (rpm <= MinEngineRPM) {
        for (int i = gears - 1; i >= 0; --i)
            if (GearRatio[static_cast<std::size_t>(i)] * frontLeftRpm > MinEngineRPM) {
                CurrentGear = i;
                break;
            }
    }
}

namespace {
// Neither waypointContainer nor GearRatio is bound here; the container must be set before Awake,
// which reads it once.
constexpr WidgetBinding<CarAIC> WIDGETS[] = {
    widget<&CarAIC::FrontLeftWheel>(CarAIC::FRONT_LEFT_WHEEL),
    widget<&CarAIC::FrontRightWheel>(CarAIC::FRONT_RIGHT_WHEEL),
    widget<&CarAIC::centerOfMass>(CarAIC::CENTER_OF_MASS),
};
} // namespace

void CarAIC::bindWidgets() {
    ::bindWidgets<CarAIC>(*this, WIDGETS);
}
