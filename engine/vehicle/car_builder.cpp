/*
 * Turns a set of measures into a drivable car: child objects carry the body and cabin boxes, the
 * driver's view point and the wheels, while the root gets the rigid body and the driving, sound,
 * damage and view components. Each call adds a full set without looking for an existing one, so a
 * root should be built once.
 */
#include "engine/vehicle/car_builder.h"

#include "engine/audio/engine_sound_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_damage.h"
#include "engine/vehicle/vehicle_engine_audio.h"
#include "engine/vehicle/vehicle_input_stage.h"

#include <algorithm>
#include <cmath>

namespace engine {

VehicleController& buildCar(SceneObject& root, const CarLayout& layout) {
    SceneObject& body = root.createChild("Body");
    body.transform().setLocalPosition(Vec3(0, 0.35f, 0));
    body.addComponent<BoxCollider>(layout.bodySize);
    SceneObject& cabin = root.createChild("Cabin");
    // Body centre plus both half heights rests the cabin on the body: 0.35 + 0.5 * (0.6 + 0.6) =
    // 0.95, so its underside and the body's top both lie at 0.65.
    cabin.transform().setLocalPosition(
        Vec3(0, 0.35f + 0.5f * (layout.bodySize.y + layout.cabinSize.y), -0.3f));
    cabin.addComponent<BoxCollider>(layout.cabinSize);
    SceneObject& view = root.createChild("FPView");
    view.transform().setLocalPosition(Vec3(-0.35f, 1.2f, 0.1f));

    const float halfBase = layout.wheelBase / 2, halfTrack = layout.track / 2;
    const struct {
        const char* name;
        float x, z;
    } wheels[] = {{"WheelFL", -halfTrack, halfBase},
                  {"WheelFR", halfTrack, halfBase},
                  {"WheelRL", -halfTrack, -halfBase},
                  {"WheelRR", halfTrack, -halfBase}};
    // By default springs carry a quarter of the weight at about 40 % of the travel and the damper
    // is a little over half of critical, so landings settle in one swing.
    const float quarter = layout.mass / 4;
    const float travel = layout.suspensionTravel > 0 ? layout.suspensionTravel : 0.32f;
    // The default sag grows with the travel, which keeps its share of it the same. For 1100 kg and
    // 0.32 m, 275 * 9.81 / 0.125 gives about 21,600 N/m; half the travel doubles the stiffness.
    const float spring =
        layout.springStiffness > 0 ? layout.springStiffness : quarter * 9.81f / (0.125f * (travel / 0.32f));
    // Critical damping is 2 * sqrt(spring * mass), so the share 0.55 gives about 2,680 N s/m for
    // the default car. A negative share counts as no damping.
    const float damper = 2 * std::max(layout.damping, 0.0f) * std::sqrt(spring * quarter);
    for (const auto& w : wheels) {
        SceneObject& o = root.createChild(w.name);
        o.transform().setLocalPosition(Vec3(w.x, 0.05f, w.z));
        auto& wc = o.addComponent<WheelCollider>();
        wc.radius = layout.wheelRadius;
        wc.suspensionDistance = travel;
        wc.suspensionSpring = {spring, damper, 1.6f};
        wc.forceAppPointDistance = 0.25f;
    }

    auto& rb = root.addComponent<Rigidbody>();
    rb.setMass(layout.mass);
    rb.setCenterOfMass(layout.centerOfMass);
    rb.setDrag(0.04f);
    rb.setAngularDrag(0.3f);
    auto& controller = root.addComponent<VehicleController>();
    root.addComponent<VehicleInputStage>();
    root.addComponent<VehicleEngineSound>();
    auto& engineSound = root.addComponent<EngineSoundSource>();
    engineSound.loop = true;
    root.addComponent<VehicleEngineAudio>();
    root.addComponent<VehicleDamage>();
    auto& config = root.addComponent<VehicleViewConfig>();
    config.lookAtPoint = Ref<SceneObject>(&root);
    return controller;
}

} // namespace engine
