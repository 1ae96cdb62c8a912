// tests/game/cameras/camera_swipe_orbit_test.cpp — the touch orbit: swipes, coasting, pitch limits,
// pinch zoom, yaw requests from outside, pause, and obstacles between car and camera.
#include "camera_scene.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using camera_test::CameraScene;
using camera_test::Mode;
using camera_test::Options;
using engine::Vec2;
using engine::Vec3;

float yawOf(const engine::Transform& t) {
    return engine::quatToEuler(t.rotation()).y;
}

TEST(CameraSwipeOrbit, StartsFromTheRigsViewAtItsInitialDistance) {
    CameraScene f;
    EXPECT_EQ(f.orbit().m_orbit, Vec2(0));
    EXPECT_FLOAT_EQ(f.orbit().distance, 7);
    EXPECT_FLOAT_EQ(f.orbit().m_orbitDistance, 7);
    EXPECT_EQ(f.orbit().m_camera.get(), f.rig->getComponent<engine::Camera>());
    // Looking along +z from 7 m behind the target.
    EXPECT_NEAR(glm::distance(f.rig->transform().position(), f.pivot() - Vec3(0, 0, 7)), 0, 1e-4f);
}

struct CoastCase {
    float dt;
    float firstStep, secondStep;
};

TEST(CameraSwipeOrbit, ASwipeTurnsAtOnceAndCoastsOnWithShrinkingSteps) {
    const CoastCase cases[] = {
        {1 / 60.f, 10 * 5 / 60.f / 1.000001f, 10 * std::pow(5 / 60.f / 1.000001f, 2.f)},
        {1 / 30.f, 10 * 5 / 30.f / 1.000001f, 10 * std::pow(5 / 30.f / 1.000001f, 2.f)},
        {0.2f, 10, 10}, // a factor of 1 (within float rounding) keeps the step
        {0.5f, 10, 10}, // longer frames never speed the spin up
        {2.0f, 10, 10},
    };
    for (const CoastCase& c : cases) {
        SCOPED_TRACE(c.dt);
        CameraScene f;
        f.swipe({40, 0}, {600, 300}, c.dt); // the frame with the lift does not coast
        EXPECT_NEAR(f.orbit().m_orbit.x, 10, 1e-4f);
        EXPECT_NEAR(f.orbit().m_damping.x, 10, 1e-4f);
        f.frames(1, c.dt);
        EXPECT_NEAR(f.orbit().m_orbit.x, 10 + c.firstStep, 1e-3f);
        f.frames(1, c.dt);
        EXPECT_NEAR(f.orbit().m_orbit.x, 10 + c.firstStep + c.secondStep, 1e-3f);
        EXPECT_FLOAT_EQ(f.orbit().m_orbit.y, 0); // a sideways swipe leaves the pitch
    }
}

TEST(CameraSwipeOrbit, SwipingLeftTurnsLeftAndTheRigFollows) {
    CameraScene f;
    f.swipe({-80, 0});
    f.frames(120);
    const float yaw = f.orbit().m_orbit.x;
    EXPECT_LT(yaw, -20);
    EXPECT_GT(yaw, -25);
    EXPECT_NEAR(engine::deltaAngle(yawOf(f.rig->transform()), yaw), 0, 0.01f);
    // The camera stays on its sphere around the pivot, looking at it.
    const Vec3 toPivot = f.pivot() - f.rig->transform().position();
    EXPECT_NEAR(glm::length(toPivot), 7, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(toPivot), f.rig->transform().forward()), 1, 1e-4f);
}

struct PitchCase {
    float dy;     // pixels, up positive
    bool carView; // a car's view settings raise the lower limit
    float pitch;
};

