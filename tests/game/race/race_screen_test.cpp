// The race screen's displays, the finish switch, the camera button and the idle hint; the pause
// menu with the back key and the free camera; restarts and the respawn with the camera.
#include "engine/audio/audio_listener.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/events/loading_scene.h"
#include "game/race/restore_object_position.h"
#include "tests/game/race/race_fixture.h"
#include "tests/support/input_driver.h"

#include <cmath>

using EventType = selectEvent::EventType;
using Mode = VehicleTouchCameraController::ModeExtended;
using engine::LogLevel;
using engine::Vec3;

// Race screen tests start a race with the full display, then write car, clock or camera state or
// click a button, step frames by hand, and read back the panels, texts, time scale and log. Text
// checks rely on the fixed culture set in the constructor.
class RaceScreenTest : public RaceTest {
protected:
    RaceScreenTest() { useCulture("en-US"); }
    // The audio pause flag is static, so a test that ends paused would leave it set for the next
    // test.
    ~RaceScreenTest() override { engine::AudioListener::setPause(false); }

    // Takes the config by value, so turning on the full display changes only this copy and not the
    // caller's.
    void startFull(EventType type, RaceConfig config = {}) {
        config.fullHud = true;
        startRace(type, config);
    }
    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o->activeSelf(); }
    // All four signs have to agree. A pause that stopped the time but left the sound on or the
    // wrong panel up satisfies neither this nor running().
    [[nodiscard]] bool paused() const {
        return engine::Time::timeScale() == 0 && engine::AudioListener::pause() && shown(ui->panelPause) &&
               !shown(ui->panelGame);
    }
    [[nodiscard]] bool running() const {
        return engine::Time::timeScale() == 1 && !engine::AudioListener::pause() && !shown(ui->panelPause) &&
               shown(ui->panelGame);
    }
    float distanceToCar(const engine::SceneObject& o) const {
        return glm::length(o.transform().position() - car->transform().position());
    }
};

TEST_F(RaceScreenTest, PointsTimeAndSpeedDisplays) {
    startFull(EventType::competition);
    // 3.5 m/s times 3.6 is 12.6, and the expected 13 shows that the display rounds instead of
    // cutting off.
    body->setVelocity(Vec3(0, 0, 3.5f)); // 12.6 km/h
    engineSound->engineRpm = 3100;       // the wheel-less test car leaves its sound values alone
    harness->step(1, FRAME);
    EXPECT_EQ(ui->txtSpeed->text, "13 km/h");
    EXPECT_EQ(ui->points->text, "1000 Points");
    // The clock's text depends on the frame length, so it is compared with the rules' own text;
    // the next check keeps two empty strings from passing as equal.
    EXPECT_EQ(ui->time->text, rules().getCurrentTime());
    EXPECT_NE(ui->time->text, "") << "a competition shows its clock";
    EXPECT_FLOAT_EQ(ui->imgRpm->fillAmount(), 0.5f);

    // With a maximum of 0 a plain division would give infinity or NaN, so the fill has to come out
    // as 0 instead.
    engineSound->maxEngineRpm = 0; // a car without a configured maximum
    harness->step(1, FRAME);
    EXPECT_EQ(ui->imgRpm->fillAmount(), 0) << "no NaN fill";
}

// Only a positive maximum and a real engine speed give a share, as in 3100 / 6200 = 0.5. A maximum
// of 0 or -1 and a NaN speed all have to give an empty gauge.
TEST_F(RaceScreenTest, EngineSpeedFillIsTheShareOfTheMaximum) {
    const struct {
        float rpm, max, fill;
    } cases[] = {{3100, 6200, 0.5f}, {0, 6200, 0}, {3000, 0, 0}, {3000, -1, 0}, {NAN, 6200, 0}};
    for (const auto& c : cases) {
        const float fill = InGameUI::rpmFill(c.rpm, c.max);
        EXPECT_FALSE(std::isnan(fill)) << c.rpm << " of " << c.max;
        EXPECT_FLOAT_EQ(fill, c.fill) << c.rpm << " of " << c.max;
    }
}

TEST_F(RaceScreenTest, DuringTheCountdownTheSpeedDisplayKeepsItsValue) {
    startFull(EventType::time, {.withCountdown = true});
    // A live display would read about 14 km/h for this 4 m/s drop, so the "0 km/h" below proves
    // that the value is held.
    body->setVelocity(Vec3(0, -4, 0)); // the held car may drop
    harness->step(10, FRAME);
    EXPECT_EQ(ui->txtSpeed->text, "0 km/h");
    harness->stepSeconds(3.1f, FRAME);
    // The speed check after this means nothing while the countdown still holds the display, so the
    // test stops here if it is active.
    ASSERT_FALSE(countdown::isCountDownActive());
    body->setVelocity(Vec3(0, 0, 10));
    harness->step(1, FRAME);
    EXPECT_EQ(ui->txtSpeed->text, "36 km/h");
}

