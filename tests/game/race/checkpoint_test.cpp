// The race clock, gates in order and the finish line with rounds, driven through real triggers.
#include "tests/game/race/race_fixture.h"

#include "engine/render/renderable.h"

using EventType = selectEvent::EventType;

// In the string of lights each gate has one letter, in gate order: W is the gate to pass next, R
// one still locked, G one already passed.
TEST_F(RaceTest, GatesLightAndUnlockInOrderThenTheFinishEndsTheRun) {
    startRace(EventType::time, {.gates = 3});
    EXPECT_EQ(timer::getNrOfCheckpoints(), 3);
    EXPECT_EQ(lights(), "WRR");
    int raised = 0;
    struct Counter {
        int* n;
        void on() { ++*n; }
    } counter{&raised};
    // The event keeps the counter's address, so the same pair is removed at the end, before the
    // counter goes out of scope.
    checkpointcollider::CheckpointPassed.add<&Counter::on>(&counter);

    passGate(1);
    EXPECT_EQ(lights(), "GWR");
    EXPECT_EQ(message(), "Checkpoint passed!");
    ASSERT_TRUE(checkpointcollider::getRespawnPoint());
    EXPECT_EQ(checkpointcollider::getRespawnPoint()->position, gates[0]->transform().position())
        << "the car's pose as it entered the gate";
    passGate(2);
    passGate(2); // a green gate again: nothing
    // The second contact with gate 2 must not move progress on to 4. The count of three events
    // further down shows that it raised none either.
    EXPECT_EQ(timer::getCurrentCheckpointToUnlock(), 3);
    passGate(3);
    EXPECT_EQ(lights(), "GGG");
    EXPECT_EQ(raised, 3);
    // Passing the last gate does not end the run; that takes the finish line.
    EXPECT_FALSE(timer::isGameFinished());
    passFinish();
    EXPECT_TRUE(timer::isGameFinished());
    EXPECT_FALSE(timer::isGameActive());
    checkpointcollider::CheckpointPassed.remove<&Counter::on>(&counter);
}

TEST_F(RaceTest, TheClockRunsOnlyWhileTheGameIsActive) {
    startRace(EventType::time, {.withCountdown = true});
    harness->stepSeconds(2.9f, FRAME);
    EXPECT_TRUE(countdown::isCountDownActive());
    EXPECT_EQ(clock().pasttime, 0.0f) << "not during the countdown";
    EXPECT_EQ(body->constraints(), 122) << "the car is held";
    EXPECT_FALSE(vehicle->enabled());
    // The hold switches the vehicle off but leaves its collider on.
    EXPECT_TRUE(carCollider->enabled());
    harness->stepSeconds(1.1f, FRAME);
    EXPECT_FALSE(countdown::isCountDownActive());
    EXPECT_EQ(body->constraints(), 0);
    EXPECT_TRUE(vehicle->enabled());
    EXPECT_FALSE(vehicleDamage->enabled()) << "the vehicle's own damage stays off for the race";
    const float running = clock().pasttime;
    // 2.9 + 1.1 = 4.0 s have gone by, of which the countdown took 3, so the clock shows about 1 s.
    // The tolerance covers the frames at the edges.
    EXPECT_NEAR(running, 1.0f, 0.05f);

    engine::Time::setTimeScale(0); // paused
    harness->stepSeconds(1, FRAME);
    EXPECT_EQ(clock().pasttime, running);
    // Time runs again before the game is finished, so the clock standing still afterwards is due
    // to the finish and not to the pause.
    engine::Time::setTimeScale(1);

    timer::finishGame();
    harness->stepSeconds(1, FRAME);
    EXPECT_NEAR(clock().pasttime, running, 1e-6f) << "not after the finish";

    MenuPause::Instance()->restartChallenge();
    // No frame has run since the restart, so the clock must be reset within the call itself.
    EXPECT_EQ(clock().pasttime, 0.0f);
    EXPECT_FALSE(timer::isGameFinished());
    EXPECT_TRUE(countdown::isCountDownActive());
    // 2.4 s is just short of the 2.5 s countdown after a restart, and the next 0.2 s carry it past
    // the end. The first countdown of a scene takes 3 s.
    harness->stepSeconds(2.4f, FRAME);
    EXPECT_TRUE(countdown::isCountDownActive()) << "2.5 s after a restart";
    harness->stepSeconds(0.2f, FRAME);
    EXPECT_FALSE(countdown::isCountDownActive());
}

