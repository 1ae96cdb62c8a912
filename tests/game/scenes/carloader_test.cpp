/*
 * Runs the loader in small scenes and checks what it leaves behind: the chosen layout, the spawned
 * and tuned car, the camera's links and the loading overlay. Most tests prepare the map or the car
 * first, then call chooseEvent and startRace, because the choice is already made when startRace
 * returns. Results are read through the loader's static getters, which refer to the one car of the
 * current race. Three tests set up the scene themselves to leave out the camera, add an overlay or
 * show a preview car without a race.
 */
#include "tests/support/game/race_scene_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/cardata.h"
#include "game/cars/carupgrade.h"
#include "game/cars/upgrade_category.h"
#include "game/framework/menu_pause.h"
#include "game/progression/money.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/loading_scene_fade_out.h"
#include "game/race/timer.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using Mode = VehicleTouchCameraController::ModeExtended;

// The helpers dereference the loader's pointers unchecked, so they may be used only after a race
// has started, and car() and vehicle() only when a car was spawned.
class CarloaderTest : public RaceSceneTest {
protected:
    [[nodiscard]] static engine::SceneObject& car() { return *carloader::getSpawnedCar(); }
    [[nodiscard]] static engine::VehicleController& vehicle() {
        return *carloader::getSpawnedCarController();
    }
    [[nodiscard]] static const Car& selected() { return *carloader::getSelectedOwnedCar(); }
    [[nodiscard]] static bool layoutOn(int i) {
        return carloader::Instance()->tracks.at(i).trackObjects->activeSelf();
    }
};

// A valid event number picks its layout, a bad one falls back to layout 0 with an error, and a
// missing event is no error at all.
TEST_F(CarloaderTest, EventTrackNumberChoosesTheLayout) {
    struct Case {
        const char* what;
        std::optional<int> trackNumber; // none: the scene opened without an event
        int startDirectly;
        int expectedLayout;
        const char* logLine;
        engine::LogLevel level;
    };
    // The map has two layouts, so 0 and 1 are the valid numbers. The rows with 5 and -1 also set
    // startDirectly to 1, so ending on layout 0 shows that this value is not used for a bad event
    // number.
    const Case cases[] = {
        {"layout 1", 1, 0, 1, nullptr, engine::LogLevel::Error},
        {"no event", std::nullopt, 1, 1, "Started directly from scene. No valid event data found.",
         engine::LogLevel::Info},
        {"track 5 of 2", 5, 1, 0,
         "Invalid track number: The selected track has track number 5, but the current map has only 2 "
         "tracks.",
         engine::LogLevel::Error},
        {"track -1", -1, 1, 0, "has track number -1", engine::LogLevel::Error},
    };
    for (const Case& c : cases) {
        // Each case runs in a new app, and the physics world and the app-wide object have to be
        // added again before its scene starts.
        restartApp();
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED);
        MapData map = smallMap();
        map.startDirectlyfromScene = c.startDirectly;
        // Only layout 1 gets its own multiplier and the driver view, so the car's speed and the
        // camera mode below reveal whose settings were applied, not just which objects are on.
        map.layouts[1].driveForceMultiplier = 1.5f;
        map.layouts[1].startWithDriverView = true;
        if (c.trackNumber)
            chooseEvent(*c.trackNumber);
        else
            selectEvent::currentEvent.reset();
        const float configured = selected().modelSetup.performance.maxSpeedForward;
        startRace(map);
        ASSERT_NE(carloader::getSpawnedCar(), nullptr) << c.what;
        EXPECT_EQ(carloader::Instance()->activeTrack, c.expectedLayout) << c.what;
        EXPECT_EQ(layoutOn(0), c.expectedLayout == 0) << c.what;
        EXPECT_EQ(layoutOn(1), c.expectedLayout == 1) << c.what;
        const engine::Vec3 spawn = map.layouts[static_cast<std::size_t>(c.expectedLayout)].spawn.position;
        EXPECT_NEAR(glm::distance(car().transform().position(), spawn), 0, 0.05f) << c.what;
        // The fallback races with multiplier 1 and the normal camera.
        EXPECT_FLOAT_EQ(vehicle().maxSpeedForward, configured * (c.expectedLayout == 1 ? 1.5f : 1.0f))
            << c.what;
        EXPECT_EQ(carloader::Instance()->getCamera()->modeExtended,
                  c.expectedLayout == 1 ? Mode::AttachTo : Mode::SmoothFollow)
            << c.what;
        if (c.logLine) {
            EXPECT_TRUE(log().contains(c.level, c.logLine)) << c.what;
        }
        // Only the first row has both a valid event and layout 1, so it alone must leave the log
        // free of errors.
        if (c.expectedLayout == 1 && c.trackNumber) {
            EXPECT_EQ(log().count(engine::LogLevel::Error), 0) << c.what;
        }
        // The current event is static and would otherwise carry over into whatever runs next.
        selectEvent::currentEvent.reset();
    }
}

