/*
 * Drives a real car in a physics scene and checks where a following camera rig ends up in each of
 * its modes. Every test builds its own scene, changes the mode, input or settings, steps the
 * simulation and then reads the rig's transform or mode. One step is a hundredth of a second, so
 * frame counts double as durations. Input set through the key helper takes effect on the next
 * frame, which is why a step stands between an input and its check.
 */
#include "engine/vehicle/vehicle_camera_controller.h"

#include "engine/input/key.h"
#include "engine/physics/collider.h"
#include "tests/support/input_driver.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using Mode = VehicleCameraController::Mode;

namespace {
// Keys, mouse and axes by the names the camera modes use, fed through the input layer.
struct Keys {
    InputDriver input;
    // The result of the lookup is dereferenced unchecked, so the name must be one keyFromName
    // knows.
    void press(const char* name) { input.press(*keyFromName(name)); }
    void release(const char* name) { input.release(*keyFromName(name)); }
    // Presses without a matching release, so the key stays down over the frames that follow.
    void hold(const char* name) { press(name); }
    void setAxis(const char* name, float value) { input.setAxis(name, value); }
    void setMouseButton(int button, bool held) { input.mouseButton(static_cast<MouseButton>(button), held); }
};

// The car from the fixture, a camera rig following it, and the keys.
struct CameraScene {
    vehicle_test::CarScene s;
    VehicleCameraController* cam = nullptr;
    // Built from s.h, so it must stay declared after s: members are initialised in declaration
    // order.
    Keys keys{InputDriver(s.h)};
    explicit CameraScene(const std::function<void(Scene&)>& extra = {})
        : s(vehicle_test::flat, Vec3(0, 0.6f, 0), extra) {
        SceneObject& rig = s.h.scene().createObject("Camera");
        cam = &rig.addComponent<VehicleCameraController>();
        cam->target = Ref<SceneObject>(&s.car->sceneObject());
        s.steps(1);
    }
    void frame() { s.steps(1); }
    Transform& rig() { return cam->transform(); }
};
} // namespace

TEST(VehicleCameraController, NextModeCyclesAndWrapsOnlyWhileEnabled) {
    CameraScene c;
    // The first mode is repeated at the end, so the fifth change checks the wrap from AttachTo
    // back to SmoothFollow.
    const Mode order[] = {Mode::SmoothFollow, Mode::MouseOrbit, Mode::LookAt,
                          Mode::Free,         Mode::AttachTo,   Mode::SmoothFollow};
    for (int i = 0; i + 1 < 6; ++i) {
        ASSERT_EQ(c.cam->mode, order[i]);
        c.cam->nextCameraMode();
        EXPECT_EQ(c.cam->mode, order[i + 1]);
    }
    c.cam->setEnabled(false);
    // The mode is SmoothFollow again here, so a call that still worked would show as MouseOrbit.
    c.cam->nextCameraMode();
    EXPECT_EQ(c.cam->mode, Mode::SmoothFollow);
}

TEST(VehicleCameraController, HotKeysPickAModeAndTheChangeKeyMovesOn) {
    CameraScene c;
    // Each step starts from the mode the last one left: "1" gives AttachTo, so the following "c"
    // wraps to SmoothFollow, and the unbound "x" must leave AttachTo alone.
    struct Step {
        const char* key;
        Mode expected;
    } steps[] = {{"3", Mode::MouseOrbit}, {"1", Mode::AttachTo}, {"c", Mode::SmoothFollow},
                 {"5", Mode::Free},       {"c", Mode::AttachTo}, {"x", Mode::AttachTo}};
    for (const Step& st : steps) {
        c.keys.press(st.key);
        c.frame();
        c.keys.release(st.key);
        EXPECT_EQ(c.cam->mode, st.expected) << st.key;
    }
}

