#include "game/race/carloader.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"

engine::SceneObject* carloader::getSpawnedCar() {
    carloader* loader = Instance();
    return loader ? loader->clonecar.get() : nullptr;
}

engine::Rigidbody* carloader::getSpawnedCarBody() {
    engine::SceneObject* car = getSpawnedCar();
    return car ? car->getComponentInChildren<engine::Rigidbody>(true) : nullptr;
}

void carloader::Init() {
    if (!carRespawned) carRespawned = true;
}

engine::VehicleController* carloader::getSpawnedCarController() {
    engine::SceneObject* car = getSpawnedCar();
    return car ? car->getComponentInChildren<engine::VehicleController>(true) : nullptr;
}
