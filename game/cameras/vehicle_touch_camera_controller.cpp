// game/cameras/vehicle_touch_camera_controller.cpp
#include "game/cameras/vehicle_touch_camera_controller.h"

#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/input/input.h"

using namespace engine;

VehicleTouchCameraController::VehicleTouchCameraController() = default;

// The mode table and `d_transform` are deliberately not copied: they would point into the other
// controller. They start null here, and `buildModes` fills the table with this object's own modes.
VehicleTouchCameraController::VehicleTouchCameraController(const VehicleTouchCameraController& other)
    : VehicleCameraController(other), modeExtended(other.modeExtended), swipeOrbit(other.swipeOrbit) {}

// The order must match `ModeExtended`, since `cameraMode` uses the enum value as the array index.
void VehicleTouchCameraController::buildModes() {
    d_cameraModes = {&attachTo, &smoothFollow, &mouseOrbit, &lookAt, &freeView, &swipeOrbit};
}

// The swipe orbit has no counterpart in the base's enum, so `mode` then keeps its last value.
void VehicleTouchCameraController::mirrorMode() {
    if (modeExtended != ModeExtended::SwipeOrbit) mode = static_cast<Mode>(modeExtended);
}

// Modes are built and initialised first, then target and offset are worked out, because `onEnable`
// and `reset` receive both. Setting `d_prevMode` last keeps the first `LateUpdate` from switching
// again.
void VehicleTouchCameraController::OnEnable() {
    d_transform = &transform();
    rig_ = d_transform;
    buildModes();
    for (VehicleCameraMode* m : d_cameraModes) {
        m->controller = this;
        m->initialize(*d_transform);
    }
    AdquireTarget();
    ComputeTargetOffset();
    prevTarget_ = target;
    mirrorMode();
    cameraMode(modeExtended).onEnable(*d_transform, targetTransform(), targetOffset());
    cameraMode(modeExtended).reset(*d_transform, targetTransform(), targetOffset());
    d_prevMode = modeExtended;
}

void VehicleTouchCameraController::OnDisable() {
    if (d_transform) cameraMode(modeExtended).onDisable(*d_transform, targetTransform(), targetOffset());
}

void VehicleTouchCameraController::setViewConfig(const VehicleViewConfig& config) {
    // The configuration may arrive before `OnEnable`. Testing one slot is enough, as `buildModes`
    // fills them together.
    if (!d_cameraModes[0]) buildModes();
    for (VehicleCameraMode* m : d_cameraModes)
        m->setViewConfig(config);
}

// Only the wish is recorded here; `LateUpdate` carries out the switch. From `SwipeOrbit`, (5 + 1)
// % 6 gives 0.
void VehicleTouchCameraController::nextCameraMode() {
    if (!isActiveAndEnabled()) return;
    modeExtended = static_cast<ModeExtended>((static_cast<int>(modeExtended) + 1) % MODE_EXTENDED_COUNT);
}

void VehicleTouchCameraController::resetCamera() {
    if (!isActiveAndEnabled() || !d_transform) return;
    clearDistance_ = Physics::INF;
    cameraMode(modeExtended).reset(*d_transform, targetTransform(), targetOffset());
}

float VehicleTouchCameraController::stepTime() const {
    if (useUnscaledTime) return Time::unscaledDeltaTime();
    // Scaled time stands still at a time scale of 0, which would freeze the orbit's smoothing. At
    // other scales the orbit follows scaled time like the other modes.
    if (modeExtended == ModeExtended::SwipeOrbit && Time::timeScale() == 0) return Time::unscaledDeltaTime();
    return Time::deltaTime();
}

void VehicleTouchCameraController::LateUpdate() {
    if (!d_transform) return;
    if (target != prevTarget_) {
        AdquireTarget();
        prevTarget_ = target;
    }
    ComputeTargetOffset();
    if (!changeCameraKey.empty() && engine::Input::getKeyDown(changeCameraKey)) {
        NextCameraMode();
    } else {
        // The loop does not stop at a match, so of several hot keys pressed in one frame the
        // highest mode wins. The change key, tested before, overrides them all.
        for (int i = 0; i < MODE_EXTENDED_COUNT; ++i) {
            const std::string& key = d_cameraModes[static_cast<std::size_t>(i)]->hotKey;
            if (!key.empty() && engine::Input::getKeyDown(key)) modeExtended = static_cast<ModeExtended>(i);
        }
    }
    // Comparing with `d_prevMode` catches key presses and outside writes to `modeExtended` alike.
    // The old mode must be found through `d_prevMode`, because `modeExtended` already names the
    // new one.
    if (modeExtended != d_prevMode) {
        clearDistance_ = Physics::INF;
        cameraMode(d_prevMode).onDisable(*d_transform, targetTransform(), targetOffset());
        cameraMode(modeExtended).onEnable(*d_transform, targetTransform(), targetOffset());
        cameraMode(modeExtended).reset(*d_transform, targetTransform(), targetOffset());
        d_prevMode = modeExtended;
    }
    mirrorMode();
    cameraMode(modeExtended).update(*d_transform, targetTransform(), targetOffset(), stepTime());
}
