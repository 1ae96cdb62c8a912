// tests/game/scenes/finish_camera_test.cpp — the race camera after the finish stands clear of the
// finish arch, on the car's side of it.
#include "tests/support/game/race_scene_fixture.h"

#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/driving/computer_driver.h"
#include "game/race/carloader.h"
#include "game/race/finishline_collider.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"

#include <cmath>

namespace {

class FinishCameraTest : public RaceSceneTest {};

// The shipped map's first layout: the computer brakes just past the line, where the camera
// trailing it would stop under the banner.
TEST_F(FinishCameraTest, TheFinishedRunsCameraStandsClearOfTheArch) {
    MapFile::Result file = MapFile::read(MapFile::pathFor(SHIPPED, "Desert"));
    ASSERT_TRUE(file.map);
    chooseEvent(0);
    startRace(std::move(*file.map));
    harness->scene().createObject("Driver").addComponent<ComputerDriver>();
    ASSERT_TRUE(harness->stepUntil([] { return InGameUI::Instance()->panelFinish->activeSelf(); }, 60 * 120));
    harness->step(3);

    const FinishlineCollider* finish = nullptr;
    for (const auto& o : harness->scene().objects())
        if (auto* f = o->getComponent<FinishlineCollider>(); f && f->isActiveAndEnabled()) finish = f;
    ASSERT_TRUE(finish);
    const engine::Transform& arch = finish->transform();
    const engine::Vec3 eye = arch.inverseTransformPoint(engine::Camera::main()->transform().position());
    const engine::Vec3 car = arch.inverseTransformPoint(carloader::getSpawnedCar()->transform().position());
    const float scale = std::abs(arch.lossyScale().z);
    // On the car's side of the arch: the banner is not between the camera and the car.
    EXPECT_GE(eye.z * scale * (car.z > 0 ? 1 : -1), 1.4f)
        << "the camera at " << eye.z * scale << " m, the car at " << car.z * scale << " m from the arch";
    const engine::Vec3 toCar =
        carloader::getSpawnedCar()->transform().position() - engine::Camera::main()->transform().position();
    EXPECT_GT(glm::length(toCar), 4.0f) << "the camera keeps its distance";
    EXPECT_GT(glm::dot(glm::normalize(toCar), engine::Camera::main()->transform().forward()), 0.9f)
        << "the camera looks at the car";
}

} // namespace