// The marker's position and rotation place the car, but its scale must not reach it, neither at
// the spawn nor when a restart puts the car back.
TEST_F(CarloaderTest, ScaledSpawnMarkerDoesNotResizeTheCarAtStartOrRestart) {
    MapData map = smallMap();
    map.layouts[0].spawn.scale = {3, 3, 3};
    map.layouts[0].spawn.rotation = {0, 30, 0};
    chooseEvent(0);
    startRace(map);
    const StoreTransform& start = *carloader::Instance()->getSelectedSpawnpoint();
    // The stored start holds no scale at all, so applying it again on a restart has nothing to
    // resize the car with.
    EXPECT_FALSE(start.localScale.has_value());
    // Multiplying by the inverse of the expected rotation leaves the identity when both agree, so
    // the angle left over is the error, in radians.
    EXPECT_NEAR(glm::angle(start.rotation * glm::inverse(engine::eulerToQuat({0, 30, 0}))), 0, 1e-3f);
    // These values are taken after the first tuning. If a restart tuned the car again on top of
    // them, speed or mass would drift away from these.
    const float tunedSpeed = vehicle().maxSpeedForward;
    const float tunedMass = car().getComponent<engine::Rigidbody>()->mass();
    // Two rounds also catch a change that builds up from one restart to the next.
    for (int restart = 0; restart < 2; ++restart) {
        // Drive off, then restart: back to the start, same size, tuned once only.
        harness->stepSeconds(3.2f);
        // The car is put well away from the start, so the position check cannot pass just because
        // it never moved.
        car().transform().setPosition(engine::Vec3(30, 1, 30));
        MenuPause::Instance()->restartChallenge();
        harness->step(1);
        EXPECT_EQ(car().transform().localScale(), engine::Vec3(1)) << restart;
        EXPECT_NEAR(glm::distance(car().transform().position(), start.position), 0, 0.05f) << restart;
        EXPECT_FLOAT_EQ(vehicle().maxSpeedForward, tunedSpeed) << restart;
        EXPECT_FLOAT_EQ(car().getComponent<engine::Rigidbody>()->mass(), tunedMass) << restart;
    }
}

TEST_F(CarloaderTest, SpawnedCarIsTaggedAndLinkedToTheRaceCamera) {
    chooseEvent(0);
    startRace(smallMap());
    std::vector<engine::Collider*> body = car().getComponentsInChildren<engine::Collider>(true);
    // Without this check the loop below would pass for a car that has no colliders.
    ASSERT_FALSE(body.empty());
    for (engine::Collider* c : body)
        EXPECT_EQ(c->sceneObject().tag(), carloader::VEHICLE_BODY_TAG) << c->sceneObject().path();
    for (const char* name : {"FPView", "SmokeEffect", "SmallExplosionEffect", "driver"})
        EXPECT_NE(car().findDeep(name), nullptr) << name;
    EXPECT_FALSE(car().findDeep("SmokeEffect")->activeSelf());
    VehicleTouchCameraController* camera = carloader::Instance()->getCamera();
    ASSERT_NE(camera, nullptr);
    // The camera has two targets: it follows the car as a whole, while its attached view sits on
    // the car's FPView point.
    EXPECT_EQ(camera->target.get(), &car());
    EXPECT_EQ(camera->attachTo.attachTarget.get(), car().findDeep("FPView"));
    EXPECT_TRUE(car().getComponent<engine::Rigidbody>()->useGravity());
}

