// tests/game/cameras/race_camera_views_test.cpp — what the race camera shows: its lens never inside
// a wall or a crossbar, every mode its own view, the driver's view free of the car's own body, and
// the wheel's zoom.
#include "camera_scene.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using camera_test::CameraScene;
using camera_test::Mode;
using camera_test::Options;
using engine::SceneObject;
using engine::Vec3;

struct Box {
    Vec3 center, size;
};

/// Distance from `p` to the axis-aligned box; 0 inside.
float distanceTo(const Box& b, const Vec3& p) {
    const Vec3 d = glm::max(glm::abs(p - b.center) - b.size * 0.5f, Vec3(0));
    return glm::length(d);
}

SceneObject& addBox(CameraScene& f, const Box& b) {
    SceneObject& o = f.h.scene().createObject("Obstacle");
    o.transform().setPosition(b.center);
    o.addComponent<engine::BoxCollider>(b.size);
    return o;
}

/// How far the near plane reaches out from the camera: to its corners.
float nearPlaneReach(CameraScene& f) {
    const auto* lens = f.rig->getComponent<engine::Camera>();
    const float halfHeight = lens->nearClipPlane * std::tan(lens->fieldOfView * 0.5f * engine::DEG2RAD);
    return halfHeight * std::sqrt(1 + lens->aspect() * lens->aspect());
}

Vec3 cameraAt(CameraScene& f) {
    return f.rig->transform().position();
}

/// Nothing but the car lies on the line from the pivot to the camera.
bool lineOfSightClear(CameraScene& f) {
    const Vec3 from = f.pivot(), to = cameraAt(f);
    const float length = glm::distance(from, to);
    return f.car->freeDistance(from, (to - from) / length, length, 0, engine::Layers::DEFAULT_RAYCAST) >=
           length - 1e-3f;
}

