/*
 * Runs the computer driver in small race scenes and checks what it aims for, what it asks of the
 * car and whether the car obeys. A test chooses an event, starts the race and then adds the
 * driver, which takes over as the source of the car's input stage on the next step; the stage
 * passes its inputs to the vehicle controller. The race's progress is read from the timer and the
 * gates' static event, which the tests share with the game code. A test that starts a second race
 * restarts the app first and has to add the physics world and the app-wide object again.
 */
#include "game/driving/computer_driver.h"

#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/finishline_collider.h"
#include "game/race/timer.h"
#include "tests/support/game/race_scene_fixture.h"
#include "tests/support/input_driver.h"

#include <cmath>
#include <vector>

namespace {

class ComputerDriverTest : public RaceSceneTest {
protected:
    // The driver sits on an object of its own and is handed neither car nor gates, so it has to
    // find them in the scene. The tests therefore call this after startRace.
    ComputerDriver& addDriver() {
        return harness->scene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    }
};

TEST_F(ComputerDriverTest, DrivesThroughTheGatesInOrderToTheFinish) {
    for (int layout : {0, 1}) { // straight ahead, and a quarter turn off the spawn's heading
        // Each layout begins with a new app, so checkpoints and rounds from the first drive do not
        // count towards the second.
        restartApp();
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED);
        MapData map = smallMap(3);
        map.layouts[1].spawn.rotation = {0, 0, 0}; // must turn left to reach its first gate
        chooseEvent(layout);
        startRace(map);
        addDriver();
        std::vector<int> passed;
        // By the time the event arrives the timer has already moved on to the next checkpoint,
        // hence the minus one: after gate 1 it waits for 2, and 1 is recorded.
        struct Recorder {
            std::vector<int>* out;
            void onPassed() { out->push_back(timer::getCurrentCheckpointToUnlock() - 1); }
        } recorder{&passed};
        // The event is static and outlives this local recorder, so the handler must be removed
        // before the recorder goes out of scope.
        checkpointcollider::CheckpointPassed.add<&Recorder::onPassed>(&recorder);
        // An EXPECT and not an ASSERT, so that the removal below still runs when the car does not
        // finish. The bound of 60 * 60 = 3600 ends the wait in that case.
        EXPECT_TRUE(harness->stepUntil([] { return timer::isGameFinished(); }, 60 * 60)) << layout;
        checkpointcollider::CheckpointPassed.remove<&Recorder::onPassed>(&recorder);
        EXPECT_EQ(passed, (std::vector<int>{1, 2, 3})) << layout;
        EXPECT_EQ(timer::Instance()->getRoundCount(), 1) << layout;
    }
}

TEST_F(ComputerDriverTest, ItsInputsReachTheCarOnlyThroughTheInputStage) {
    for (bool withInputStage : {true, false}) {
        restartApp();
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        RaceScene::appWideObject(harness->scenes(), SHIPPED);
        chooseEvent(0);
        startRace(smallMap());
        ComputerDriver& driver = addDriver();
        engine::SceneObject& car = *carloader::getSpawnedCar();
        // Taken away before the first step, so the driver never finds a stage to attach to. Its
        // wishes can then be compared with a car that does not receive them.
        if (!withInputStage) harness->scenes().destroy(*car.getComponent<engine::VehicleInputStage>());
        harness->step(1);
        if (withInputStage) { // in place of the player's controls
            EXPECT_EQ(car.getComponent<engine::VehicleInputStage>()->source.get(), &driver);
        }
        const engine::Vec3 before = car.transform().position();
        harness->stepSeconds(6);
        // It always wants to go (forwards, or backing up when it finds itself stuck).
        EXPECT_GT(driver.forwardInput() + driver.reverseInput(), 0.5f) << withInputStage;
        const engine::Vec3 offset = car.transform().position() - before;
        // Only the distance over the ground counts; the car settling on its suspension changes its
        // height and must not look like driving.
        const float moved = std::hypot(offset.x, offset.z);
        if (withInputStage)
            EXPECT_GT(moved, 5.0f);
        else
            EXPECT_LT(moved, 0.3f); // nothing else moves the car
    }
}

