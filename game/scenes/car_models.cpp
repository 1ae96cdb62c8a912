#include "game/scenes/car_models.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cars/cardata.h"

#include <algorithm>

engine::SceneObject& CarModels::build(engine::Scene& scene, const Car& car) {
    const CarModelSetup& m = car.modelSetup;
    engine::SceneObject& root = scene.createObject(car.carModel);
    engine::CarLayout layout;
    layout.mass = m.performance.mass;
    // The catalogue gives the whole body; the builder wants a lower body and a cabin on top.
    layout.bodySize = {m.bodySize.x, 0.45f * m.bodySize.y, m.bodySize.z};
    layout.cabinSize = {0.9f * m.bodySize.x, 0.4f * m.bodySize.y, 0.5f * m.bodySize.z};
    layout.wheelBase = m.wheelBase;
    layout.track = m.trackWidth;
    layout.wheelRadius = m.wheelRadius;
    engine::VehicleController& vehicle = engine::buildCar(root, layout);
    vehicle.maxSpeedForward = m.performance.maxSpeedForward;
    vehicle.maxSpeedReverse = m.performance.maxSpeedReverse;
    vehicle.maxDriveForce = m.performance.maxDriveForce;
    vehicle.tireFriction = m.performance.tireFriction;
    for (const CarChildObject& child : m.children) {
        engine::SceneObject* o = root.find(child.name);
        if (!o) o = &root.createChild(child.name);
        o->transform().setLocalPosition(child.position);
        o->transform().setLocalEulerAngles(child.rotation);
        if (child.name == "SmokeEffect" || child.name == "SmallExplosionEffect") o->setActive(false);
    }
    return root;
}

void CarModels::registerAll() {
    cardata::registerModelTemplates(&CarModels::build);
}
