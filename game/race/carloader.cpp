/*
 * Sets up the player's car for a race and puts it back at a restart. `Awake` does the work in a
 * fixed order: it picks a layout from the current event, switches it on and keeps its start pose,
 * then spawns the selected car there, links the camera and tunes the car. The pose has to be known
 * before the spawn, and the camera linked before the driver view is applied. The layout's control
 * objects follow in a routine that also fades the loading overlay. Later `Init` calls reuse the
 * kept pose and car, and the static getters reach that car through the current loader.
 */
#include "game/race/carloader.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"
// Spawning and tuning:
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/cardata.h"
#include "game/cars/selected_car.h"
#include "game/cars/upgrade_tuning.h"
#include "game/events/select_event.h"
#include "game/race/in_game_ui.h"
#include "game/race/loading_scene_fade_out.h"
#include "game/framework/widget_binding.h"
#include "game/race/loading_scene_fade_out.h"

#include <sstream>

// The other spawned-car getters go through here, so a missing loader or an unset `clonecar`
// reaches their callers as null and must be checked for.
engine::SceneObject* carloader::getSpawnedCar() {
    carloader* loader = Instance();
    return loader ? loader->clonecar.get() : nullptr;
}

engine::Rigidbody* carloader::getSpawnedCarBody() {
    engine::SceneObject* car = getSpawnedCar();
    return car ? car->getComponentInChildren<engine::Rigidbody>(true) : nullptr;
}

void carloader::Init() {
    // The first call only sets the flag, because `Awake` has already placed the car; only from the
    // second call on is the car moved.
    if (!carRespawned) {
        carRespawned = true;
        return;
    }
    // A restart: back to the start without spawning or tuning again.
    if (!startSpawnPoint || !clonecar) return;
    // The camera stays off while the car jumps back to the start, and comes on again even when
    // there is no InGameUI to move the car.
    if (cameraScript) cameraScript->setEnabled(false);
    if (InGameUI* ui = InGameUI::Instance())
        ui->changeCarPosition(*startSpawnPoint);
    else
        engine::logError("[carloader] No InGameUI in the scene: the car stays where it is at the restart");
    if (cameraScript) cameraScript->setEnabled(true);
}

engine::VehicleController* carloader::getSpawnedCarController() {
    engine::SceneObject* car = getSpawnedCar();
    return car ? car->getComponentInChildren<engine::VehicleController>(true) : nullptr;
}

const Car* carloader::getSelectedOwnedCar() {
    return SelectedCar::car();
}

void carloader::Awake() {
    InGameScript<carloader>::Awake();
    // A scene that places its car itself (tests, benchmarks) configures no layouts.
    if (tracks.empty()) return;
    float multiplier = 1;
    bool driverView = false;
    activeTrack = chooseTrack(multiplier, driverView);
    // `startSpawnPoint` and `clonecar` are left unset on this path, so a later `Init` returns
    // before it moves anything.
    if (activeTrack < 0) {
        engine::logError("[carloader] No track layout can be activated: the car cannot be placed");
        return;
    }
    const engine::SceneObject* spawn = activateTrack(tracks[static_cast<std::size_t>(activeTrack)]);
    if (!spawn) {
        engine::logError("[carloader] Track " + std::to_string(activeTrack) + " has no spawn point");
        return;
    }
    // Position and rotation only: a scaled marker must not resize the car at every restart.
    startSpawnPoint = StoreTransform(spawn->transform().position(), spawn->transform().rotation());
    const Car* car = getSelectedOwnedCar();
    if (!car) {
        engine::logError("[carloader] No owned car in the catalogue: nothing to race with");
        return;
    }
    clonecar = spawnRunningCar(*car, *startSpawnPoint);
    if (!clonecar) return;
    // A multiplier of 0 becomes 1 here, not in `setPerformanceValues`, so another caller of that
    // method has to pass a usable factor itself.
    setPerformanceValues(*clonecar, *car, multiplier == 0 ? 1 : multiplier);
    // This has to follow `spawnRunningCar`, whose `linkCarCamera` call sets `cameraScript` and
    // resets the camera.
    if (driverView && cameraScript)
        cameraScript->modeExtended = VehicleTouchCameraController::ModeExtended::AttachTo;
}

