// tests/e2e/window_race_camera_test.cpp — the race camera in the dressed test map: each mode's
// picture, a gate pillar between the car and the camera, the ghost in front of the car and the car
// in a restart's countdown. The frames are saved as PNGs in the test's temporary folder.
#include "game/scenes/race_dressing.h"
#include "tests/support/gl_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/bitmap.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/storage/store_session.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/cardata.h"
#include "game/cars/selected_car.h"
#include "game/framework/menu_pause.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghosts.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/in_game_ui.h"
#include "game/race/store_transform.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <string>

using namespace engine;
using render_test::GlTest;
using render_test::imageDifference;
using Mode = VehicleTouchCameraController::ModeExtended;

namespace {

class WindowRaceCamera : public GlTest {
protected:
    void startRace() {
        h->app().addSubsystem(std::make_unique<PhysicsWorld>());
        ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0)) << "content folder: $VAROK_CONTENT_DIR";
        h->step(1, 0.1f);
        for (const auto& o : h->scene().objects())
            if (auto* c = o->getComponent<VehicleTouchCameraController>()) camera = c;
        car = carloader::getSpawnedCar();
        ASSERT_TRUE(camera && car);
    }
    Bitmap saved(const std::string& name) {
        h->step(1, 0.0f);
        Bitmap img = frame();
        EXPECT_TRUE(writePng(tempPath(name), img)) << name;
        return img;
    }
    SceneObject* carBody() const { return car->findDeep("CarBody"); }

    VehicleTouchCameraController* camera = nullptr;
    SceneObject* car = nullptr;
};

SceneObject* findObject(Scene& scene, const std::string& name) {
    for (const auto& o : scene.objects())
        if (o->name() == name) return o.get();
    return nullptr;
}

} // namespace

