// tests/engine/scene/camera_test.cpp
#include "tests/support/harness.h"
#include "engine/core/screen.h"
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

namespace {

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    engine::Harness h;
    engine::Screen::setSize(1280, 720);
    auto& o = h.scene().createObject("cam");
    o.setTag("MainCamera");
    auto& cam = o.addComponent<engine::Camera>();
    o.transform().setPosition({0, 2, -10});
    EXPECT_EQ(engine::Camera::main(), &cam);

    // A point straight ahead is at the centre of the screen, z its distance.
    const auto centre = cam.worldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(centre.x, 640, 1e-2);
    EXPECT_NEAR(centre.y, 360, 1e-2);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // Up and right on screen are up and right in the world.
    EXPECT_GT(cam.worldToScreenPoint({1, 3, 0}).x, 640);
    EXPECT_GT(cam.worldToScreenPoint({1, 3, 0}).y, 360);

    const engine::Vec3 world = cam.screenToWorldPoint({100, 600, 25});
    const engine::Vec3 back = cam.worldToScreenPoint(world);
    EXPECT_NEAR(back.x, 100, 1e-2);
    EXPECT_NEAR(back.y, 600, 1e-2);
    EXPECT_NEAR(back.z, 25, 1e-3);

    const engine::Ray ray = cam.screenPointToRay({640, 360});
    EXPECT_NEAR(ray.direction.z, 1, 1e-4);
}

} // namespace