// `chooseTrack` has switched the layouts off beforehand, so only this one ends up on. The controls
// start loading even when the result is null, so the overlay still fades for a layout without a
// start point.
engine::SceneObject* carloader::activateTrack(Track& track) {
    if (track.trackObjects) track.trackObjects->setActive(true);
    loadTracControlsAsync(track.trackControls);
    return track.spawnPoint.get();
}

// A load still under way is stopped first, so two routines never make controls for the same loader
// at once.
void carloader::loadTracControlsAsync(const engine::ObjectTemplate& asset) {
    if (trackControlsLoad_) stopRoutine(trackControlsLoad_);
    trackControlsLoad_ = startRoutine(LoadTrackControls(asset));
}

// The template is taken by value: the coroutine keeps its own copy across the wait, where a
// reference could outlive what it refers to.
engine::Routine carloader::LoadTrackControls(engine::ObjectTemplate asset) {
    trackControlsProgress = 0;
    // The engine makes objects at once: the controls come in the next frame, after the scene's
    // first, so the overlay has been drawn and its fade starts from the track's first picture.
    co_await engine::NextFrame{};
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (asset.valid() && scenes) {
        // Without a `trackControls` object the controls are made at the origin and without a
        // parent.
        const engine::SceneObject* anchor = trackControls.get();
        const engine::Vec3 at = anchor ? anchor->transform().position() : engine::Vec3(0);
        const engine::Quat turn = anchor ? anchor->transform().rotation() : engine::Quat(1, 0, 0, 0);
        scenes->instantiate(asset, at, turn, trackControls.get());
    }
    // Reached for an empty template or a missing scene manager too, so the overlay does not wait
    // for controls that will not come. The progress goes straight from 0 to 1, with no steps
    // between.
    trackControlsProgress = 1;
    // Done: the loading pictures give way to black, then the black to the track.
    if (LoadingSceneFadeOut* overlay = loadingSceneOverlay.get()) overlay->fade_in();
    loadingSceneOverlay.reset();
    // Clearing the id tells `loadTracControlsAsync` that there is no running load to stop.
    trackControlsLoad_ = {};
}

// Writes the two out-parameters only when it returns a layout; with -1 they keep the caller's
// values. `tracks` must not be empty, since index 0 is read without a check; `Awake` returns early
// in that case.
int carloader::chooseTrack(float& multiplier, bool& driverView) {
    int n = startDirectlyfromScene;
    if (selectEvent::currentEvent)
        n = selectEvent::currentEvent->trackNumber;
    else
        engine::logInfo("Started directly from scene. No valid event data found. Use spawn point of "
                        "\"startDirectlyfromScene\" track or default spawn point.");
    for (Track& t : tracks)
        if (t.trackObjects) t.trackObjects->setActive(false);
    const int count = static_cast<int>(tracks.size());
    // A layout without `trackObjects` is turned down just like a number out of range. With 3
    // layouts, track number 5 fails `n < count`, is logged, and falls through to layout 0.
    if (n >= 0 && n < count && tracks[static_cast<std::size_t>(n)].trackObjects) {
        const Track& t = tracks[static_cast<std::size_t>(n)];
        multiplier = t.driveForceMultiplier;
        driverView = t.startWithDriverView;
        return n;
    }
    engine::logError("Invalid track number: The selected track has track number " + std::to_string(n) +
                     ", but the current map has only " + std::to_string(count) + " tracks.");
    // The fallback takes layout 0 with a neutral multiplier and the normal view, not with the
    // values configured for that layout.
    if (tracks[0].trackObjects) {
        multiplier = 1;
        driverView = false;
        return 0;
    }
    return -1;
}

// Shared by the race and the preview spawn. It only makes the copy at the pose; gravity, tags,
// controls and camera are left to the callers.
engine::SceneObject* carloader::spawnCar(const Car& car, const StoreTransform& spawnPoint) {
    const engine::ObjectTemplate* model = car.loadCarModel();
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!model || !scenes) {
        engine::logError("[carloader] Car model \"" + std::string(Car::MODEL_RESOURCE_PREFIX) + car.carModel +
                         "\" of " + car.getFullName() + " not found: the car is not spawned");
        return nullptr;
    }
    // The engine has no shared paint materials yet; the colour is read so a broken palette still
    // reports itself here.
    (void)car.getSelectedColor();
    return scenes->instantiate(*model, spawnPoint.position, spawnPoint.rotation);
}

