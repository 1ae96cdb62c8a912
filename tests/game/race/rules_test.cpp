// Collision deductions, car damage, the standing check and the fallback rules, in a race scene.
#include "game/race/section_challenge.h"
#include "game/race/time_challenge.h"
#include "tests/game/race/race_fixture.h"

#include <cmath>
#include <limits>

using EventType = selectEvent::EventType;
using EventFunctions = EventHandler::EventFunctions;

namespace {
// Goes through the pause menu's own restart, so the tests exercise the same steps as a restart
// asked for there. It needs a running scene that holds a MenuPause. A reference taken from rules()
// before the call does not stand for the rules in force after it.
void restart() {
    MenuPause::Instance()->restartChallenge();
}
} // namespace

// Each case restarts the race, so total, points and suspension begin from nothing and the figures
// do not add up across cases. The deduction is the impulse divided by 100 with the fraction
// dropped: 7550 gives 75, which leaves 925 of the 1000 starting points.
TEST_F(RaceTest, ImpulsesTurnIntoDeductionsCappedAt150) {
    startRace(EventType::section);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float impulse;
        int deduction;
        bool suspends;
        const char* message;
    } cases[] = {
        {99, 0, false, "<none>"}, // one point per 100 N·s: too weak to count or suspend
        {100, 1, true, "-1 Points Collision"},
        {7550, 75, true, "-75 Points Collision"},
        {15000, 150, true, "-150 Points Collision"},
        {3e12f, 150, true, "-150 Points Collision"}, // beyond int range: still the cap
        {inf, 0, false, "<none>"},
        {std::nanf(""), 0, false, "<none>"},
    };
    for (const auto& c : cases) {
        restart();
        harness->step(1, FRAME);
        ui->showPointMessage("hint");
        harness->step(70, FRAME); // the green message times out
        hit(c.impulse);
        EXPECT_EQ(rules().getTotalDeductions(), c.deduction) << c.impulse;
        EXPECT_EQ(rules().currentPoints, 1000 - c.deduction) << c.impulse;
        EXPECT_EQ(rules().collisionDecrease.getTotalDeduction(), c.deduction) << c.impulse;
        // The suspension goes with a counted deduction: an impulse of 99 must leave the timer off,
        // or a light touch would shield the car from a real crash right after it.
        EXPECT_EQ(rules().collisionTimerEnabled, c.suspends) << c.impulse;
        EXPECT_EQ(message(), c.message) << c.impulse;
    }
}

// The ignored hit at 0.3 s must not restart the suspension. If it did, the third hit would come
// only 0.3 s into a new half second and the total would stay at 150.
TEST_F(RaceTest, ACountedCollisionSuspendsFurtherOnesForHalfASecond) {
    startRace(EventType::section);
    hit(15000);
    harness->stepSeconds(0.3f, FRAME);
    hit(15000);
    EXPECT_EQ(rules().getTotalDeductions(), 150) << "0.3 s later: still suspended";
    harness->stepSeconds(0.3f, FRAME);
    hit(15000);
    EXPECT_EQ(rules().getTotalDeductions(), 300) << "0.6 s after the first: counts again";
}

TEST_F(RaceTest, ACollisionDuringTheCountdownDeductsNothingButSuspends) {
    startRace(EventType::section, {.withCountdown = true});
    ASSERT_TRUE(countdown::isCountDownActive());
    // The strongest counted impulse is used, so an untouched total and a full damage bar can only
    // come from the countdown, not from a weak hit.
    hit(15000);
    EXPECT_EQ(rules().getTotalDeductions(), 0);
    EXPECT_TRUE(rules().collisionTimerEnabled);
    EXPECT_FLOAT_EQ(ui->imgDamageBar->fillAmount(), 1.0f);
    harness->stepSeconds(0.55f, FRAME);
    EXPECT_FALSE(rules().collisionTimerEnabled) << "the suspension timer runs during the countdown";
}

