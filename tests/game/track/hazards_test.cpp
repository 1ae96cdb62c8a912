// tests/game/track/hazards_test.cpp — rock falls, bridges, breakable obstacles and water zones in a
// race: what sets them off, what they do to the car and the cameras, and how a restart resets them.
#include "tests/game/track/hazard_scene.h"

#include "engine/physics/collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/race/in_game_ui.h"
#include "game/scenes/race_hazards.h"
#include "game/driving/car_aic.h"
#include "game/track/collision.h"
#include "game/track/destruct_terrain.h"
#include "game/track/falltrigger.h"
#include "game/track/rockfall.h"
#include "game/track/scenery.h"

namespace {

using engine::Vec3;

// The zone lies just past the start; the slab above it covers where a braking car stops.
void addRockfall(MapLayout& l, float bridgeDelay) {
    MapRockfall f;
    // The zone spans z 7 to 11, so a car past z 8 is inside it. The slab spans z 10.5 to 19.5,
    // with its underside at y 6.5.
    f.zone = hazardBox("RockZone", Vec3(0, 1, 9), Vec3(12, 4, 4));
    f.rocks.push_back(hazardBox("Slab", Vec3(0, 7, 15), Vec3(5, 1, 9)));
    // The planks stand at z 30, 32 and 34, each 1.8 m long, so 0.2 m apart, and at x -12, clear of
    // the car's line.
    for (int i = 0; i < 3; ++i)
        f.bridge.push_back(
            hazardBox("Plank" + std::to_string(i), Vec3(-12, 1.5f, 30.0f + 2.0f * i), Vec3(4, 0.3f, 1.8f)));
    f.bridgeDelay = bridgeDelay;
    l.rockfalls.push_back(f);
}

// Rocks and bridge around one zone. find() goes through all objects of the scene, so the slab is
// reached while it is still hidden.
class RockfallTest : public HazardSceneTest {
protected:
    engine::SceneObject& slab() { return *find("Slab"); }
    engine::Rigidbody& plank(int i) {
        return *find("Plank" + std::to_string(i))->getComponent<engine::Rigidbody>();
    }
    void expectAtRest() {
        EXPECT_FALSE(slab().activeSelf()) << "rocks are hidden until the car arrives";
        EXPECT_NEAR(glm::length(slab().transform().position() - Vec3(0, 7, 15)), 0, 1e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(plank(i).isKinematic()) << "plank " << i;
            EXPECT_NEAR(glm::length(plank(i).transform().position() - Vec3(-12, 1.5f, 30.0f + 2.0f * i)), 0,
                        1e-3f);
            // Quat takes w first, so this is the identity. The difference is taken per component:
            // a plank turned back to (-1, 0, 0, 0), the same rotation, would give 2 and fail.
            EXPECT_NEAR(glm::length(plank(i).transform().rotation() - engine::Quat(1, 0, 0, 0)), 0, 1e-3f);
        }
    }
};

TEST_F(RockfallTest, TheCarSetsOffTheRocksTheyHitItAndTheBridgeFallsAfterItsDelay) {
    start([](MapLayout& l) { addRockfall(l, 1.5f); });
    auto& contacts = slab().addComponent<CarContacts>();
    expectAtRest();
    ASSERT_TRUE(driveTo(8));
    EXPECT_TRUE(slab().activeSelf()) << "the car entered the zone";
    // The key is pressed directly because stop() runs until the car stands, which could outlast
    // the bridge's 1.5 s delay. The stop() below releases it.
    input->press(engine::Key::DownArrow);
    harness->stepSeconds(0.6f, FRAME);
    EXPECT_TRUE(plank(0).isKinematic()) << "the bridge waits for its delay";
    stop();
    // These 2.5 s alone outlast the 1.5 s delay by a full second, and a plank needs only about a
    // quarter of that to drop from y 1.5 below 1.2.
    harness->stepSeconds(2.5f, FRAME);
    EXPECT_GT(contacts.hits, 0) << "the slab fell on the car";
    EXPECT_LT(slab().transform().position().y, 4.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(plank(i).isKinematic());
        EXPECT_LT(plank(i).transform().position().y, 1.2f) << "plank " << i << " fell";
    }
    // In again after driving back: every piece still goes back to where the run began.
    input->press(engine::Key::DownArrow);
    harness->stepSeconds(1.5f, FRAME);
    input->release(engine::Key::DownArrow);
    driveTo(10);
    restartFromPauseMenu();
    expectAtRest();
    harness->stepSeconds(5, FRAME);
    expectAtRest();
}

TEST_F(RockfallTest, ARestartBeforeTheDelayCancelsTheCollapse) {
    start([](MapLayout& l) { addRockfall(l, 3); });
    ASSERT_TRUE(driveTo(8));
    restartFromPauseMenu();
    // Twice the 3 s delay: a collapse that survived the restart would have dropped the planks by
    // now.
    harness->stepSeconds(6, FRAME);
    expectAtRest();
}

void addFence(MapLayout& l, bool impactOnlyFromCar, float x = 0) {
    MapBreakable b;
    // The name carries x cut to a whole number, such as "Fence-30", and fence(x) builds the same
    // name to find it. Two fences must differ in that number.
    b.box = hazardBox("Fence" + std::to_string(static_cast<int>(x)), Vec3(x, 0.7f, 30), Vec3(8, 1.4f, 0.25f));
    // Boards stand at x -3, -1, 1 and 3 from the fence's middle; each is 1.8 m wide, so they reach
    // 3.9 m to either side, inside the 8 m box.
    for (int i = 0; i < 4; ++i)
        b.parts.push_back(hazardBox("Board", Vec3(x - 3 + 2.0f * i, 0.7f, 30), Vec3(1.8f, 1.2f, 0.2f)));
    b.impactOnlyFromCar = impactOnlyFromCar;
    l.breakables.push_back(b);
}

class BreakableTest : public HazardSceneTest {
protected:
    collision& fence(float x = 0) {
        return *find("Fence" + std::to_string(static_cast<int>(x)))->getComponent<collision>();
    }
    // An intact fence and its parts have no Rigidbody, and their colliders are triggers, which
    // report a contact without pushing back.
    void expectIntact(collision& c) {
        EXPECT_FALSE(c.broken());
        EXPECT_EQ(c.sceneObject().getComponent<engine::Rigidbody>(), nullptr);
        EXPECT_TRUE(c.sceneObject().getComponent<engine::BoxCollider>()->isTrigger());
        for (std::size_t i = 0; i < c.childs.size(); ++i) {
            engine::SceneObject& part = *c.childs[i];
            EXPECT_EQ(part.getComponent<engine::Rigidbody>(), nullptr) << "part " << i;
            EXPECT_TRUE(part.getComponent<engine::BoxCollider>()->isTrigger());
            // Positionvector runs one ahead of childs: childs[0] is checked against entry 1.
            EXPECT_NEAR(glm::length(part.transform().position() - c.Positionvector[i + 1]), 0, 1e-3f);
        }
    }
};

TEST_F(BreakableTest, TheCarDrivesThroughAndARestartPutsThePartsBack) {
    start([](MapLayout& l) { addFence(l, true); });
    expectIntact(fence());
    ASSERT_TRUE(driveTo(36));
    EXPECT_GT(speed(), 5.0f) << "the fence does not stop the car";
    EXPECT_TRUE(fence().broken());
    ASSERT_NE(fence().childs[0]->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(fence().childs[0]->getComponent<engine::Rigidbody>()->mass(),
                    collision::WEIGHT_OF_OBSTACLES);
    harness->stepSeconds(1, FRAME);
    float moved = 0;
    // The reference point takes the board's own x, so only y and z count. A board at y 0.6, z 33
    // has moved about 3 m; a shift purely to the side counts as 0.
    for (const auto& part : fence().childs)
        moved = std::max(moved, glm::length(part->transform().position() -
                                            Vec3(part->transform().position().x, 0.7f, 30)));
    EXPECT_GT(moved, 0.3f) << "the boards flew off";
    restartFromPauseMenu();
    harness->step(1, FRAME);
    expectIntact(fence());
    ASSERT_TRUE(driveTo(36)); // and it breaks again on the next run
    EXPECT_TRUE(fence().broken());
}

TEST_F(BreakableTest, AFallingBoxBreaksOnlyTheFenceThatTakesAnyHit) {
    start([](MapLayout& l) {
        // Both fences stand 30 m to the side of the car's line, so that only the boxes can reach
        // them.
        addFence(l, true, -30);
        addFence(l, false, 30);
    });
    for (float x : {-30.0f, 30.0f}) {
        // A 1 m box dropped from y 4 has its underside 2.1 m above the fence's top, a fall of
        // about 0.7 s, well within the 2 s stepped.
        engine::SceneObject& box = harness->scene().createObject("FallingBox");
        box.transform().setPosition(Vec3(x, 4, 30));
        box.addComponent<engine::BoxCollider>(Vec3(1));
        box.addComponent<engine::Rigidbody>().setMass(30);
    }
    harness->stepSeconds(2, FRAME);
    EXPECT_FALSE(fence(-30).broken()) << "only the car breaks it";
    EXPECT_TRUE(fence(30).broken());
}

class WaterTest : public HazardSceneTest {
protected:
    void startWithWater(float surface) {
        start([surface](MapLayout& l) {
            MapWater w;
            // The zone runs from z 15 to 45 and its top is at y 3. The surface is a separate
            // height: with 6 and the clearance of 10 the camera has to rise above y 16.
            w.zone = hazardBox("Pond", Vec3(0, 1, 30), Vec3(14, 4, 30));
            w.surface = surface;
            w.clearance = 10;
            l.water.push_back(w);
        });
        // A screen-space camera of the interface carries no vehicle camera controller.
        harness->scene().createObject("UiCamera").addComponent<engine::Camera>();
    }
    Falltrigger& pond() { return *find("Pond")->getComponent<Falltrigger>(); }
    VehicleTouchCameraController& raceCamera() {
        return *find("RaceCamera")->getComponent<VehicleTouchCameraController>();
    }
};

TEST_F(WaterTest, TheCarIsWreckedTheCameraClimbsAndTheRespawnButtonRestarts) {
    startWithWater(6);
    const float before = raceCamera().smoothFollow.height;
    ASSERT_TRUE(driveTo(17));
    stop();
    ASSERT_EQ(pond().cameras.size(), 1u) << "only the race camera is lifted";
    EXPECT_TRUE(InGameUI::Instance()->carDestroyed);
    harness->stepSeconds(8, FRAME);
    const float lifted = raceCamera().smoothFollow.height;
    EXPECT_GT(lifted, before + 3);
    EXPECT_GT(find("RaceCamera")->transform().position().y, 6.0f + 10) << "the clearance above the surface";
    // A second look 2 s later tells a finished climb from one still under way.
    harness->stepSeconds(2, FRAME);
    EXPECT_FLOAT_EQ(raceCamera().smoothFollow.height, lifted) << "and there it stops climbing";
    EXPECT_EQ(
        InGameUI::Instance()->btnRespawn->sceneObject().find("Text")->getComponent<engine::Text>()->text,
        "Restart");
    engine::UiDriver ui(*harness);
    ASSERT_TRUE(ui.click(&InGameUI::Instance()->btnRespawn->sceneObject()));
    // Checked before the new countdown is stepped through, so the height must be back as soon as
    // the button is clicked.
    EXPECT_FLOAT_EQ(raceCamera().smoothFollow.height, before);
    ASSERT_TRUE(harness->stepUntil([] { return timer::isGameActive(); }, 600, FRAME));
    EXPECT_LT(glm::length(carPosition() - Vec3(0, 1, 0)), 1.0f) << "back at the start";
    EXPECT_FALSE(InGameUI::Instance()->carDestroyed);
}

TEST_F(WaterTest, TheFirstHeightRecordedIsTheOneARestartRestores) {
    startWithWater(6);
    VehicleTouchCameraController& cam = raceCamera();
    auto* reset = Falltrigger::ResetCamerasOnRestart::Instance();
    ASSERT_NE(reset, nullptr);
    const float first = cam.smoothFollow.height;
    // Two records for one camera. If the later one won, a camera already lifted when it is
    // recorded again would stay too high after a restart. The height is then set to first + 9, so
    // the three outcomes, first, first + 5 and first + 9, can be told apart.
    reset->addCamerasToResetList({{&cam, nullptr, first}});
    reset->addCamerasToResetList({{&cam, nullptr, first + 5}});
    cam.smoothFollow.height = first + 9;
    restartFromPauseMenu();
    EXPECT_FLOAT_EQ(cam.smoothFollow.height, first);
}

} // namespace

namespace {

// Each hazard finds its own parts by their names, also where two of a kind stand side by side.
TEST_F(HazardSceneTest, EachHazardHoldsThePartsBuiltBelowIt) {
    start([](MapLayout& l) {
        MapWater w;
        w.zone = hazardBox("Pond", Vec3(20, 1, 30), Vec3(6, 4, 6));
        w.surface = 2;
        l.water.push_back(w);
        MapMud m;
        m.name = "Mud";
        m.position = Vec3(-20, 0, 30);
        m.size = engine::Vec2(8, 8);
        m.resolution = 9;
        l.mud.push_back(m);
        for (const char* name : {"BeaconA", "BeaconB"}) {
            MapScenery s;
            s.kind = "blink";
            s.box = hazardBox(name, Vec3(name[6] == 'A' ? -30.0f : 30.0f, 0, 10), Vec3(1, 3, 1));
            l.scenery.push_back(s);
        }
        l.computerCar.present = true;
        l.computerCar.spawn.position = Vec3(-40, 1, 0);
        l.computerCar.path = {Vec3(-40, 0, 20), Vec3(-40, 0, 60)};
    });
    engine::SceneObject* pond = find("Pond");
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(pond->getComponent<Falltrigger>()->waterHeight.get(), pond->find(Falltrigger::WATER_SURFACE));
    // The comparison above would also hold with null on both sides, so this line is what proves
    // the part was found. The mud, the centre of mass and the wheels are checked in the same pair.
    EXPECT_NE(pond->getComponent<Falltrigger>()->waterHeight.get(), nullptr);
    engine::SceneObject* mud = find("Mud");
    ASSERT_NE(mud, nullptr);
    EXPECT_EQ(mud->getComponent<DestructTerrain>()->mud.get(), mud->getComponent<engine::TerrainCollider>());
    EXPECT_NE(mud->getComponent<DestructTerrain>()->mud.get(), nullptr);
    for (const char* name : {"BeaconA", "BeaconB"}) {
        engine::SceneObject* beacon = find(name);
        ASSERT_NE(beacon, nullptr) << name;
        // Both beacons have a lamp of the same name. The search starts below each beacon, so a
        // light bound to its neighbour's lamp fails.
        engine::SceneObject* lamp = beacon->find(BlinkLight::LAMP);
        ASSERT_NE(lamp, nullptr) << name;
        EXPECT_EQ(beacon->getComponent<BlinkLight>()->blinkObject.get(), lamp) << name << " blinks its own lamp";
    }
    engine::SceneObject* computerCar = find(HazardNames::COMPUTER_CAR);
    ASSERT_NE(computerCar, nullptr);
    auto* ai = computerCar->getComponent<CarAIC>();
    EXPECT_EQ(ai->centerOfMass.get(), computerCar->find(CarAIC::CENTER_OF_MASS));
    EXPECT_NE(ai->centerOfMass.get(), nullptr);
    for (auto [wheel, name] : {std::pair{ai->FrontLeftWheel.get(), CarAIC::FRONT_LEFT_WHEEL},
                               std::pair{ai->FrontRightWheel.get(), CarAIC::FRONT_RIGHT_WHEEL}}) {
        ASSERT_NE(computerCar->find(name), nullptr) << name;
        EXPECT_EQ(wheel, computerCar->find(name)->getComponent<engine::WheelCollider>()) << name;
        EXPECT_NE(wheel, nullptr) << name;
    }
    // The waypoints are looked up in the whole scene, not below the car as its wheels are.
    EXPECT_EQ(ai->waypointContainer.get(), find(HazardNames::WAYPOINTS));
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

} // namespace