TEST(VehicleCameraController, SmoothFollowSitsBehindAndAboveTheCarFromItsViewSettings) {
    CameraScene c;
    auto* config = c.s.car->getComponent<VehicleViewConfig>();
    config->viewDistance = 9;
    config->viewHeight = 3;
    c.cam->target = Ref<SceneObject>(); // a new target is noticed and its settings taken
    // The controller has to run once without a target; putting the same car back before a frame
    // would look like no change.
    c.frame();
    c.cam->target = Ref<SceneObject>(&c.s.car->sceneObject());
    c.frame();
    EXPECT_FLOAT_EQ(c.cam->smoothFollow.distance, 9);
    const Vec3 car = c.s.car->transform().position() + c.cam->targetOffset();
    const Vec3 cam = c.rig().position();
    EXPECT_NEAR(cam.z, car.z - 9, 0.05f);
    EXPECT_NEAR(cam.y, car.y + 3, 0.05f);
    // Looking from 9 back and 3 up at the offset point gives 9 / √90, about 0.95, so 0.9 leaves
    // room for the downward tilt.
    EXPECT_GT(glm::dot(c.rig().forward(), Vec3(0, 0, 1)), 0.9f) << "looks along the car";
    // Driving off, it trails behind at about the same distance.
    c.s.inputs(0, 1);
    for (int i = 0; i < 400; ++i)
        c.frame();
    const Vec3 later = c.s.car->transform().position() - c.rig().position();
    EXPECT_GT(later.z, 6);
    EXPECT_LT(later.z, 16);
}

TEST(VehicleCameraController, AttachedModeRidesOnTheDriversPoint) {
    CameraScene c;
    SceneObject* view = c.s.car->sceneObject().find("FPView");
    ASSERT_NE(view, nullptr);
    c.cam->attachTo.attachTarget = Ref<SceneObject>(view);
    c.cam->mode = Mode::AttachTo;
    c.s.inputs(0.5f, 1);
    for (int i = 0; i < 120; ++i)
        c.frame();
    // The car is moving and turning, so lag would show: at 1 m/s a single frame is already 0.01 m,
    // ten times this bound.
    EXPECT_LT(glm::length(c.rig().position() - view->transform().position()), 1e-3f);
    EXPECT_LT(angleBetween(c.rig().rotation(), view->transform().rotation()), 0.1f);
}

TEST(VehicleCameraController, AWallBehindTheCarPullsTheCameraIn) {
    CameraScene c([](Scene& s) {
        SceneObject& wall = s.createObject("Wall");
        // The box is 0.5 thick, so its near face is at z = -4.75 and its far face at -5.25.
        wall.transform().setPosition(Vec3(0, 2, -5));
        wall.addComponent<BoxCollider>(Vec3(10, 6, 0.5f));
    });
    c.cam->resetCamera();
    c.frame();
    EXPECT_GT(c.rig().position().z, -4.8f) << "in front of the wall";
    EXPECT_LT(c.rig().position().z, -2.5f) << "but not pulled onto the car by the car's own body";
    c.cam->cameraCollisions = false;
    c.cam->resetCamera();
    // No frame runs after the reset, so resetCamera itself must place the rig, now beyond the
    // wall.
    EXPECT_LT(c.rig().position().z, -7.0f);
}

// A hillside rising steeply behind the car: the camera rides up over it at its full distance
// instead of being pulled down onto the slope, where half the picture would be ground.
TEST(VehicleCameraController, ASlopeBehindTheCarLiftsTheCameraOverTheGround) {
    // Flat ahead of z = -1, then 0.8 m up per metre going back: at z = -6 the ground is 4 m high.
    const vehicle_test::Ground hill = [](float, float z) { return z < -1 ? (-1 - z) * 0.8f : 0.0f; };
    vehicle_test::CarScene scene(hill, Vec3(0, 0.6f, 0));
    SceneObject& rigObject = scene.h.scene().createObject("Camera");
    auto& cam = rigObject.addComponent<VehicleCameraController>();
    cam.target = Ref<SceneObject>(&scene.car->sceneObject());
    scene.steps(2);
    cam.resetCamera();
    scene.steps(1);
    const Vec3 at = rigObject.transform().position();
    const Vec3 car = scene.car->transform().position();
    EXPECT_GE(at.y - hill(at.x, at.z), cam.groundClearance - 0.05f) << "above the hillside";
    // Height is left out, since the lift alone would lengthen the distance and hide a camera
    // pulled in.
    EXPECT_GT(glm::distance(Vec3(at.x, 0, at.z), Vec3(car.x, 0, car.z)), 6.0f) << "not pulled onto the car";
    EXPECT_LT(at.z, car.z) << "still behind it";
    cam.groundClearance = 0; // as before: the cast alone pulls it in along the slope
    cam.resetCamera();
    scene.steps(1);
    const Vec3 pulled = rigObject.transform().position();
    // Ending within a metre of the slope shows that the clearance setting, not the cast, did the
    // lifting above.
    EXPECT_LT(pulled.y - hill(pulled.x, pulled.z), 1.0f);
}

