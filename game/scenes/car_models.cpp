/*
 * Builds a drivable car from its catalogue entry: the measures go into a layout for the engine's
 * car builder, then the driving values, camera, body look and extra child objects are set on the
 * result. registerAll() hands build() to the car catalogue as the maker of its model templates.
 */
#include "game/scenes/car_models.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cars/cardata.h"
#include "game/scenes/models/car_body.h"

#include <algorithm>

namespace {

// There is no default case: a style without a case of its own ends at the last return as a heavy
// 4x4, so a new BodyStyle needs a line here.
CarShape shapeOf(BodyStyle style) {
    switch (style) {
    case BodyStyle::Heavy4x4:
        return CarShape::Heavy4x4;
    case BodyStyle::Buggy:
        return CarShape::Buggy;
    case BodyStyle::Pickup:
        return CarShape::Pickup;
    case BodyStyle::RallyHatch:
        return CarShape::RallyHatch;
    case BodyStyle::TrophyTruck:
        return CarShape::TrophyTruck;
    case BodyStyle::ClassicJeep:
        return CarShape::ClassicJeep;
    case BodyStyle::SportSuv:
        return CarShape::SportSuv;
    case BodyStyle::DesertRacer:
        return CarShape::DesertRacer;
    }
    return CarShape::Heavy4x4;
}

} // namespace

engine::SceneObject& CarModels::build(engine::Scene& scene, const Car& car) {
    const CarModelSetup& m = car.modelSetup;
    engine::SceneObject& root = scene.createObject(car.carModel);
    engine::CarLayout layout;
    layout.mass = m.performance.mass;
    // The catalogue gives the whole body; the builder wants a lower body and a cabin on top.
    layout.bodySize = {m.bodySize.x, 0.45f * m.bodySize.y, m.bodySize.z};
    // A body 2 high gives a lower part of 0.9 and a cabin of 0.8; the remaining 15 % of the height
    // is in neither box.
    layout.cabinSize = {0.9f * m.bodySize.x, 0.4f * m.bodySize.y, 0.5f * m.bodySize.z};
    layout.wheelBase = m.wheelBase;
    layout.track = m.trackWidth;
    layout.wheelRadius = m.wheelRadius;
    // Values the catalogue leaves out keep the defaults of CarLayout. The spring stiffness has no
    // such test and is copied even when it is 0.
    if (m.hasCenterOfMass) layout.centerOfMass = m.centerOfMass;
    if (m.suspension.travel > 0) layout.suspensionTravel = m.suspension.travel;
    layout.springStiffness = m.suspension.springStiffness;
    if (m.suspension.damping > 0) layout.damping = m.suspension.damping;
    engine::VehicleController& vehicle = engine::buildCar(root, layout);
    vehicle.maxSpeedForward = m.performance.maxSpeedForward;
    vehicle.maxSpeedReverse = m.performance.maxSpeedReverse;
    vehicle.maxDriveForce = m.performance.maxDriveForce;
    vehicle.tireFriction = m.performance.tireFriction;
    vehicle.drivetrain = m.driveWheels == DriveWheels::Front  ? engine::Drivetrain::FrontWheels
                         : m.driveWheels == DriveWheels::Rear ? engine::Drivetrain::RearWheels
                                                              : engine::Drivetrain::AllWheels;
    // An angle of 0 means none was given and keeps the vehicle's own value.
    if (m.maxSteerAngle > 0) vehicle.maxSteerAngle = m.maxSteerAngle;

    // The chase camera keeps about the same share of the picture for a small buggy and a long truck.
    if (auto* view = root.getComponent<engine::VehicleViewConfig>()) {
        // A body 3 long is viewed from 6.9, one 6 long from 9.3: twice the length, but only about
        // a third more distance.
        view->viewDistance = 4.5f + 0.8f * m.bodySize.z;
        view->viewHeight = 0.8f + m.bodySize.y;
    }

    root.addComponent<CarBodyLook>().def = looks(car);
    for (const CarChildObject& child : m.children) {
        // An object of that name that the car already has is moved, not doubled; a new one is made
        // only when none is found.
        engine::SceneObject* o = root.find(child.name);
        if (!o) o = &root.createChild(child.name);
        o->transform().setLocalPosition(child.position);
        o->transform().setLocalEulerAngles(child.rotation);
        // The effects start switched off, so a new car neither smokes nor explodes.
        if (child.name == "SmokeEffect" || child.name == "SmallExplosionEffect") o->setActive(false);
    }
    return root;
}

CarBodyDef CarModels::looks(const Car& car) {
    const CarModelSetup& m = car.modelSetup;
    CarBodyDef look;
    look.shape = shapeOf(m.bodyStyle);
    look.length = m.bodySize.z;
    look.width = m.bodySize.x;
    look.height = m.bodySize.y;
    look.wheelBase = m.wheelBase;
    look.track = m.trackWidth;
    look.wheelRadius = m.wheelRadius;
    // A missing wheel width is derived from the radius: 0.4 gives 0.32.
    look.wheelWidth = m.wheelWidth > 0 ? m.wheelWidth : 0.8f * m.wheelRadius;
    look.paint = car.getSelectedColor();
    // The body is painted opaque, whatever alpha the selected colour has.
    look.paint.a = 1;
    // The catalogue's order numbers the cars.
    const auto cars = cardata::getCars();
    // The model name is compared as well as the address, so a copy of a catalogue car still gets
    // its number. Numbers start at 1, and a car that is not found keeps the default of CarBodyDef.
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (&cars[i] == &car || cars[i].carModel == car.carModel) {
            look.number = static_cast<int>(i) + 1;
            break;
        }
    return look;
}

// Has to run before a car is made from the catalogue's templates; the app-wide object does so when
// it is created.
void CarModels::registerAll() {
    cardata::registerModelTemplates(&CarModels::build);
}