// Every hit costs the cap of 150, and the 0.6 s after it outlasts the suspension so that the next
// one counts. Damage therefore climbs 750, 900, 1050, which passes the limits of 800 and 1000 one
// at a time. Both event types run through the same steps because damage does not depend on the
// scoring.
TEST_F(RaceTest, DamageTurnsTheBarRedAt800AndDestroysTheCarAt1000) {
    for (EventType type : {EventType::section, EventType::time}) {
        SCOPED_TRACE(static_cast<int>(type));
        restartApp();
        startRace(type);
        const engine::Color damageColor = rules().damageColor;
        for (int i = 0; i < 5; ++i) {
            hit(15000);
            harness->stepSeconds(0.6f, FRAME);
        }
        EXPECT_EQ(rules().collisionDecrease.deductions, 750);
        // The bar shows what is left of 1000 damage points: 1 - 750 / 1000 = 0.25. Below 800 it
        // keeps its white colour.
        EXPECT_FLOAT_EQ(ui->imgDamageBar->fillAmount(), 0.25f);
        EXPECT_EQ(ui->imgDamageBar->color, engine::Color::white());
        EXPECT_FALSE(carChildShown("SmokeEffect"));

        hit(15000);
        EXPECT_EQ(rules().collisionDecrease.deductions, 900);
        for (const engine::Image* icon :
             {ui->imgDamageBar.get(), ui->imgWarningOil.get(), ui->imgWarningEngine.get()})
            EXPECT_EQ(icon->color, damageColor);
        EXPECT_TRUE(carChildShown("SmokeEffect"));
        EXPECT_FALSE(rules().isMaxDamageReached());
        EXPECT_FALSE(ui->carDestroyed);

        harness->stepSeconds(0.6f, FRAME);
        hit(15000);
        EXPECT_TRUE(rules().isMaxDamageReached());
        EXPECT_TRUE(ui->carDestroyed);
        EXPECT_TRUE(carChildShown("SmallExplosionEffect"));
        // The destroyed flag and the explosion are there straight after the hit, while the button,
        // its text, the message and the cut drive force are read only after one more frame.
        harness->step(1, FRAME);
        EXPECT_TRUE(respawnShown());
        EXPECT_EQ(respawnText->text, "Restart");
        EXPECT_EQ(message(), "CAR DESTROYED");
        EXPECT_EQ(vehicle->maxDriveForce, 0.0f) << "a wreck cannot drive";

        restart();
        // The wreck's force was set to zero, so the restart has to bring back the former value. A
        // default-built controller supplies it for comparison.
        EXPECT_EQ(vehicle->maxDriveForce, engine::VehicleController().maxDriveForce) << "its own force again";
        EXPECT_FALSE(ui->carDestroyed);
        EXPECT_FALSE(carChildShown("SmokeEffect"));
        EXPECT_FALSE(carChildShown("SmallExplosionEffect"));
        EXPECT_FLOAT_EQ(ui->imgDamageBar->fillAmount(), 1.0f);
        EXPECT_EQ(ui->imgWarningOil->color, engine::Color::white());
    }
}

TEST_F(RaceTest, TimeChallengeCollisionsShowNoMessageAndLeaveThePointsAlone) {
    startRace(EventType::time);
    harness->stepSeconds(1.5f, FRAME);
    // Time points fall as the clock runs. No frame is stepped between this reading and the second
    // one, so a difference could come only from the hit.
    const int before = rules().getEarnedPoints();
    hit(15000);
    EXPECT_EQ(rules().collisionDecrease.deductions, 150);
    EXPECT_EQ(message(), "<none>");
    EXPECT_EQ(rules().getEarnedPoints(), before);
}

TEST_F(RaceTest, StandingStillCountsAsTooSlowEvery27Seconds) {
    startRace(EventType::section);
    restart(); // a fresh standing count at a frame boundary
    // A sixteenth of a second is exact in binary, so the frames add up without rounding: 43 make
    // 2.6875 s and 44 make 2.75 s. With an inexact frame time the limit could fall one frame to
    // either side.
    const float frame = 1.0f / 16;
    harness->step(43, frame); // 2.6875 s
    EXPECT_FALSE(respawnShown());
    EXPECT_EQ(rules().getTotalDeductions(), 0);
    harness->step(1, frame); // 2.75 s: the first frame above 2.7 s
    EXPECT_TRUE(respawnShown());
    EXPECT_EQ(respawnText->text, "Respawn on checkpoint");
    EXPECT_EQ(message(), "-20 Points Too Slow");
    EXPECT_EQ(rules().timeTooSlow, 0.0f) << "the count starts again";
    harness->step(43, frame);
    EXPECT_EQ(rules().getTotalDeductions(), 20);
    // The first of these eight frames takes the new count to 2.75 s and brings the second
    // deduction. The other seven add only 0.4375 s, far from a third.
    harness->step(8, frame); // 6 s in all
    EXPECT_EQ(rules().getTotalDeductions(), 40);
    // The too-slow counter belongs to SectionChallenge, so the cast is valid only because this
    // race was started as a section event.
    EXPECT_EQ(static_cast<SectionChallenge&>(rules()).tooSlowDecrease.getTotalDeduction(), 40);
}

TEST_F(RaceTest, ADrivingCarIsNeverTooSlowAndItsSpeedIsMeasured) {
    startRace(EventType::section);
    // 10 m/s is 36 km/h. The 6 s that follow would hold two too-slow deductions if the car counted
    // as standing.
    body->setVelocity(engine::Vec3(-10, 0, 0));
    harness->stepSeconds(6, FRAME);
    EXPECT_NEAR(rules().getCurrentSpeed(), 36.0f, 0.01f);
    EXPECT_EQ(rules().getTotalDeductions(), 0);
    EXPECT_FALSE(respawnShown());
}