TEST_F(RaceTest, ASkippedGateBeforeAnyPassedOneRestartsTheRun) {
    startRace(EventType::section, {.gates = 3});
    harness->stepSeconds(1, FRAME);
    // The hit costs points first, so the zero deductions at the end show that the restart cleared
    // them.
    hit(15000);
    // gates[1] is gate 2, as the list counts from 0. Gate 1 is still to be passed, so there is no
    // respawn point to go back to and the run starts over.
    placeCar(gates[1]->transform().position());
    harness->step(1, FRAME);
    EXPECT_EQ(lights(), "WRR") << "gate 2 stays red";
    EXPECT_NEAR(clock().pasttime, FRAME, 1e-6f) << "restarted in this frame: the clock starts again";
    EXPECT_EQ(rules().getTotalDeductions(), 0);
}

TEST_F(RaceTest, ASkippedGateAfterAPassedOneMovesTheCarBack) {
    startRace(EventType::section, {.gates = 3});
    passGate(1);
    const int points = rules().currentPoints;
    // Gate 3 is touched while gate 2 is the next one. Gate 1 has left a respawn point, so the car
    // goes back there and the run carries on.
    placeCar(gates[2]->transform().position());
    // The car is given some speed so that the zero velocity below shows that the move back also
    // stops it.
    body->setVelocity(engine::Vec3(-3, 0, 0));
    harness->step(1, FRAME);
    EXPECT_EQ(message(), "Previous checkpoint was missing");
    EXPECT_EQ(car->transform().position(), gates[0]->transform().position());
    EXPECT_EQ(body->velocity(), engine::Vec3(0));
    EXPECT_EQ(lights(), "GWR");
    EXPECT_EQ(rules().currentPoints, points) << "progress and points unchanged";
}

TEST_F(RaceTest, TheFinishWithAnOpenGateMovesTheCarBackAndDoesNotCount) {
    startRace(EventType::time, {.gates = 2});
    passGate(1);
    placeCar(finishLine->transform().position());
    harness->step(1, FRAME);
    EXPECT_EQ(message(), "Previous checkpoint was missing");
    EXPECT_EQ(car->transform().position(), gates[0]->transform().position());
    // A refused finish must not use up a round, or a single-round race would end with gate 2 still
    // open.
    EXPECT_EQ(clock().getRoundCount(), 0);
    EXPECT_FALSE(timer::isGameFinished());
    // The car is parked for a few frames so that the refused contact is over before the finish is
    // crossed again.
    placeCar(PARKING);
    harness->step(3, FRAME);
    passGate(2);
    passFinish();
    EXPECT_TRUE(timer::isGameFinished());
}

TEST_F(RaceTest, WithoutGatesTheFirstFinishContactEndsTheRun) {
    startRace(EventType::time);
    // With no gates none can be missing, so the finish has nothing to refuse.
    EXPECT_EQ(timer::getNrOfCheckpoints(), 0);
    passFinish();
    EXPECT_TRUE(timer::isGameFinished());
}

TEST_F(RaceTest, TwoRoundsRelightTheGatesAndCountEachCrossingOnce) {
    // The car has three tagged colliders; each crossing must count one round.
    startRace(EventType::time, {.gates = 2, .rounds = 2, .extraCarColliders = 2});
    passGate(1);
    passGate(2);
    passFinish();
    EXPECT_EQ(clock().getRoundCount(), 1);
    EXPECT_EQ(message(), "Round 1 of 2");
    // After a round the gates start over: gate 1 is next and gate 2 is locked again, so both must
    // be passed once more before the next crossing counts.
    EXPECT_EQ(lights(), "WR");
    EXPECT_FALSE(timer::isGameFinished());
    ASSERT_TRUE(checkpointcollider::getRespawnPoint()) << "kept across rounds";
    passGate(1);
    passGate(2);
    passFinish();
    EXPECT_EQ(clock().getRoundCount(), 2);
    EXPECT_TRUE(timer::isGameFinished());
}

