// tests/game/cameras/camera_scene.h — a camera rig with the race camera, aimed at a target: a plain
// marker, or a car on flat ground in a physics world, optionally with a wall behind it.
#pragma once
#include "tests/support/input_driver.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/vehicle_touch_camera_controller.h"

#include <memory>
#include <optional>

namespace camera_test {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using Mode = VehicleTouchCameraController::ModeExtended;

struct Options {
    bool car = false;
    /// z of a wall's near face behind the target (the camera starts looking along +z, so it orbits
    /// at negative z).
    std::optional<float> wallAt;
    bool cameraOnRig = true;
    Mode mode = Mode::SwipeOrbit;

    static Options withCar(bool car = true) {
        Options o;
        o.car = car;
        return o;
    }
    static Options inMode(Mode m) {
        Options o;
        o.mode = m;
        return o;
    }
};

struct CameraScene {
    static constexpr float FRAME = 1.0f / 60.0f;
    engine::Harness h;
    engine::InputDriver input{h};
    VehicleTouchCameraController* cam = nullptr;
    SceneObject* target = nullptr;
    SceneObject* rig = nullptr;
    engine::VehicleController* car = nullptr;

    explicit CameraScene(const Options& o = {}) {
        if (o.car) h.app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        h.loadScene("Race", [&](engine::Scene& s) {
            if (o.car) {
                SceneObject& ground = s.createObject("Ground");
                ground.transform().setPosition({0, -0.5f, 0});
                ground.addComponent<engine::BoxCollider>(Vec3(200, 1, 200));
                target = &s.createObject("Car");
                target->transform().setPosition({0, 0.6f, 0});
                car = &engine::buildCar(*target);
            } else {
                target = &s.createObject("Marker");
                target->transform().setPosition({0, 1, 0});
            }
            if (o.wallAt) {
                SceneObject& wall = s.createObject("Wall");
                wall.transform().setPosition({0, 2, *o.wallAt - 0.5f});
                wall.addComponent<engine::BoxCollider>(Vec3(20, 8, 1));
            }
            rig = &s.createObject("Rig");
            SceneObject& camObject = o.cameraOnRig ? *rig : rig->createChild("Aid");
            if (o.cameraOnRig) camObject.addComponent<engine::Camera>();
            cam = &rig->addComponent<VehicleTouchCameraController>();
            cam->modeExtended = o.mode;
            cam->target = target->ref();
        });
        h.step(1, FRAME);
    }

    CameraSwipeOrbit& orbit() { return cam->swipeOrbit; }
    void frames(int n = 1, float dt = FRAME) { h.step(n, dt); }
    /// One finger lands, moves by `delta` in one frame and lifts: three frames.
    void swipe(const Vec2& delta, const Vec2& from = {600, 300}, float dt = FRAME) {
        input.touchBegin(1, from);
        frames(1, dt);
        input.touchMove(1, from + delta);
        frames(1, dt);
        input.touchEnd(1, from + delta);
        frames(1, dt);
    }
    /// Two fingers land `from` pixels apart, move to `to` apart in one frame, and lift.
    void pinch(float from, float to) {
        const Vec2 c{640, 360};
        input.touchBegin(1, c - Vec2(from / 2, 0));
        input.touchBegin(2, c + Vec2(from / 2, 0));
        frames();
        input.touchMove(1, c - Vec2(to / 2, 0));
        input.touchMove(2, c + Vec2(to / 2, 0));
        frames();
        input.touchEnd(1, c - Vec2(to / 2, 0));
        input.touchEnd(2, c + Vec2(to / 2, 0));
        frames();
    }
    /// The point the camera orbits.
    Vec3 pivot() const { return target->transform().position() + cam->targetOffset(); }
};

} // namespace camera_test