TEST_F(RaceTest, ARealCrashIntoAWallDeductsAndDamages) {
    startRace(EventType::section);
    ASSERT_NE(wall->getComponent<DamageCollider>(), nullptr);
    EXPECT_EQ(car->getComponent<DamageCollider>() != nullptr, true) << "every solid object gets one";
    placeCar(engine::Vec3(40, 0, 0));
    // The impulse comes out of the physics step here instead of being handed in, so the test can
    // only bound the result: more than nothing and at most the cap of one hit.
    body->setVelocity(engine::Vec3(15, 0, 0));
    harness->stepSeconds(1, FRAME);
    EXPECT_GT(rules().collisionDecrease.deductions, 0);
    EXPECT_LE(rules().collisionDecrease.deductions, 150);
    EXPECT_LT(ui->imgDamageBar->fillAmount(), 1.0f);
}

TEST_F(RaceTest, MissingDamageBarIsReportedAndSkipped) {
    startRace(EventType::section, {.withDamageBar = false});
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Broken UI state"));
    for (int i = 0; i < 7; ++i) {
        hit(15000);
        harness->stepSeconds(0.6f, FRAME);
    }
    // Seven hits of 150 make 1050. Damage is still counted, the car still breaks and the warning
    // icons still change colour, so none of these may depend on the bar being there.
    EXPECT_EQ(rules().collisionDecrease.deductions, 1050);
    EXPECT_TRUE(ui->carDestroyed);
    EXPECT_EQ(ui->imgWarningOil->color, rules().damageColor);
}

TEST_F(RaceTest, ARestartStartsFreshRules) {
    startRace(EventType::section);
    hit(15000);
    // Kept only to compare addresses; nothing is read through it after the restart.
    EventFunctions* first = &rules();
    restart();
    EXPECT_NE(&rules(), first);
    EXPECT_EQ(rules().getTotalDeductions(), 0);
    EXPECT_EQ(rules().currentPoints, EventFunctions::POINTS_AT_BEGINNING);
    EXPECT_FALSE(rules().collisionTimerEnabled);
}

TEST_F(RaceTest, WithoutAChosenEventTheDefaultCompetitionRuns) {
    // The scene is built without an event being chosen first, so the rules have to fill in a
    // complete default event themselves. Its track number of -1 matches no layout.
    build({});
    EXPECT_EQ(rules().ToString(), "Competition");
    EXPECT_EQ(rules().eventData.eventName, "empty_default_event");
    EXPECT_EQ(rules().eventData.trackNumber, -1);
    EXPECT_EQ(rules().eventData.basePoints, 10000);
    EXPECT_EQ(rules().eventData.firstPlaceTime, 55.0f);
    EXPECT_EQ(rules().eventData.map, BuildNumbers::Map::Desert);
}

TEST_F(RaceTest, OneReverseManoeuvreCostsFortyOnce) {
    startRace(EventType::section);
    auto& section = static_cast<SectionChallenge&>(rules());
    // Backwards along -x, away from every gate and the wall.
    auto drive = [&](float kmh, float throttle, float seconds) {
        // Turns km/h into m/s: 6 km/h becomes about -1.67 m/s along x. Speed and throttle are set
        // separately because the check looks at both.
        body->setVelocity(engine::Vec3(-kmh / 3.6f, 0, 0));
        vehicle->throttleInput = throttle;
        harness->stepSeconds(seconds, FRAME);
    };
    // The steps form one continuous drive without a restart, so their order matters: each starts
    // from the armed or spent state the previous one left. Only the third and the last add 40.
    const struct {
        float kmh, throttle;
        int total;
        const char* why;
    } steps[] = {
        {4, -1, 0, "below 5 km/h reversing costs nothing"},
        {6, -0.05f, 0, "a throttle of -0.05 is not reversing"},
        {6, -1, 40, "reversing at 6 km/h costs 40"},
        {20, -1, 40, "however long it lasts"},
        {6, 0, 40, "letting go of the throttle does not re-arm the check"},
        {6, -1, 40, "so reversing again is still the same manoeuvre"},
        {6, 0.5f, 40, "forward throttle re-arms it"},
        {6, -1, 80, "the next manoeuvre costs again"},
    };
    for (const auto& s : steps) {
        drive(s.kmh, s.throttle, 1);
        EXPECT_EQ(section.reverseDriveDecrease.getTotalDeduction(), s.total) << s.why;
    }
    // The overall total equals the reverse total, so eight seconds of slow driving brought no
    // collision or too-slow deduction that would blur the result.
    EXPECT_EQ(rules().getTotalDeductions(), 80);
}

TEST_F(RaceTest, TheRespawnButtonHidesOnceTheCarDrivesAgain) {
    startRace(EventType::section);
    // Just past the 2.7 s standing limit, which is what brings up the button.
    harness->stepSeconds(2.8f, FRAME);
    ASSERT_TRUE(respawnShown());
    ui->timeRespawnButtonRemainActive(1);
    body->setVelocity(engine::Vec3(-10, 0, 0));
    // The button stays for the one second asked even though the car already moves: still there at
    // 0.9 s, gone at 1.1 s.
    harness->stepSeconds(0.9f, FRAME);
    EXPECT_TRUE(respawnShown()) << "held for the time asked";
    harness->stepSeconds(0.2f, FRAME);
    EXPECT_FALSE(respawnShown());
}
