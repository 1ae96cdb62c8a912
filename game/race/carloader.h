// game/race/carloader.h — the race scene's car loader; so far only the spawned car's reference.
// Spawning, tuning, the track layouts, the camera link and the restart move are still to come;
// until then the scene builder (or a test) places the car and sets `clonecar`.
#pragma once
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"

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

    /// The player's spawned car.
    engine::Ref<engine::SceneObject> clonecar;
    /// Set by the first `Init`; later calls are restarts.
    bool carRespawned = false;

protected:
    void Init() override;
};