engine::SceneObject* carloader::spawnRunningCar(const Car& car, const StoreTransform& spawnPoint) {
    engine::SceneObject* spawned = spawnCar(car, spawnPoint);
    if (!spawned) return nullptr;
    if (auto* body = spawned->getComponentInChildren<engine::Rigidbody>(true)) body->setUseGravity(true);
    // Only solid colliders get the tag. Gates ignore untagged colliders, so a trigger volume on
    // the car cannot set one off.
    for (engine::Collider* c : spawned->getComponentsInChildren<engine::Collider>(true))
        if (!c->isTrigger()) c->sceneObject().setTag(VEHICLE_BODY_TAG);
    if (auto* stage = spawned->getComponent<engine::VehicleInputStage>()) stage->source = playerControls;
    linkCarCamera(*spawned);
    return spawned;
}

engine::SceneObject* carloader::spawnPreviewCar(const Car& car, const engine::Transform& spawnPoint) {
    engine::SceneObject* spawned = spawnCar(car, StoreTransform(spawnPoint));
    if (!spawned) return nullptr;
    // A kinematic body is not moved by forces, so the copy keeps the pose it was spawned at.
    if (auto* body = spawned->getComponentInChildren<engine::Rigidbody>(true)) {
        body->setUseGravity(false);
        body->setKinematic(true);
    }
    for (engine::Component* c : spawned->getComponentsInChildren<engine::Component>(true))
        if (!dynamic_cast<engine::Transform*>(c) && !dynamic_cast<engine::Collider*>(c) &&
            !dynamic_cast<engine::Rigidbody*>(c))
            c->setEnabled(false);
    return spawned;
}

// Works on the car passed in, because `clonecar` is assigned only after `spawnRunningCar` returns.
// When no controller is found, `cameraScript` keeps the value it had.
void carloader::linkCarCamera(engine::SceneObject& car) {
    engine::SceneManager* scenes = engine::SceneManager::current();
    engine::SceneObject* camera = scenes ? scenes->findWithTag("MainCamera") : nullptr;
    engine::SceneObject* view = car.findDeep("FPView");
    VehicleTouchCameraController* controller =
        camera ? camera->getComponentInChildren<VehicleTouchCameraController>(true) : nullptr;
    if (!controller) {
        engine::logError("VehicleCameraController not found");
        return;
    }
    cameraScript = controller;
    controller->ResetCamera();
    controller->target = &car;
    // A model without an "FPView" object has the camera attached to the car itself.
    controller->attachTo.attachTarget = view ? view : &car;
}

void carloader::setPerformanceValues(engine::SceneObject& spawned, const Car& car,
                                     float driveForceMultiplier) {
    auto* vehicle = spawned.getComponentInChildren<engine::VehicleController>(true);
    auto* body = spawned.getComponentInChildren<engine::Rigidbody>(true);
    if (!vehicle || !body) {
        engine::logError("[carloader] " + car.getFullName() +
                         " has no vehicle controller or body: not tuned");
        return;
    }
    // The base values are read from the spawned copy and then overwritten below. A second call on
    // the same car would start from tuned values, so tune each copy once.
    PerformanceValues configured{vehicle->maxSpeedForward, vehicle->maxSpeedReverse, vehicle->maxDriveForce,
                                 body->mass(), vehicle->tireFriction};
    const PerformanceValues v =
        UpgradeTuning::tuned(configured, UpgradeLevels::of(car), driveForceMultiplier);
    vehicle->maxSpeedForward = v.maxSpeedForward;
    vehicle->maxSpeedReverse = v.maxSpeedReverse;
    vehicle->maxDriveForce = v.maxDriveForce;
    vehicle->tireFriction = v.tireFriction;
    body->setMass(v.mass);
    std::ostringstream line;
    line << "driveForceMultiplier applied: " << driveForceMultiplier
         << " Upgrades applied: maxSpeedForward = " << v.maxSpeedForward
         << ", maxSpeedReverse = " << v.maxSpeedReverse << ", maxDriveForce = " << v.maxDriveForce
         << ", mass = " << v.mass << ", tireFriction = " << v.tireFriction;
    engine::logInfo(line.str());
}

namespace {
// The leading slash marks a path from a scene root; the gates' lights use plain names for their
// own children.
constexpr WidgetBinding<carloader> WIDGETS[] = {
    widget<&carloader::loadingSceneOverlay>("/LoadingOverlay"),
};
} // namespace

// The `::` is needed because this member hides the free template of the same name.
void carloader::bindWidgets() {
    ::bindWidgets<carloader>(*this, WIDGETS);
}