// Keys held on the keyboard go through the input layer and the player's controls; the car the
// computer drives hears none of them, and hears them again once the driver is gone.
TEST_F(ComputerDriverTest, NoKeyReachesTheCarItDrivesAndTheKeysDriveAgainWhenItGoes) {
    harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
    engine::InputDriver keys(*harness);
    chooseEvent(0);
    startRace(smallMap());
    engine::VehicleController& car = *carloader::getSpawnedCarController();
    // Kept from before the driver is added, to check later that exactly this source is put back.
    const engine::DriveSourceRef playerControls = car.getComponent<engine::VehicleInputStage>()->source;
    ASSERT_TRUE(playerControls) << "the race gives the car the player's controls";
    ComputerDriver& driver = addDriver();
    // These keys ask for handbrake, left steering and reverse. They stay held until the end of the
    // test.
    for (engine::Key k : {engine::Key::Space, engine::Key::LeftArrow, engine::Key::DownArrow,
                          engine::Key::LeftControl})
        keys.press(k);
    // Checked after every frame, because a key that got through for a single frame would be missed
    // by a look at the end.
    for (int frame = 0; frame < 300; ++frame) {
        harness->step(1);
        ASSERT_FLOAT_EQ(car.handbrakeInput, 0) << frame;
        ASSERT_FLOAT_EQ(car.steerInput, driver.steerInput()) << frame;
        ASSERT_GE(car.throttleInput, 0) << frame << ": neither the down key nor Control reverses it";
    }
    // No key is pressed again after this. The handbrake of 1 and the negative steering, which is
    // left, come from the keys still held once the player's controls are back.
    harness->scenes().destroy(driver.sceneObject());
    harness->step(2);
    EXPECT_TRUE(car.getComponent<engine::VehicleInputStage>()->source == playerControls);
    EXPECT_FLOAT_EQ(car.handbrakeInput, 1);
    EXPECT_LT(car.steerInput, 0);
}

TEST_F(ComputerDriverTest, SteersTowardsTheNextGate) {
    MapData map = smallMap(1);
    map.layouts[0].gates[0].box.pose.position = {-30, 1, 15}; // ahead on the left
    chooseEvent(0);
    startRace(map);
    ComputerDriver& driver = addDriver();
    harness->step(1);
    ASSERT_TRUE(driver.currentTarget());
    EXPECT_EQ(*driver.currentTarget(), engine::Vec3(-30, 1, 15));
    // A gate far off to the side gives full lock, and -1 is full left.
    EXPECT_FLOAT_EQ(driver.steerInput(), -1);
    map = smallMap(1);
    map.layouts[0].gates[0].box.pose.position = {3, 1, 40}; // slightly right
    // The restart ends the first race and its driver with it, so `driver` must not be used from
    // here on.
    restartApp();
    harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
    RaceScene::appWideObject(harness->scenes(), SHIPPED);
    chooseEvent(0);
    startRace(map);
    ComputerDriver& again = addDriver();
    harness->step(1);
    // A small offset to the right gives a positive but partial lock; full lock would overshoot the
    // gate's direction.
    EXPECT_GT(again.steerInput(), 0.05f);
    EXPECT_LT(again.steerInput(), 0.5f);
}

// The driver keeps the gates by number; a gate that goes away must not stay its target.
TEST_F(ComputerDriverTest, TargetsFollowTheGatesTheSceneStillHas) {
    chooseEvent(0);
    startRace(smallMap(2));
    ComputerDriver& driver = addDriver();
    harness->step(1);
    ASSERT_TRUE(driver.currentTarget());
    EXPECT_EQ(*driver.currentTarget(), engine::Vec3(0, 1, 20)) << "gate 1";
    // Gate 1 is only switched off, not destroyed, which must be enough for the driver to drop it.
    // Gate 2 does not take its place, since the driver looks for the number that is due and
    // otherwise goes for the finish.
    for (checkpointcollider* gate : harness->scenes().findObjectsOfType<checkpointcollider>())
        if (gate->checkpointnumber == 1) gate->sceneObject().setActive(false);
    harness->step(1);
    ASSERT_TRUE(driver.currentTarget());
    EXPECT_EQ(*driver.currentTarget(), engine::Vec3(0, 1, 60)) << "no gate 1 any more: the finish";
    for (auto* finish : harness->scenes().findObjectsOfType<FinishlineCollider>())
        harness->scenes().destroy(finish->sceneObject());
    harness->step(1);
    EXPECT_FALSE(driver.currentTarget()) << "nothing left to drive to";
}

} // namespace