TEST(CameraSwipeOrbit, PitchStaysWithinItsLimits) {
    const PitchCase cases[] = {
        {-40, false, 10},  // down: the view angle rises
        {40, false, -10},  // up: it lowers
        {-400, false, 80}, // would pass 80
        {400, false, -20}, // would pass -20
        {400, true, 4},    // the car's minimum view height, as degrees
        {-400, true, 80},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dy << (c.carView ? " car" : ""));
        CameraScene f(Options::withCar(c.carView));
        f.swipe({0, c.dy});
        EXPECT_NEAR(f.orbit().m_orbit.y, c.pitch, 1e-4f);
        f.frames(30); // coasting on never leaves the limits
        if (std::abs(c.pitch) >= 20 || c.carView) {
            EXPECT_NEAR(f.orbit().m_orbit.y, c.pitch, 1e-4f);
        }
        EXPECT_GE(f.orbit().m_orbit.y, f.orbit().minVerticalAngle);
        EXPECT_LE(f.orbit().m_orbit.y, f.orbit().maxVerticalAngle);
    }
}

TEST(CameraSwipeOrbit, ANewTouchStartsFromThePresentView) {
    const struct {
        Vec3 euler; // the rig turned by someone else
        Vec2 orbit;
    } cases[] = {
        {{10, 90, 0}, {90, 10}},
        {{350, 45, 0}, {45, -10}}, // below the horizon reads as negative, not 350
        {{30, 300, 0}, {300, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orbit.x);
        CameraScene f;
        f.cam->setEnabled(false);
        f.rig->transform().setEulerAngles(c.euler);
        f.cam->setEnabled(true);
        EXPECT_NEAR(f.orbit().m_orbit.x, c.orbit.x, 1e-3f);
        EXPECT_NEAR(f.orbit().m_orbit.y, c.orbit.y, 1e-3f);
        f.orbit().m_orbit = Vec2(0);
        f.input.touchBegin(1, {100, 100});
        f.frames();
        EXPECT_NEAR(f.orbit().m_orbit.x, c.orbit.x, 1e-2f);
        EXPECT_NEAR(f.orbit().m_orbit.y, c.orbit.y, 1e-2f);
        f.input.touchEnd(1, {100, 100});
        f.frames();
    }
}

struct PinchCase {
    float from, to; // pixels apart
    int times;
    float distance;
};

TEST(CameraSwipeOrbit, PinchZoomsWithinItsLimits) {
    const PinchCase cases[] = {
        {300, 200, 1, 8.25f}, // together: farther away
        {200, 300, 1, 5.75f}, // apart: closer
        {300, 200, 20, 25},   // stops at the far limit
        {200, 300, 20, 3},    // and at the near one
        {250, 250, 1, 7},
    };
    for (const PinchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " x" << c.times);
        CameraScene f;
        for (int i = 0; i < c.times; ++i)
            f.pinch(c.from, c.to);
        EXPECT_NEAR(f.orbit().distance, c.distance, 1e-4f);
        EXPECT_EQ(f.orbit().m_orbit, Vec2(0)); // two fingers never turn the view
    }
}

TEST(CameraSwipeOrbit, TheUsedDistanceFollowsAtFourPerSecond) {
    CameraScene f;
    f.orbit().distance = 10;
    f.frames(1);
    EXPECT_NEAR(f.orbit().m_orbitDistance, 7 + 3 * 4 / 60.f, 1e-4f);
    f.frames(1, 0.5f); // a long frame jumps straight there
    EXPECT_NEAR(f.orbit().m_orbitDistance, 10, 1e-4f);
    EXPECT_NEAR(glm::distance(f.rig->transform().position(), f.pivot()), 10, 1e-3f);
}

