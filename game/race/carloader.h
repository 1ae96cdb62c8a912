// game/race/carloader.h — the race scene's car loader: chooses the track layout, spawns and tunes
// the player's car, links the race camera and moves the car back at a restart. A scene without
// layouts (a test, a benchmark) places the car itself and sets `clonecar`.
#pragma once
#include "engine/core/routine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "game/framework/in_game_script.h"
#include "game/race/store_transform.h"

#include <optional>
#include <vector>

class Car;
class LoadingSceneFadeOut;
class VehicleTouchCameraController;
struct PerformanceValues;

namespace engine {
class Rigidbody;
class SceneObject;
class VehicleController;
} // namespace engine

class carloader : public InGameScript<carloader> {
public:
    /// The tag of the player car's body colliders; gates, the finish line and damage react to it.
    static constexpr const char* VEHICLE_BODY_TAG = "clonecar";

    /// The player's car of the current scene; null without a loader or car.
    [[nodiscard]] static engine::SceneObject* getSpawnedCar();
    /// The rigid body of the spawned car (on the car or below it); null when there is none.
    [[nodiscard]] static engine::Rigidbody* getSpawnedCarBody();
    /// The vehicle physics component of the spawned car; null when there is none.
    [[nodiscard]] static engine::VehicleController* getSpawnedCarController();

    /// One track layout of the map scene.
    struct Track {
        /// The layout's objects; only the chosen layout's stay on.
        engine::Ref<engine::SceneObject> trackObjects;
        /// Where the car starts; its scale is not taken over.
        engine::Ref<engine::SceneObject> spawnPoint;
        /// Factor on both top speeds and the drive force; 0 counts as 1.
        float driveForceMultiplier = 1;
        bool startWithDriverView = false;
        /// The layout's control objects, made under the loader's `trackControls` when the layout is
        /// chosen; an empty template has nothing to make.
        engine::ObjectTemplate trackControls;
    };

    /// The player's spawned car.
    engine::Ref<engine::SceneObject> clonecar;
    /// Set by the first `Init`; later calls are restarts.
    bool carRespawned = false;

    // Configured in the scene. Without layouts the scene places the car itself.
    /// Layout used when the scene was opened without a chosen event.
    int startDirectlyfromScene = 0;
    /// Who drives the spawned car: the player's controls of the scene; none reads the devices.
    engine::DriveSourceRef playerControls;
    /// Indexed by an event's `trackNumber`.
    std::vector<Track> tracks;
    /// Start pose of the chosen layout; none when no layout could be activated.
    std::optional<StoreTransform> startSpawnPoint;
    engine::Ref<VehicleTouchCameraController> cameraScript;
    /// Where a layout's control objects are made.
    engine::Ref<engine::SceneObject> trackControls;
    /// Faded away while the control objects are made; optional, and may be set until the first
    /// frame (the window adds it with the scene's looks).
    engine::Ref<LoadingSceneFadeOut> loadingSceneOverlay;
    /// The name of the overlay's canvas, a root object of the loader's scene.
    static constexpr const char* LOADING_OVERLAY = "LoadingOverlay";
    /// Share of the layout's control objects made, 0..1.
    float trackControlsProgress = 0;
    /// The layout that was activated, or -1.
    int activeTrack = -1;

    [[nodiscard]] const std::optional<StoreTransform>& getSelectedSpawnpoint() const {
        return startSpawnPoint;
    }
    [[nodiscard]] VehicleTouchCameraController* getCamera() const { return cameraScript.get(); }

    /// The car used for races, as the garage or the camp chose it; null without a catalogue.
    [[nodiscard]] static const Car* getSelectedOwnedCar();
    /// A copy of the car's model at the pose, painted; null (after an error line) without a model.
    static engine::SceneObject* spawnCar(const Car& car, const StoreTransform& spawnPoint);
    /// A motionless display copy for the menus; null without a model.
    static engine::SceneObject* spawnPreviewCar(const Car& car, const engine::Transform& spawnPoint);
    /// `configured` with the car's upgrade levels and the multiplier applied, written to `spawned`.
    static void setPerformanceValues(engine::SceneObject& spawned, const Car& car,
                                     float driveForceMultiplier);

    /// Fills `loadingSceneOverlay` from the scene's overlay canvas, once it is built (see
    /// `WIDGETS` in carloader.cpp).
    void bindWidgets();

protected:
    void Awake() override;
    void Init() override;

private:
    /// Which layout to use, with its multiplier and view flag; -1 when none can be activated.
    int chooseTrack(float& multiplier, bool& driverView);
    engine::SceneObject* spawnRunningCar(const Car& car, const StoreTransform& spawnPoint);
    /// Switches the layout on, starts making its control objects; answers its start point.
    engine::SceneObject* activateTrack(Track& track);
    void loadTracControlsAsync(const engine::ObjectTemplate& asset);
    engine::Routine LoadTrackControls(engine::ObjectTemplate asset);
    engine::RoutineId trackControlsLoad_;
    void linkCarCamera(engine::SceneObject& car);
};