// Upgrades are added to the catalogue figures first and the layout's multiplier is applied to the
// sum. Mass and tyre friction are not multiplied.
TEST_F(CarloaderTest, UpgradeLevelsAndMultiplierTuneTheSpawnedCar) {
    const Car& c = selected();
    // The money must cover all five purchases, since each one is asserted to succeed.
    Money::Add(10'000'000);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(carupgrade::buyUpgrade(upgradeCategory::engine, c), carupgrade::UpgradeResult::SUCCESS);
    ASSERT_EQ(carupgrade::buyUpgrade(upgradeCategory::chassis, c), carupgrade::UpgradeResult::SUCCESS);
    MapData map = smallMap();
    map.layouts[0].driveForceMultiplier = 0.8f;
    chooseEvent(0);
    startRace(map);
    const PerformanceValues& p = c.modelSetup.performance;
    // Four engine levels add 4 before the multiplier. With a base of 50 that gives 54 * 0.8 =
    // 43.2, while multiplying first would give 44.
    EXPECT_FLOAT_EQ(vehicle().maxSpeedForward, (p.maxSpeedForward + 4) * 0.8f);
    EXPECT_FLOAT_EQ(vehicle().maxSpeedReverse, p.maxSpeedReverse * 0.8f);
    EXPECT_FLOAT_EQ(vehicle().maxDriveForce, p.maxDriveForce * 0.8f);
    // One chassis level takes 7.5 off the mass, and the 0.8 leaves it alone.
    EXPECT_FLOAT_EQ(car().getComponent<engine::Rigidbody>()->mass(), p.mass - 7.5f);
    EXPECT_FLOAT_EQ(vehicle().tireFriction, p.tireFriction);
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "driveForceMultiplier applied: 0.8 Upgrades applied: "
                                                       "maxSpeedForward = "));
}

// Taken literally, a multiplier of 0 would leave the car without any drive force, so it has to
// count as 1.
TEST_F(CarloaderTest, MultiplierZeroActsAsOne) {
    MapData map = smallMap();
    map.layouts[0].driveForceMultiplier = 0;
    chooseEvent(0);
    startRace(map);
    EXPECT_FLOAT_EQ(vehicle().maxDriveForce, selected().modelSetup.performance.maxDriveForce);
}

TEST_F(CarloaderTest, CarWithoutModelIsReportedAndTheRaceGoesOn) {
    cardata::getCars()[0].carModel = "NoSuchModel"; // the first owned car; its template is not registered
    chooseEvent(0);
    startRace(smallMap());
    // There is no car here, so the car() and vehicle() helpers must not be used in this test.
    EXPECT_EQ(carloader::getSpawnedCar(), nullptr);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Car model \"CarPrefabs/NoSuchModel\""));
    // Four seconds must cover the countdown and leave more than half a second on the race clock,
    // which shows that the timer starts without a car.
    harness->stepSeconds(4);
    EXPECT_FALSE(countdown::isCountDownActive());
    EXPECT_TRUE(timer::isGameActive());
    EXPECT_GT(timer::Instance()->pasttime, 0.5f);
    MenuPause::Instance()->restartChallenge(); // a restart without a car is harmless too
    harness->step(3);
}

TEST_F(CarloaderTest, CarWithoutDriverViewPointIsItsOwnAttachTarget) {
    // This template replaces the shipped ones and has to be registered before the race starts. It
    // has a body, a collider and a controller but no FPView object, which is the one thing under
    // test.
    cardata::registerModelTemplates([](engine::Scene& s, const Car& c) -> engine::SceneObject& {
        engine::SceneObject& o = s.createObject(c.carModel);
        o.addComponent<engine::Rigidbody>();
        s.createObject("Body", &o).addComponent<engine::BoxCollider>(engine::Vec3(2, 1, 4));
        o.addComponent<engine::VehicleController>();
        return o;
    });
    chooseEvent(0);
    startRace(smallMap());
    ASSERT_NE(carloader::getSpawnedCar(), nullptr);
    EXPECT_EQ(carloader::Instance()->getCamera()->attachTo.attachTarget.get(), &car());
    EXPECT_EQ(car().find("Body")->tag(), carloader::VEHICLE_BODY_TAG);
}

TEST_F(CarloaderTest, WithoutRaceCameraTheCarStillRaces) {
    chooseEvent(0);
    // The scene holds a pause menu for the restart, the loader and one track with a spawn point,
    // but no camera. The loader must report that and still spawn the car.
    harness->loadScene("Bare", [](engine::Scene& s) {
        s.createObject("PauseMenu").addComponent<MenuPause>();
        auto& loader = s.createObject("Loader").addComponent<carloader>();
        engine::SceneObject& track = s.createObject("Track");
        engine::SceneObject& spawn = s.createObject("Spawn", &track);
        spawn.transform().setPosition({4, 1, 2});
        loader.tracks.push_back({&track, &spawn, 1, true, {}});
    });
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "VehicleCameraController not found"));
    ASSERT_NE(carloader::getSpawnedCar(), nullptr);
    EXPECT_EQ(carloader::Instance()->getCamera(), nullptr);
    harness->step(10);
    MenuPause::Instance()->restartChallenge(); // no camera to switch off and on: skipped
    harness->step(1);
}