TEST(VehicleCameraController, LookAtModeWatchesFromAheadAndMovesOnWhenLeftBehind) {
    CameraScene c;
    c.cam->mode = Mode::LookAt;
    c.frame();
    const Vec3 placed = c.rig().position();
    EXPECT_GT(placed.z, 15);
    c.s.inputs(0, 1);
    for (int i = 0; i < 150; ++i) {
        c.frame();
        const Vec3 toCar =
            glm::normalize(c.s.car->transform().position() + c.cam->targetOffset() - c.rig().position());
        // Checked on every frame of the first 1.5 seconds: 0.99 allows about 8 degrees off the
        // car.
        ASSERT_GT(glm::dot(c.rig().forward(), toCar), 0.99f);
    }
    // Six more seconds at full throttle take the car well past the spot where the camera was
    // placed.
    for (int i = 0; i < 600; ++i)
        c.frame();
    EXPECT_GT(c.rig().position().z, placed.z + 30) << "placed ahead again";
}

TEST(VehicleCameraController, MouseOrbitAndFreeModeFollowTheKeysAndMouse) {
    CameraScene c;
    c.cam->mode = Mode::MouseOrbit;
    c.frame();
    const Vec2 start = c.cam->mouseOrbit.orbit();
    c.keys.setMouseButton(0, true);
    c.keys.setAxis("Mouse X", 2); // 2 × 4 degrees a frame
    c.frame();
    EXPECT_NEAR(c.cam->mouseOrbit.orbit().x - start.x, 8, 1e-3f);
    c.keys.setAxis("Mouse X", 0);
    c.keys.setAxis("Mouse Y", -50); // far past the upper limit
    c.frame();
    EXPECT_FLOAT_EQ(c.cam->mouseOrbit.orbit().y, c.cam->mouseOrbit.maxVerticalAngle);
    const Vec3 pivot = c.s.car->transform().position() + c.cam->targetOffset();
    // Reaching the angle limit must not change the orbit radius around the offset point.
    EXPECT_NEAR(glm::length(c.rig().position() - pivot), c.cam->mouseOrbit.distance, 0.05f);
    // Axes and buttons keep their values between frames, so the drag is ended before the mode
    // changes.
    c.keys.setAxis("Mouse Y", 0);
    c.keys.setMouseButton(0, false);

    c.cam->mode = Mode::Free;
    c.frame();
    const Vec3 before = c.rig().position();
    // Taken before moving, so the travel is measured along the direction the camera faced at the
    // start.
    const Vec3 ahead = c.rig().forward();
    c.keys.setAxis("Vertical", 1);
    for (int i = 0; i < 50; ++i)
        c.frame(); // half a second at 12 m/s
    EXPECT_NEAR(glm::dot(c.rig().position() - before, ahead), 6, 0.1f);
    // Forward flight can change the height when the camera is tilted, so it stops before the climb
    // is measured.
    c.keys.setAxis("Vertical", 0);
    c.keys.hold("e");
    const float y = c.rig().position().y;
    for (int i = 0; i < 50; ++i)
        c.frame();
    // The same 12 m/s for 50 frames of 0.01 s, this time straight up: 6 m.
    EXPECT_NEAR(c.rig().position().y - y, 6, 0.1f);
}