// Six pictures, one per mode, each unlike the others; the driver's view shows no part of the car.
TEST_F(WindowRaceCamera, EveryCameraModeDrawsItsOwnPicture) {
    startRace();
    h->stepSeconds(3.5f, 0.1f);
    std::array<Bitmap, 6> pictures;
    for (int m = 0; m < 6; ++m) {
        camera->modeExtended = static_cast<Mode>(m);
        h->stepSeconds(2, 0.05f);
        pictures[static_cast<std::size_t>(m)] = saved("window_camera_mode_" + std::to_string(m) + ".png");
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(imageDifference(pictures[a], pictures[b]), 0.01f) << "modes " << a << " and " << b;

    // The driver's view: hiding the car's body changes nothing, since none of it is drawn.
    camera->modeExtended = Mode::AttachTo;
    h->stepSeconds(0.5f, 0.05f);
    ASSERT_TRUE(carBody());
    const Bitmap inside = saved("window_driver_view.png");
    carBody()->setActive(false);
    const Bitmap without = saved("window_driver_view_no_body.png");
    carBody()->setActive(true);
    EXPECT_LT(imageDifference(inside, without), 1e-4f) << "the car's own body is in the driver's view";
}

// Parked beside gate 1 with its right pillar between the car and the follow camera's spot, the
// camera stands in front of the pillar, never in it.
TEST_F(WindowRaceCamera, AGatePillarBehindTheCarPullsTheCameraInFrontOfIt) {
    startRace();
    h->stepSeconds(3.5f, 0.1f);
    SceneObject* pillar = findObject(h->scene(), "PillarRight");
    ASSERT_TRUE(pillar) << "the gate has no solid pillar";
    const Vec3 p = pillar->transform().position();
    const Vec3 parked = p + Vec3(0, 1.5f, 4);
    InGameUI::Instance()->respawnCar(StoreTransform(parked, Quat(1, 0, 0, 0)));
    camera->modeExtended = Mode::SmoothFollow;
    h->stepSeconds(1, 0.05f);
    const Vec3 at = camera->transform().position();
    const auto* cam = camera->getComponent<Camera>();
    ASSERT_TRUE(cam);
    const float halfHeight = cam->nearClipPlane * std::tan(cam->fieldOfView * 0.5f * DEG2RAD);
    const float reach = halfHeight * std::sqrt(1 + cam->aspect() * cam->aspect());
    const Vec3 half = pillar->getComponent<BoxCollider>()->size() * 0.5f;
    EXPECT_GT(at.z, p.z + half.z + reach - 0.02f) << "the camera is in or behind the pillar";
    saved("window_gate_pillar.png");
}

// A ghost parked 4 m behind the car, between it and the follow camera, is faded out entirely: the
// picture is the same with and without it.
TEST_F(WindowRaceCamera, AGhostBetweenTheCameraAndTheCarIsNotDrawn) {
    testing_storage::TempDir dir;
    StoreSession session(dir.path());
    startRace();
    Ghosts* ghosts = Ghosts::Instance();
    ASSERT_TRUE(ghosts);
    const Vec3 start = car->transform().position(), back = -car->transform().forward();
    std::vector<PositionAndRotation> run;
    for (int k = 1; k <= 30; ++k)
        run.emplace_back(start + back * 4.0f, car->transform().rotation());
    ASSERT_TRUE(GhostFile::write(ghosts->getGhostPath(), run));
    MenuPause::Instance()->restartChallenge();
    h->stepSeconds(4.5f, 0.1f);
    SceneObject* ghost = ghosts->Ghost();
    ASSERT_TRUE(ghost);
    ASSERT_LT(glm::distance(ghost->transform().position(), start + back * 4.0f), 0.5f);
    const Bitmap with = saved("window_ghost_between.png");
    ghost->setActive(false);
    const Bitmap without = saved("window_ghost_between_hidden.png");
    EXPECT_LT(imageDifference(with, without), 1e-4f) << "the ghost covers the car";
}

// After a restart the countdown's frames show the car: taking its body away changes the picture.
TEST_F(WindowRaceCamera, ARestartCountdownShowsTheCar) {
    startRace();
    h->stepSeconds(4, 0.1f);
    MenuPause::Instance()->restartChallenge();
    for (float t : {0.1f, 1.0f, 2.0f}) {
        h->stepSeconds(t == 0.1f ? 0.1f : 1.0f, 0.05f);
        ASSERT_TRUE(countdown::isCountDownActive()) << t;
        ASSERT_TRUE(carBody());
        const Bitmap with =
            saved("window_restart_countdown_" + std::to_string(static_cast<int>(t * 10)) + ".png");
        carBody()->setActive(false);
        const Bitmap without = saved("window_restart_countdown_no_car.png");
        carBody()->setActive(true);
        EXPECT_GT(imageDifference(with, without), 0.005f)
            << "the car is not drawn " << t << " s into the countdown";
    }
}

// Every car of the catalogue at the race start wears its own body in its own paint: no two
// start pictures are alike, and each car's body is about as tall as its catalogue entry says.
TEST_F(WindowRaceCamera, EveryCarStartsTheRaceInItsOwnBody) {
    testing_storage::TempDir dir;
    StoreSession session(dir.path());
    startRace();
    std::vector<Bitmap> pictures;
    const std::size_t count = cardata::getCars().size();
    for (std::size_t i = 0; i < count; ++i) {
        const Car& entry = cardata::getCars()[i];
        SCOPED_TRACE(entry.getFullName());
        SelectedCar::setIndex(static_cast<int>(i));
        ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0));
        h->stepSeconds(3.5f, 0.1f);
        car = carloader::getSpawnedCar();
        ASSERT_TRUE(car && carBody());
        EXPECT_EQ(car->findDeep("Look"), nullptr) << "the car's collision boxes are dressed as crates";
        Vec3 lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : carBody()->getComponentsInChildren<MeshRenderer>()) {
            const Bounds b = r->worldBounds();
            lo = glm::min(lo, b.min);
            hi = glm::max(hi, b.max);
        }
        const Vec3 size = entry.modelSetup.bodySize;
        EXPECT_NEAR(hi.y - lo.y, size.y, 0.2f * size.y) << "the car's own height";
        pictures.push_back(saved("window_race_start_" + entry.carModel + ".png"));
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(imageDifference(pictures[a], pictures[b]), 0.002f)
                << cardata::getCars()[a].carModel << " and " << cardata::getCars()[b].carModel;
}