TEST_F(CarloaderTest, TheLoadingOverlayFadesOnceTheLayoutsControlsAreMade) {
    chooseEvent(1);
    // These references are declared outside the builder so the test can watch the objects after
    // the scene is made. A reference turns false once its object is destroyed, which the last
    // check relies on.
    engine::Ref<LoadingSceneFadeOut> overlay;
    engine::Ref<engine::Image> black, picture;
    engine::Ref<engine::SceneObject> panel;
    // The scene as a configured one would be: the loader's objects wake only after the whole
    // scene is made, so the layout's controls and the overlay are there when it chooses the layout.
    harness->scenes().addScene(
        {"Fading",
         [&](engine::Scene& s) {
             RaceScene::build(s, smallMap());
             carloader* loader = nullptr;
             for (const auto& o : s.objects())
                 if (!loader) loader = o->getComponent<carloader>();
             // Each layout's template makes an object with its own name, Signs0 or Signs1, so the
             // result shows which template was used.
             for (int i : {0, 1})
                 loader->tracks[i].trackControls =
                     engine::ObjectTemplate::ofBuilder([i](engine::Scene& into) -> engine::SceneObject& {
                         return into.createObject("Signs" + std::to_string(i));
                     });
             engine::SceneObject& root = s.createObject("Overlay");
             panel = &engine::createUiObject(root, "pnlLoading");
             auto& fade = root.addComponent<LoadingSceneFadeOut>();
             black = &panel->addComponent<engine::Image>();
             picture = &engine::createUiObject(*panel, "Picture").addComponent<engine::Image>();
             fade.pnlLoading = panel;
             fade.BlackImage = black;
             // Only the picture is listed here; the black image is set apart so that it can stay
             // opaque while the picture fades.
             fade.ImagesToFadeOut = {picture};
             loader->loadingSceneOverlay = &fade;
             overlay = &fade;
         },
         {}});
    ASSERT_TRUE(harness->scenes().loadScene("Fading"));
    carloader* loader = carloader::Instance();
    ASSERT_TRUE(loader && loader->trackControls);
    EXPECT_EQ(loader->trackControlsProgress, 0) << "made in the frame after the layout was chosen";
    // The overlay must not start to fade yet, or the player would see the scene before its
    // controls exist.
    EXPECT_FALSE(overlay->fade);
    harness->step(1);
    EXPECT_EQ(loader->trackControlsProgress, 1);
    // Only the chosen layout's controls, under the loader's anchor.
    EXPECT_TRUE(loader->trackControls->find("Signs1"));
    EXPECT_FALSE(loader->trackControls->find("Signs0"));
    ASSERT_TRUE(overlay->fade);
    EXPECT_TRUE(overlay->fade->destroyAfterFading) << "the final fade: pictures, then black, then gone";
    EXPECT_FALSE(loader->loadingSceneOverlay) << "the loader lets go of the overlay";
    // Half a second falls in the first stage, with the picture more than half gone and black
    // untouched. The further 1.3 seconds, 1.8 in all, must be enough for both stages and the
    // removal.
    harness->stepSeconds(0.5f);
    EXPECT_LT(picture->color.a, 0.5f);
    EXPECT_EQ(black->color.a, 1) << "black stays until the pictures are gone";
    harness->stepSeconds(1.3f);
    EXPECT_FALSE(panel) << "the overlay removes itself";
}

// The scene has no loader and no race, so spawnPreviewCar has to work from the car and the
// podium's transform alone.
TEST_F(CarloaderTest, PreviewCarStandsStill) {
    harness->loadScene("Garage", [](engine::Scene& s) {
        s.createObject("Podium").transform().setPosition({5, 2, 0});
    });
    engine::SceneObject* podium = harness->scenes().findObject("Podium");
    engine::SceneObject* preview = carloader::spawnPreviewCar(selected(), podium->transform());
    ASSERT_NE(preview, nullptr);
    // Sixty frames give gravity time to pull down a car that is not held. The kinematic body keeps
    // it in place, and the disabled controller keeps it from being driven.
    harness->step(60);
    EXPECT_NEAR(glm::distance(preview->transform().position(), engine::Vec3(5, 2, 0)), 0, 1e-4f);
    EXPECT_TRUE(preview->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(preview->getComponent<engine::VehicleController>()->enabled());
}

} // namespace