TEST_F(RaceTest, TheFinishLineCountsOneCrossingUntilEveryCarColliderHasLeft) {
    startRace(EventType::time, {.rounds = 3, .extraCarColliders = 1});
    auto* part = car->find("Part0")->getComponent<engine::Collider>();
    // The hooks are called directly, without the physics, so that the test decides the exact order
    // in which the colliders enter and leave.
    auto enter = [&](engine::Collider& c) { engine::HookCaller::triggerEnter(*finishLine, c); };
    auto exit = [&](engine::Collider& c) { engine::HookCaller::triggerExit(*finishLine, c); };
    enter(*carCollider);
    enter(*part); // the same crossing, reported per collider
    EXPECT_EQ(clock().getRoundCount(), 1);
    exit(*carCollider);
    // A new crossing begins only when no car collider is left on the line. Here the part is still
    // on it, so the car's own collider coming back adds nothing.
    enter(*carCollider); // the part never left
    EXPECT_EQ(clock().getRoundCount(), 1);
    exit(*carCollider);
    exit(*part);
    // Both have left, so this contact starts the second crossing, whichever collider makes it.
    enter(*part);
    EXPECT_EQ(clock().getRoundCount(), 2);
    exit(*part);
    enter(*carCollider);
    EXPECT_TRUE(timer::isGameFinished());
    // The line is empty again, so the next contact would make a fourth crossing if the race were
    // not over.
    exit(*carCollider);
    enter(*carCollider);
    EXPECT_EQ(clock().getRoundCount(), 3) << "contacts after the finish are ignored";
}

TEST_F(RaceTest, AGateWithoutNumberOrTriggerIsCountedAndReportedWhileTheRaceGoesOn) {
    // This test does not use startRace, because it needs faulty gates, so it adds the physics and
    // builds the scene itself.
    harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
    harness->loadScene("Race", [](engine::Scene& s) {
        s.createObject("PauseMenu").addComponent<MenuPause>();
        s.createObject("Race").addComponent<timer>();
        // Has a trigger but keeps the default number, which causes the single numbering error. The
        // next two objects have valid numbers but no trigger, one with a solid collider and one
        // with none, which makes the two trigger errors.
        engine::SceneObject& unnumbered = s.createObject("Unnumbered");
        unnumbered.addComponent<engine::BoxCollider>().setTrigger(true);
        unnumbered.addComponent<checkpointcollider>();
        engine::SceneObject& solid = s.createObject("Solid");
        solid.addComponent<engine::BoxCollider>();
        solid.addComponent<checkpointcollider>().checkpointnumber = 1;
        s.createObject("NoCollider").addComponent<checkpointcollider>().checkpointnumber = 2;
    });
    harness->step(3, FRAME);
    // Faulty gates are counted like the others.
    EXPECT_EQ(timer::getNrOfCheckpoints(), 3);
    EXPECT_EQ(log().count(engine::LogLevel::Error,
                          "Each checkpoint must have a map-unique checkpoint number of 1 or greater."),
              1);
    EXPECT_EQ(
        log().count(engine::LogLevel::Error,
                    "All gameobjects with the checkpoint script attached must have a trigger collider!"),
        2);
    EXPECT_GT(clock().pasttime, 0.0f) << "the frame loop goes on";
}

TEST_F(RaceTest, ARestartResetsGateProgressAndTheRespawnPoint) {
    startRace(EventType::section, {.gates = 3});
    passGate(1);
    passGate(2);
    ASSERT_EQ(lights(), "GGW");
    MenuPause::Instance()->restartChallenge();
    EXPECT_EQ(lights(), "WRR") << "the clock resets progress before the gates light up";
    EXPECT_EQ(timer::getCurrentCheckpointToUnlock(), 1);
    // Relighting the gates must not count them again, which would give 6.
    EXPECT_EQ(timer::getNrOfCheckpoints(), 3) << "counted once per scene load";
    // With the point gone, a respawn in the new run cannot lead to a gate passed in the old one.
    EXPECT_FALSE(checkpointcollider::getRespawnPoint());
    passGate(1);
    EXPECT_EQ(lights(), "GWR") << "gate 1 opens again";
}