TEST(CameraSwipeOrbit, YawRequestsFromOutside) {
    struct Case {
        const char* what;
        float swipe;     // pixels of the last swipe, 0 for none
        bool fingerDown; // requests arrive while a finger rests on the screen
        int coastFrames; // frames of coasting before the request
        float applied;   // degrees of the 30 requested that reach the yaw
    };
    const Case cases[] = {
        {"at rest", 0, false, 0, 30},
        {"while a finger rests, then after it lifts", 0, true, 0, 30},
        {"coasting to the left", -40, false, 0, 30},
        {"coasting to the right: dropped", 40, false, 0, 0},
        {"after the right coast has died down", 40, false, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraScene f;
        if (c.swipe != 0) f.swipe({c.swipe, 0});
        f.frames(c.coastFrames);
        if (c.fingerDown) {
            f.input.touchBegin(1, {900, 500});
            f.frames();
            f.cam->addDeltaRotation(10);
            f.frames(3); // resting finger: not yet
            f.cam->addDeltaRotation(20);
            EXPECT_FLOAT_EQ(f.orbit().delta_orbit_x_from_outside, 30);
            const float held = f.orbit().m_orbit.x;
            f.input.touchEnd(1, {900, 500});
            f.frames(); // the lift frame
            EXPECT_FLOAT_EQ(f.orbit().m_orbit.x, held);
        } else {
            f.cam->addDeltaRotation(10);
            f.cam->addDeltaRotation(20);
        }
        const float before = f.orbit().m_orbit.x;
        const float step = f.orbit().m_damping.x * 5 / 60.f / f.orbit().interna;
        f.frames();
        EXPECT_NEAR(f.orbit().m_orbit.x - before, step + c.applied, 1e-3f);
        EXPECT_FLOAT_EQ(f.orbit().delta_orbit_x_from_outside, 0);
    }
}

TEST(CameraSwipeOrbit, MovesWhilePaused) {
    CameraScene f;
    engine::Time::setTimeScale(0);
    f.swipe({40, 0});
    f.frames(10);
    EXPECT_GT(f.orbit().m_orbit.x, 10.5f);   // still coasting
    EXPECT_GT(yawOf(f.rig->transform()), 5); // and the rig turns with it
    f.pinch(300, 200);
    f.frames(60);
    EXPECT_GT(f.orbit().m_orbitDistance, 8);
    engine::Time::setTimeScale(1);
}

struct ObstacleCase {
    const char* what;
    bool wall, collisions, camera;
    float expectedFromWall; // camera distance from the pivot minus the wall's distance
    bool pulledIn;
    float shortOfOrbit; // when free: how much nearer than the orbit distance
};

TEST(CameraSwipeOrbit, ObstaclesPullTheCameraIn) {
    const float near = 0.3f, radius = near * std::tan(30 * engine::DEG2RAD) + 0.05f;
    const ObstacleCase cases[] = {
        {"sphere cast stops short of the wall", true, true, true, -radius, true, 0},
        {"without a camera a ray stops at the wall", true, true, false, 0, true, 0},
        {"camera collisions off", true, false, true, 0, false, 0},
        {"nothing in the way: the sphere travels to the near plane", false, true, true, 0, false, near},
        {"nothing in the way of the ray", false, true, false, 0, false, 0},
    };
    for (const ObstacleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Options o = Options::withCar();
        o.cameraOnRig = c.camera;
        if (c.wall) o.wallAt = -4;
        CameraScene f(o);
        f.cam->cameraCollisions = c.collisions;
        f.frames(5);
        const Vec3 pivot = f.pivot();
        const float d = glm::distance(f.rig->transform().position(), pivot);
        if (c.pulledIn) {
            const float wallDistance = pivot.z - (-4.0f);
            // The sphere holds the whole near plane (corners included), not only its height.
            const float fromWall = c.camera ? -std::max(-c.expectedFromWall, f.cam->lensRadius()) : 0.0f;
            EXPECT_NEAR(d, wallDistance + fromWall, 0.03f);
            EXPECT_LT(d, f.orbit().m_orbitDistance);
        } else {
            EXPECT_NEAR(d, f.orbit().m_orbitDistance - c.shortOfOrbit, 1e-3f);
        }
        // Either way the camera stays on the view line behind the pivot.
        EXPECT_NEAR(
            glm::dot(glm::normalize(pivot - f.rig->transform().position()), f.rig->transform().forward()), 1,
            1e-4f);
    }
}

TEST(CameraSwipeOrbit, WithoutATargetNothingMoves) {
    CameraScene f;
    f.cam->target.reset();
    f.frames();
    const Vec3 at = f.rig->transform().position();
    f.swipe({40, 0});
    f.frames(5);
    EXPECT_EQ(f.rig->transform().position(), at);
    EXPECT_EQ(f.orbit().m_orbit, Vec2(0));
}

} // namespace