TEST_F(RaceScreenTest, AtTheFinishTheCarBrakesAndTheFinishPanelFollowsAfterFourTenths) {
    startFull(EventType::time);
    // Full throttle before the finish makes the later zero a result of the finish and not just the
    // starting value.
    vehicle->throttleInput = 1;
    timer::finishGame();
    harness->step(1, FRAME);
    EXPECT_EQ(ui->txtFinished->text, "FINISHED");
    EXPECT_TRUE(ui->txtFinished->isActiveAndEnabled());
    EXPECT_EQ(vehicle->throttleInput, 0);
    EXPECT_EQ(vehicle->brakeInput, 1);
    // One frame and 0.3 s stay below the 0.4 s delay, so the game panel and normal time must
    // remain. The further 0.15 s goes past it, and only then may the panels change and the time
    // stop.
    harness->stepSeconds(0.3f, FRAME);
    EXPECT_TRUE(shown(ui->panelGame));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    harness->stepSeconds(0.15f, FRAME);
    EXPECT_FALSE(shown(ui->panelGame));
    EXPECT_TRUE(shown(ui->panelFinish));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Called directly, without a click. It has to undo what the finish did: swap the panels back
    // and clear the finish word.
    pause->restartChallenge();
    EXPECT_TRUE(shown(ui->panelGame));
    EXPECT_FALSE(shown(ui->panelFinish));
    EXPECT_EQ(ui->txtFinished->text, "") << "the next run starts without the word";
}

TEST_F(RaceScreenTest, IdleHintAfterSevenSecondsButNotInOpenWorldEvents) {
    for (const char* name : {"Test Run", "Island open World"}) {
        // Each name gets a fresh start, so neither idle time nor a hint from the first pass
        // reaches the second.
        restartApp();
        startFull(EventType::time);
        rules().eventData.eventName = name;
        const bool openWorld = rules().eventData.isOpenWorld();
        // 6.9 s and then 0.2 s more lie on either side of the 7 s limit, so a hint that comes too
        // early fails as well as one that never comes.
        harness->stepSeconds(6.9f, FRAME);
        EXPECT_EQ(message(), "<none>") << name;
        harness->stepSeconds(0.2f, FRAME);
        EXPECT_EQ(message(), openWorld ? "<none>" : InGameUI::IDLE_HINT) << name;
    }
    // The hint stays until replaced; a deduction replaces it and goes after 2 s.
    harness->stepSeconds(0.1f, FRAME);
    // The loop ends with the open world event still running. Giving it an ordinary name lets the
    // hint appear in the same race, without a new start.
    rules().eventData.eventName = "Test Run";
    harness->stepSeconds(7.1f, FRAME);
    // Far longer than the 2 s a deduction message stays, so a hint with that same lifetime would
    // be gone by now.
    harness->stepSeconds(20, FRAME);
    EXPECT_EQ(message(), InGameUI::IDLE_HINT);
    ui->showRedPointMessage("-40 Points Reverse Driving");
    harness->stepSeconds(1.9f, FRAME);
    EXPECT_EQ(message(), "-40 Points Reverse Driving");
    harness->stepSeconds(0.2f, FRAME);
    EXPECT_EQ(message(), "<none>");
}

TEST_F(RaceScreenTest, TheCameraButtonCyclesFollowDriverViewAndOrbit) {
    startFull(EventType::time, {.withCamera = true});
    // The first three steps form the closed cycle. MouseOrbit and Free lie outside it, and from
    // either one the button leads back to SmoothFollow.
    const struct {
        Mode from, to;
    } steps[] = {{Mode::SmoothFollow, Mode::AttachTo},
                 {Mode::AttachTo, Mode::SwipeOrbit},
                 {Mode::SwipeOrbit, Mode::SmoothFollow},
                 {Mode::MouseOrbit, Mode::SmoothFollow},
                 {Mode::Free, Mode::SmoothFollow}};
    for (const auto& s : steps) {
        camera->modeExtended = s.from;
        harness->step(1, FRAME);
        clickInFrame(ui->btnChangeCamera);
        EXPECT_EQ(camera->modeExtended, s.to) << static_cast<int>(s.from);
    }
}

