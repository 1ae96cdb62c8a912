// tests/game/cameras/vehicle_touch_camera_controller_test.cpp — the six camera modes and their
// switching.
#include "camera_scene.h"

#include <gtest/gtest.h>

namespace {

using camera_test::CameraScene;
using camera_test::Mode;
using camera_test::Options;

// Each row sets modeExtended directly and calls NextCameraMode without running a frame, so the
// switch has to take effect inside the call. The last row is the wrap: SwipeOrbit leads back to
// AttachTo.
TEST(VehicleTouchCameraController, NextCameraModeCyclesThroughAllSixModes) {
    const struct {
        Mode from, to;
    } cases[] = {
        {Mode::AttachTo, Mode::SmoothFollow}, {Mode::SmoothFollow, Mode::MouseOrbit},
        {Mode::MouseOrbit, Mode::LookAt},     {Mode::LookAt, Mode::Free},
        {Mode::Free, Mode::SwipeOrbit},       {Mode::SwipeOrbit, Mode::AttachTo},
    };
    CameraScene f;
    for (const auto& c : cases) {
        f.cam->modeExtended = c.from;
        f.cam->NextCameraMode();
        EXPECT_EQ(f.cam->modeExtended, c.to) << static_cast<int>(c.from);
    }
    // The alias must stay on SwipeOrbit with the value 5, since it is also written to modeExtended
    // as a mode of its own.
    EXPECT_EQ(VehicleTouchCameraController::CAMERA_MODE_FREE_ORBIT, Mode::SwipeOrbit);
    EXPECT_EQ(static_cast<int>(VehicleTouchCameraController::CAMERA_MODE_FREE_ORBIT), 5);
}

TEST(VehicleTouchCameraController, DisabledControllerNeitherSwitchesNorResets) {
    CameraScene f(Options::inMode(Mode::AttachTo));
    f.cam->setEnabled(false);
    f.cam->NextCameraMode();
    EXPECT_EQ(f.cam->modeExtended, Mode::AttachTo);
    // The target moves but no frame runs, so the rig stays at the old place. A reset that worked
    // in AttachTo would bring the two positions together, as enabling does below.
    f.target->transform().setPosition({5, 1, 5});
    f.cam->ResetCamera();
    EXPECT_NE(f.rig->transform().position(), f.target->transform().position());
    f.cam->setEnabled(true); // enabling places it afresh
    EXPECT_EQ(f.rig->transform().position(), f.target->transform().position());
}

TEST(VehicleTouchCameraController, KeysSwitchModesInTheNextLateStep) {
    CameraScene f(Options::inMode(Mode::SwipeOrbit));
    // The tap has no effect until frames() runs, so both the mode and the rig position are checked
    // after it.
    f.input.tap(engine::Key::C); // change camera: wraps to the driver's view
    f.frames();
    EXPECT_EQ(f.cam->modeExtended, Mode::AttachTo);
    EXPECT_EQ(f.rig->transform().position(), f.target->transform().position());
    f.input.tap(engine::Key::Alpha3);
    f.frames();
    EXPECT_EQ(f.cam->modeExtended, Mode::MouseOrbit);
    // Key 3 selects MouseOrbit directly; stepping on from AttachTo would have given SmoothFollow.
    // The base controller's own mode field has to follow modeExtended.
    EXPECT_EQ(f.cam->mode, engine::VehicleCameraController::Mode::MouseOrbit);
    // Writing the field from outside (the pause menu's free camera) switches on the next frame.
    f.cam->modeExtended = VehicleTouchCameraController::CAMERA_MODE_FREE_ORBIT;
    // Sixty frames leave time for movement from the MouseOrbit pose to end before the distance is
    // measured.
    f.frames(60);
    const float d = glm::distance(f.rig->transform().position(), f.pivot());
    EXPECT_NEAR(d, f.orbit().m_orbitDistance, 1e-3f);
}

TEST(VehicleTouchCameraController, ModesSwitchedAwayFromKeepTheOrbit) {
    CameraScene f;
    f.swipe({40, 0});
    f.frames(60);
    // The angle is saved after the swipe has had 60 frames to play out. Ten frames of SmoothFollow
    // must not change it, and one frame back in SwipeOrbit must show it again.
    const engine::Vec2 before = f.cam->getCurrentRotation();
    f.cam->modeExtended = Mode::SmoothFollow;
    f.frames(10);
    f.cam->modeExtended = Mode::SwipeOrbit;
    f.frames();
    EXPECT_NEAR(f.cam->getCurrentRotation().x, before.x, 1e-3f);
}

TEST(VehicleTouchCameraController, ACarTargetHandsItsViewSettingsToTheOrbit) {
    CameraScene f(Options::withCar());
    auto* config = f.target->getComponent<engine::VehicleViewConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_FLOAT_EQ(f.orbit().minDistance, config->viewMinDistance);
    EXPECT_FLOAT_EQ(f.orbit().minVerticalAngle, config->viewMinHeight);
    EXPECT_FLOAT_EQ(f.orbit().distance, f.orbit().initDistance);
    EXPECT_EQ(f.orbit().m_vehicle.get(), f.car);
    // The orbit turns about the car's centre of mass.
    EXPECT_NEAR(
        glm::distance(f.cam->targetOffset(), f.target->transform().transformDirection({0, 0.05f, 0.1f})), 0,
        1e-4f);
}

TEST(VehicleTouchCameraController, ANewTargetIsTakenOnTheNextLateStep) {
    CameraScene f;
    EXPECT_FALSE(f.orbit().m_vehicle);
    engine::SceneObject& other = f.h.scene().createObject("Other");
    auto& config = other.addComponent<engine::VehicleViewConfig>();
    config.viewMinDistance = 5;
    config.viewMinHeight = 12;
    other.transform().setPosition({30, 0, 0});
    f.cam->target = other.ref();
    f.frames(90);
    EXPECT_FLOAT_EQ(f.orbit().minDistance, 5);
    EXPECT_FLOAT_EQ(f.orbit().minVerticalAngle, 12);
    // This target has no car, so the orbit turns about the object's own position with no centre of
    // mass offset.
    EXPECT_NEAR(glm::distance(f.rig->transform().position(), other.transform().position()),
                f.orbit().m_orbitDistance, 1e-3f);
}

} // namespace