// A wall or a gate's crossbar put right where the camera wants to be: every following mode keeps
// its near plane out of it, on the car's side of it.
TEST(RaceCameraViews, TheLensNeverEndsInsideAWallOrCrossbar) {
    const struct {
        Mode mode;
        const char* what;
        Vec3 size;
    } cases[] = {
        {Mode::SmoothFollow, "wall behind the follow camera", {20, 8, 1}},
        {Mode::SmoothFollow, "crossbar through the follow camera", {20, 0.45f, 0.55f}},
        {Mode::MouseOrbit, "wall behind the orbit", {20, 8, 1}},
        {Mode::MouseOrbit, "banner through the orbit", {16, 0.8f, 0.05f}},
        {Mode::SwipeOrbit, "crossbar through the touch orbit", {20, 0.45f, 0.55f}},
        {Mode::LookAt, "pillar at the trackside camera", {0.45f, 6, 0.45f}},
        {Mode::Free, "roof over the drone view", {30, 0.45f, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CameraScene f(Options::withCar());
        f.cam->modeExtended = c.mode;
        f.frames(120);
        const Vec3 wanted = cameraAt(f);
        const float free = glm::distance(wanted, f.pivot());
        const Box box{wanted, c.size};
        addBox(f, box);
        if (c.mode == Mode::Free) f.cam->ResetCamera(); // placed afresh under the roof
        for (int i = 0; i < 30; ++i) {
            f.frames();
            ASSERT_GE(distanceTo(box, cameraAt(f)), nearPlaneReach(f)) << "frame " << i;
        }
        EXPECT_TRUE(lineOfSightClear(f)) << "the camera went through to the far side";
        EXPECT_LT(glm::distance(cameraAt(f), f.pivot()), free - 0.2f) << "not pulled in";
    }
}

// Pulled in at once, the follow camera goes back out over about a second once the way is free.
TEST(RaceCameraViews, ACameraPulledInEasesBackOut) {
    CameraScene f(Options::withCar());
    f.cam->modeExtended = Mode::SmoothFollow;
    f.frames(120);
    const float free = glm::distance(cameraAt(f), f.pivot());
    SceneObject& wall = addBox(f, {f.pivot() + Vec3(0, 0, -4), {20, 8, 1}});
    f.frames();
    const float pulled = glm::distance(cameraAt(f), f.pivot());
    ASSERT_LT(pulled, 4);
    wall.setActive(false);
    f.frames(3);
    const float easing = glm::distance(cameraAt(f), f.pivot());
    EXPECT_GT(easing, pulled);
    EXPECT_LT(easing, pulled + 0.5f * (free - pulled)) << "jumped back out";
    f.frames(180);
    EXPECT_NEAR(glm::distance(cameraAt(f), f.pivot()), free, 0.05f);
}

// Flown straight on from its drone spot, the free camera goes down to the ground and slides on over
// it instead of going through it.
TEST(RaceCameraViews, TheFreeCameraCannotFlyIntoTheGround) {
    CameraScene f(Options::withCar());
    f.cam->modeExtended = Mode::Free;
    f.frames(2);
    ASSERT_LT(f.rig->transform().forward().y, -0.5f) << "looks down on the car";
    const Box ground{{0, -0.5f, 0}, {200, 1, 200}};
    const Vec3 start = cameraAt(f);
    f.input.press(engine::Key::UpArrow);
    for (int i = 0; i < 240; ++i) {
        f.frames();
        ASSERT_GE(distanceTo(ground, cameraAt(f)), nearPlaneReach(f)) << "frame " << i;
    }
    f.input.release(engine::Key::UpArrow);
    EXPECT_LT(cameraAt(f).y, 1.5f) << "it never flew down";
    EXPECT_GT(cameraAt(f).z, start.z + 15) << "it does not slide on over the ground";
}

struct View {
    Vec3 offset, forward;
};

View viewOf(CameraScene& f) {
    return {cameraAt(f) - f.pivot(), f.rig->transform().forward()};
}

// Picked by their keys (1 to 5, then the change key for the touch orbit), all six views differ:
// in where the camera stands around the car or where it looks.
TEST(RaceCameraViews, EveryModeShowsItsOwnView) {
    CameraScene f(Options::withCar());
    f.cam->modeExtended = Mode::SmoothFollow;
    f.cam->attachTo.attachTarget = f.target->findDeep("FPView")->ref();
    f.frames(2);
    const struct {
        engine::Key key;
        Mode mode;
    } picks[] = {{engine::Key::Alpha1, Mode::AttachTo},   {engine::Key::Alpha2, Mode::SmoothFollow},
                 {engine::Key::Alpha3, Mode::MouseOrbit}, {engine::Key::Alpha4, Mode::LookAt},
                 {engine::Key::Alpha5, Mode::Free},       {engine::Key::C, Mode::SwipeOrbit}};
    std::array<View, 6> views{};
    for (std::size_t i = 0; i < views.size(); ++i) {
        f.input.tap(picks[i].key);
        f.frames(120);
        ASSERT_EQ(f.cam->modeExtended, picks[i].mode);
        views[i] = viewOf(f);
    }
    for (std::size_t a = 0; a < views.size(); ++a)
        for (std::size_t b = a + 1; b < views.size(); ++b) {
            const float apart = glm::distance(views[a].offset, views[b].offset);
            const float turn =
                std::acos(std::clamp(glm::dot(views[a].forward, views[b].forward), -1.0f, 1.0f)) *
                engine::RAD2DEG;
            EXPECT_TRUE(apart > 1.5f || turn > 12)
                << "modes " << a << " and " << b << " look alike: " << apart << " m apart, " << turn
                << " degrees";
        }
    // The driver's view sits at the driver's eye and looks ahead; the free view looks down from high.
    EXPECT_LT(glm::length(views[0].offset), 1.5f);
    EXPECT_GT(glm::dot(views[0].forward, f.target->transform().forward()), 0.99f);
    EXPECT_GT(views[4].offset.y, 8);
    EXPECT_LT(views[4].forward.y, -0.5f);
}

// In the driver's view the car's own looks are not drawn (they would fill the lens from inside);
// its shapes keep their layer, and the camera draws everything again once the view changes.
TEST(RaceCameraViews, TheDriversViewDrawsNoneOfTheCarsOwnBody) {
    CameraScene f(Options::withCar());
    SceneObject& look = f.h.scene().createObject("Roof", f.target);
    SceneObject& inner = f.h.scene().createObject("Driver", &look);
    SceneObject* fpView = f.target->findDeep("FPView");
    f.cam->attachTo.attachTarget = fpView->ref();
    auto* lens = f.rig->getComponent<engine::Camera>();
    const unsigned all = lens->cullingMask;
    f.cam->modeExtended = Mode::AttachTo;
    f.frames();
    EXPECT_EQ(cameraAt(f), fpView->transform().position());
    const unsigned hidden = 1u << engine::CameraAttachTo::OWN_CAR_LAYER;
    EXPECT_EQ(lens->cullingMask, all & ~hidden);
    for (const SceneObject* o : {&look, &inner})
        EXPECT_EQ(o->layer(), engine::CameraAttachTo::OWN_CAR_LAYER) << o->name();
    EXPECT_EQ(f.target->findDeep("Body")->layer(), 0) << "a shape changed its layer";
    EXPECT_EQ(f.target->layer(), 0);
    // A look added while the view is on is hidden too.
    SceneObject& later = f.h.scene().createObject("Bonnet", f.target);
    f.frames();
    EXPECT_EQ(later.layer(), engine::CameraAttachTo::OWN_CAR_LAYER);
    f.input.tap(engine::Key::Alpha2);
    f.frames();
    EXPECT_EQ(lens->cullingMask, all);
}

// The mouse wheel zooms both orbits through the input system's "Mouse ScrollWheel" axis; turning it
// away pulls the camera closer, within the orbit's limits.
TEST(RaceCameraViews, TheMouseWheelZoomsTheOrbits) {
    const struct {
        Mode mode;
        float steps, expected;
    } cases[] = {
        {Mode::MouseOrbit, 2, 12 - 2 * 1.5f},
        {Mode::MouseOrbit, -40, 30},
        {Mode::SwipeOrbit, 1, 7 - CameraSwipeOrbit::WHEEL_ZOOM},
        {Mode::SwipeOrbit, 40, 4}, // the car's nearest view distance
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CameraScene f(Options::withCar());
        f.cam->modeExtended = c.mode;
        f.frames(60);
        f.input.mouseWheel({0, c.steps});
        f.frames();
        const float wanted = c.mode == Mode::MouseOrbit ? f.cam->mouseOrbit.distance : f.orbit().distance;
        EXPECT_NEAR(wanted, c.expected, 1e-4f);
        f.frames(240);
        // The touch orbit's cast ends at the near plane.
        const float nearPlane =
            c.mode == Mode::SwipeOrbit ? f.rig->getComponent<engine::Camera>()->nearClipPlane : 0;
        EXPECT_NEAR(glm::distance(cameraAt(f), f.pivot()), c.expected - nearPlane, 0.02f);
        f.frames(); // the steps count once
        EXPECT_NEAR(c.mode == Mode::MouseOrbit ? f.cam->mouseOrbit.distance : f.orbit().distance, c.expected,
                    1e-4f);
        EXPECT_EQ(f.h.log().count(engine::LogLevel::Error, "Input: unknown axis 'Mouse ScrollWheel'"), 0);
    }
}

} // namespace