// The race is started without a camera. Every step that would need one has to log an error and let
// the rest of its work go on: the race begins, the button does no harm and the car is still put
// back.
TEST_F(RaceScreenTest, WithoutACameraTheCameraStepsAreReportedAndSkipped) {
    startFull(EventType::section, {.gates = 1, .withCountdown = true});
    harness->stepSeconds(3.1f, FRAME);
    EXPECT_FALSE(countdown::isCountDownActive()) << "the race begins anyway";
    EXPECT_TRUE(log().contains(LogLevel::Error, "[countdown] No race camera controller"));
    clickInFrame(ui->btnChangeCamera);
    EXPECT_TRUE(
        log().contains(LogLevel::Error, "[InGameUI] No race camera controller: camera change skipped"));
    passGate(1);
    // The handler is invoked directly and no frame is stepped before the check, so the car's
    // position can be compared exactly. Gates are passed by numbers from 1 but indexed from 0, so
    // gate 1 is gates[0].
    ui->btnRespawn->onClick.invoke();
    EXPECT_EQ(car->transform().position(), gates[0]->transform().position()) << "the respawn is done";
    EXPECT_TRUE(
        log().contains(LogLevel::Error, "[InGameUI] No race camera controller: camera reset skipped"));
}

TEST_F(RaceScreenTest, RespawnAtTheLastGateResetsTheCamera) {
    startFull(EventType::section, {.gates = 3, .withCamera = true});
    passGate(1);
    passGate(2);
    // Moves the car far from the gates and gives it speed and spin, so that the respawn has a
    // position, two velocities and a camera to put right.
    placeCar(Vec3(200, 0, 0));
    body->setVelocity(Vec3(0, 0, 8));
    body->setAngularVelocity(Vec3(0, 2, 0));
    harness->step(30, FRAME); // the camera follows the car far from the gates
    // Without this the last check would prove nothing: a camera that had stayed near the gates
    // would end close to the car anyway.
    ASSERT_GT(glm::length(camera->transform().position() - gates[1]->transform().position()), 100);
    ui->btnRespawn->onClick.invoke();
    EXPECT_EQ(car->transform().position(), gates[1]->transform().position());
    EXPECT_EQ(body->velocity(), Vec3(0));
    EXPECT_EQ(body->angularVelocity(), Vec3(0));
    // No frame runs between the click and this check, so a camera that only drifted back by
    // following the car would still be far away.
    EXPECT_LT(distanceToCar(camera->sceneObject()), 10) << "placed behind the car at once";
}

TEST_F(RaceScreenTest, TheBackKeyTogglesPauseButNotAfterTheFinish) {
    startFull(EventType::time);
    engine::InputDriver input(*harness);
    harness->step(1, FRAME);
    ASSERT_TRUE(running());
    input.tap(engine::Key::Escape);
    harness->step(1, FRAME);
    EXPECT_TRUE(paused());
    // The value is copied before a full second of frames is stepped, so a clock that went on while
    // paused would differ.
    const float clockAtPause = clock().pasttime;
    harness->stepSeconds(1, FRAME);
    EXPECT_EQ(clock().pasttime, clockAtPause) << "the clock stands while paused";
    input.tap(engine::Key::Escape);
    harness->step(1, FRAME);
    EXPECT_TRUE(running());

    timer::finishGame();
    // Only a few frames pass after the finish, well under the 0.4 s after which the finish panel
    // stops time itself. A time scale of 0 below could therefore only come from the key.
    harness->step(1, FRAME);
    input.tap(engine::Key::Escape);
    harness->step(1, FRAME);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the back key does nothing after the finish";
    EXPECT_FALSE(engine::AudioListener::pause());
}

TEST_F(RaceScreenTest, PauseMenuButtonsSettingsAndFreeCamera) {
    startFull(EventType::time, {.withCamera = true});
    EXPECT_EQ(pause->txtEventType->text, "Time Challenge");
    EXPECT_EQ(pause->txtEventName->text, "Test Run");
    clickInFrame(pause->btnPause);
    EXPECT_TRUE(paused());
    clickInFrame(pause->btnSettings);
    EXPECT_TRUE(shown(ui->panelSettings));
    EXPECT_FALSE(shown(ui->panelPause));
    // The settings panel is closed by hand here, which brings back the pause panel that the free
    // camera button is clicked on.
    ui->panelSettings->setActive(false);
    ui->panelPause->setActive(true);

    // Neither the free camera's own SwipeOrbit nor the SmoothFollow that the camera button falls
    // back to, so returning to AttachTo shows that the earlier mode was remembered.
    camera->modeExtended = Mode::AttachTo;
    clickInFrame(pause->btnPauseFreeCam);
    EXPECT_TRUE(shown(pause->panelPauseFreeCam));
    EXPECT_FALSE(shown(ui->panelPause));
    EXPECT_EQ(camera->modeExtended, Mode::SwipeOrbit);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the game stays paused";
    clickInFrame(pause->btnBackPauseFreeCam);
    EXPECT_FALSE(shown(pause->panelPauseFreeCam));
    EXPECT_TRUE(shown(ui->panelPause));
    EXPECT_EQ(camera->modeExtended, Mode::AttachTo) << "back to the mode before";
    clickInFrame(pause->btnResume);
    EXPECT_TRUE(running());
}

