// One late step of the race camera in each of its six modes, following a car with a wall behind
// it that blocks the view line: the mode's placement and its one cast against the scene.
// Target: well under 0.05 ms per frame on one core, with no allocation.
#include "tests/support/harness.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/car_builder.h"
#include "game/cameras/vehicle_touch_camera_controller.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;
using Mode = VehicleTouchCameraController::ModeExtended;

void BM_CameraStep(benchmark::State& state) {
    Harness h;
    h.app().addSubsystem(std::make_unique<PhysicsWorld>());
    VehicleTouchCameraController* cam = nullptr;
    SceneObject* car = nullptr;
    h.loadScene("Camera", [&](Scene& s) {
        SceneObject& ground = s.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>(Vec3(400, 1, 400));
        SceneObject& wall = s.createObject("Wall");
        wall.transform().setPosition({0, 2, -5});
        wall.addComponent<BoxCollider>(Vec3(20, 8, 1));
        car = &s.createObject("Car");
        car->transform().setPosition({0, 0.6f, 0});
        buildCar(*car);
        for (int i = 0; i < 12; ++i) // a dressed body's looks
            s.createObject("Look", car).createChild("Part");
        SceneObject& rig = s.createObject("Rig");
        rig.addComponent<Camera>();
        cam = &rig.addComponent<VehicleTouchCameraController>();
        cam->target = car->ref();
        cam->modeExtended = static_cast<Mode>(state.range(0));
    });
    h.step(30, 1.0f / 60);
    VehicleCameraMode& mode = cam->cameraMode(static_cast<Mode>(state.range(0)));
    Transform& rig = cam->transform();
    for (auto _ : state) {
        mode.update(rig, &car->transform(), cam->targetOffset(), 1.0f / 60);
        benchmark::DoNotOptimize(rig.position());
    }
}
BENCHMARK(BM_CameraStep)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace
