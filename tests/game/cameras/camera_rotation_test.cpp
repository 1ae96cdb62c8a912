// tests/game/cameras/camera_rotation_test.cpp — the garage camera's swing back to its viewing
// angle, its slow circling, and the menu sway's limits.
#include "tests/support/harness.h"
#include "tests/support/input_driver.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/cameras/camera_rotation.h"
#include "game/cameras/vehicle_touch_camera_controller.h"

#include <gtest/gtest.h>

namespace {

// Builds a one-camera scene and checks the yaw steps CameraRotation plans for the orbit of the
// controller beside it, then their sum as frames run. The rotation starts disabled, so a case
// calls CameraReset directly and enables it only to let frames apply the plan. MenuLook is tested
// apart, through input axes.
struct Rig {
    VehicleTouchCameraController* controller = nullptr;
    CameraRotation* rotation = nullptr;
};

// The returned pointers refer to components owned by the scene, so the harness must outlive the
// Rig.
Rig buildRig(engine::Harness& h) {
    Rig rig;
    h.loadScene("Garage", [&rig](engine::Scene& s) {
        engine::SceneObject& camera = s.createObject("Camera");
        rig.controller = &camera.addComponent<VehicleTouchCameraController>();
        rig.rotation = &camera.addComponent<CameraRotation>();
        rig.rotation->cameraController = rig.controller;
        rig.rotation->resetTimeX = 0;
        rig.rotation->setEnabled(false); // each case steps it by hand
    });
    h.step();
    return rig;
}

TEST(CameraRotation, CameraResetSwingsBackOnlyFromFifteenDegreesAway) {
    engine::Harness h;
    const Rig rig = buildRig(h);
    struct Case {
        float yaw;
        int frames;
        float perFrame;
    };
    // The swing aims at 315: 300 is exactly 15 away, giving 15 / 50 = 0.3 per frame, while 303 is
    // only 12 away and stays. Yaw is not wrapped, so 700 unwinds 385 degrees and -45 turns a full
    // 360.
    const Case cases[] = {{300, 50, 0.3f}, {303, 0, 0},      {310, 0, 0},    {330, 50, -0.3f},
                          {329, 0, 0},     {700, 50, -7.7f}, {-45, 50, 7.2f}};
    for (const Case& c : cases) {
        // Cleared so that a case expecting no swing does not see the previous case's frames and
        // speed.
        rig.rotation->resetTimeX = 0;
        rig.rotation->resetSpeedX = 0;
        rig.controller->swipeOrbit.m_orbit.x = c.yaw;
        rig.rotation->CameraReset();
        EXPECT_EQ(rig.rotation->resetTimeX, c.frames) << c.yaw;
        EXPECT_NEAR(rig.rotation->resetSpeedX, c.perFrame, 1e-4f) << c.yaw;
    }
}

TEST(CameraRotation, SwingsForFiftyFramesThenCirclesSlowly) {
    engine::Harness h;
    const Rig rig = buildRig(h);
    rig.controller->swipeOrbit.m_orbit.x = 300;
    rig.rotation->CameraReset();
    rig.controller->setEnabled(false); // keep the requests where the test reads them
    rig.rotation->setEnabled(true);
    rig.controller->swipeOrbit.delta_orbit_x_from_outside = 0;
    // 50 frames of 0.3 degrees cover the whole way from 300 to 315.
    h.step(50);
    EXPECT_NEAR(rig.controller->swipeOrbit.delta_orbit_x_from_outside, 15.0f, 1e-3f);
    EXPECT_EQ(rig.rotation->resetTimeX, 0);
    h.step(60); // one second of circling at 0.2 × 7.5 degrees per second
    EXPECT_NEAR(rig.controller->swipeOrbit.delta_orbit_x_from_outside, 16.5f, 0.05f);
}

TEST(MenuLook, TheSwayStaysWithinHalfADegree) {
    engine::Harness h;
    engine::InputDriver input(h);
    MenuLook* look = nullptr;
    h.loadScene("Menu",
                [&look](engine::Scene& s) { look = &s.createObject("Camera").addComponent<MenuLook>(); });
    h.step();
    input.setAxis("Horizontal", 1);
    input.setAxis("Vertical", -1);
    h.step(10);
    EXPECT_FLOAT_EQ(look->rotationX, 0.5f);
    EXPECT_FLOAT_EQ(look->rotationY, -0.2f);
    // Both turns combine to about √(0.5² + 0.2²) = 0.54 degrees, hence an upper bound slightly
    // above half a degree.
    const float turned = engine::angleBetween(look->originalRotation, look->transform().localRotation());
    EXPECT_LT(turned, 0.6f);
    EXPECT_GT(turned, 0.4f);
}

} // namespace