TEST_F(RaceTest, TheCountdownShowsThreeTwoOneThenStart) {
    startRace(EventType::time, {.withCountdown = true});
    // "START" appears as the countdown ends at 3 s, when the car is already free, and stays about
    // one second longer.
    const struct {
        float at; // s since the scene started
        const char* text;
        bool active;
    } moments[] = {{0.5f, "3", true},      {1.5f, "2", true},      {2.5f, "1", true},
                   {3.5f, "START", false}, {4.0f, "START", false}, {4.2f, "", false}};
    // The start has already used one frame, so the first step is shorter by that much. Later steps
    // are the differences between moments, such as 1.5 − 0.5 = 1 s.
    float now = FRAME;
    for (const auto& m : moments) {
        harness->stepSeconds(m.at - now, FRAME);
        now = m.at;
        EXPECT_EQ(countdownText->text, m.text) << m.at;
        EXPECT_EQ(countdown::isCountDownActive(), m.active) << m.at;
    }
    EXPECT_FALSE(countdown::Instance()->textBoxEnabled);
}

namespace {
/// Something the renderer would draw.
class Look final : public engine::Renderable {
public:
    // Empty bounds are enough, as the test asks whether the object is active and enabled, not
    // where it is.
    [[nodiscard]] engine::Bounds worldBounds() const override { return {}; }
};
} // namespace

// The countdown holds the car by switching its behaviours off; its looks stay drawn through the
// first countdown and every one after a restart.
TEST_F(RaceTest, TheCarStaysDrawnThroughEveryCountdown) {
    Look* look = nullptr;
    startRace(EventType::time, {.withCountdown = true, .extra = [&](engine::Scene& s) {
                                    // The look sits two levels below the car, so the test also
                                    // notices a hold that switches off the car's child objects.
                                    engine::SceneObject& carBody = s.createObject("CarBody", car);
                                    look = &s.createObject("Paint", &carBody).addComponent<Look>();
                                }});
    ASSERT_TRUE(look);
    // Checks every quarter second, then steps half a second across the end. A length of 2.75
    // checks from 0 to 2.5 s and ends at 3.25, past the 3 s countdown; 2.25 ends at 2.75, past the
    // 2.5 s one. The length must therefore lie less than half a second before the countdown's end.
    const auto runCountdown = [&](float length, const char* which) {
        for (float t = 0; t < length; t += 0.25f) {
            EXPECT_TRUE(countdown::isCountDownActive()) << which << " at " << t;
            EXPECT_FALSE(vehicle->enabled()) << which << ": the car is not held";
            EXPECT_TRUE(look->isActiveAndEnabled()) << which << ": the car is not drawn at " << t;
            harness->stepSeconds(0.25f, FRAME);
        }
        harness->stepSeconds(0.5f, FRAME);
        EXPECT_FALSE(countdown::isCountDownActive()) << which;
        EXPECT_TRUE(vehicle->enabled()) << which;
        EXPECT_TRUE(look->isActiveAndEnabled()) << which;
    };
    runCountdown(2.75f, "first countdown");
    for (const char* which : {"first restart", "second restart"}) {
        // A second of driving in between, so that each restart has to take hold of a car that is
        // running.
        harness->stepSeconds(1, FRAME);
        MenuPause::Instance()->restartChallenge();
        runCountdown(2.25f, which);
    }
}

TEST_F(RaceTest, TheRespawnButtonGoesBackToTheLastGateOrRestarts) {
    startRace(EventType::section, {.gates = 3});
    auto press = [&] { ui->btnRespawn->onClick.invoke(); };

    harness->stepSeconds(1, FRAME);
    press(); // no gate passed yet
    EXPECT_LT(clock().pasttime, 0.01f) << "a full restart";

    for (int n = 1; n <= 3; ++n)
        passGate(n);
    // The hit costs 150 points and the second after it puts the clock past 1 s. Both must outlast
    // a respawn at a gate, while a restart would clear them.
    hit(15000);
    harness->stepSeconds(1, FRAME);
    placeCar(engine::Vec3(-30, 0, 0));
    body->setVelocity(engine::Vec3(-5, 0, 0));
    press();
    EXPECT_EQ(car->transform().position(), gates[2]->transform().position());
    EXPECT_EQ(body->velocity(), engine::Vec3(0));
    EXPECT_EQ(rules().getTotalDeductions(), 150) << "the run's figures stay";
    EXPECT_GT(clock().pasttime, 1.0f);
    // Going back by the button shows no message, unlike being moved back for a missing gate.
    EXPECT_EQ(message(), "<none>");

    // Gate 3's respawn point is still there, but a destroyed car takes precedence over it.
    ui->setCarDestroyed();
    press();
    EXPECT_LT(clock().pasttime, 0.01f) << "a wreck restarts the run";
    EXPECT_EQ(rules().getTotalDeductions(), 0);
}