TEST_F(RaceScreenTest, QuitGoesToTheMainMenu) {
    // Quitting loads scenes by name, so they have to exist in the harness; one object in each is
    // enough.
    for (const char* name : {"LoadingScreen", "IosAds", "MainMenu"})
        harness->addScene(name, [](engine::Scene& s) { s.createObject("Menu"); });
    startFull(EventType::time);
    clickInFrame(pause->btnPause);
    clickInFrame(pause->btnQuit);
    // Through the loading screen, which is asked for the main menu.
    EXPECT_EQ(harness->scene().name(), "LoadingScreen");
    // The loading screen learns its target from this static number, so the check covers the second
    // half of the way to the menu without loading it.
    EXPECT_EQ(LoadingScene::buildNumberToLoad, BuildNumbers::BUILD_NUMBER_MAIN_MENU);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "the run is not kept as a ghost"));
}

// Spoils as much state as it can during a run (damage, drive force, a moving crate, a disabled
// camera), restarts from the pause menu, and checks that each item is back. Afterwards it follows
// the shorter countdown that a restart uses.
TEST_F(RaceScreenTest, RestartFromThePauseMenuResetsEveryRestartAwareObject) {
    RestoreObjectPositionOnGameRestart* crate = nullptr;
    RaceConfig config{.gates = 2, .withCountdown = true, .withCamera = true};
    // The lambda stores the crate's address in a local of this test, which outlives the scene
    // setup. Gravity is off so that the crate moves only when the test moves it.
    config.extra = [&crate](engine::Scene& s) {
        engine::SceneObject& o = s.createObject("Crate");
        o.transform().setPosition(Vec3(10, 0, 5));
        o.transform().setEulerAngles(Vec3(0, 30, 0));
        auto& b = o.addComponent<engine::Rigidbody>();
        b.setUseGravity(false);
        o.addComponent<engine::BoxCollider>(Vec3(1));
        crate = &o.addComponent<RestoreObjectPositionOnGameRestart>();
    };
    startFull(EventType::section, config);
    harness->stepSeconds(3.1f, FRAME);
    // Read before the damage, because setCarDestroyed() takes the force to 0 and the restart has
    // to bring back this car's own value, not a fixed one.
    const float maxForce = vehicle->maxDriveForce;
    passGate(1);
    hit(5000);
    ui->setCarDestroyed();
    harness->step(2, FRAME);
    ASSERT_EQ(vehicle->maxDriveForce, 0);
    auto& crateBody = *crate->sceneObject().getComponent<engine::Rigidbody>();
    crate->transform().setPosition(Vec3(30, 0, 30));
    crateBody.setVelocity(Vec3(5, 0, 0));
    crateBody.setAngularVelocity(Vec3(0, 3, 0));
    // Switched off by hand so that the last check can show that the start of the race turns it on
    // again.
    camera->setEnabled(false);

    clickInFrame(pause->btnPause);
    clickInFrame(pause->btnRestart);
    EXPECT_TRUE(running());
    EXPECT_TRUE(log().contains(LogLevel::Warning, "the run is not kept as a ghost"));
    EXPECT_TRUE(countdown::isCountDownActive());
    EXPECT_EQ(body->constraints(), countdown::FROZEN_CONSTRAINTS);
    EXPECT_EQ(lights(), "WR");
    EXPECT_EQ(clock().pasttime, 0);
    EXPECT_EQ(rules().getTotalDeductions(), 0);
    EXPECT_FALSE(ui->carDestroyed);
    EXPECT_FALSE(carChildShown("SmallExplosionEffect"));
    EXPECT_EQ(vehicle->maxDriveForce, maxForce) << "the car's own drive force is back";
    EXPECT_FALSE(respawnShown());
    EXPECT_NEAR(glm::length(crate->transform().position() - Vec3(10, 0, 5)), 0, 1e-4f);
    EXPECT_NEAR(crate->transform().eulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(crateBody.velocity(), Vec3(0)) << "a restored body does not roll off again";
    EXPECT_EQ(crateBody.angularVelocity(), Vec3(0));

    // 2.4 s and then 0.15 s lie on either side of the 2.5 s countdown after a restart. A crate
    // that had kept its 5 m/s would be about 12 m away by the next position check.
    harness->stepSeconds(2.4f, FRAME);
    EXPECT_TRUE(countdown::isCountDownActive()) << "2.5 s after a restart";
    EXPECT_NEAR(glm::length(crate->transform().position() - Vec3(10, 0, 5)), 0, 1e-4f);
    harness->stepSeconds(0.15f, FRAME);
    EXPECT_FALSE(countdown::isCountDownActive());
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::NONE);
    EXPECT_TRUE(camera->enabled()) << "the race camera runs again when the race begins";
}
