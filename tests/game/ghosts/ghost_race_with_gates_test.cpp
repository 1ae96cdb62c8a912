// tests/game/ghosts/ghost_race_with_gates_test.cpp — a whole attempt through real gates and a finish
// line, stored as the ghost, then raced against in the next attempt.
#include "tests/support/game/ghost_race_fixture.h"

#include "engine/physics/rigidbody.h"
#include "game/race/checkpointcollider.h"
#include "game/race/finishline_collider.h"

using engine::Vec3;

namespace {
constexpr float DT = 1.0f / 60.0f;
// At this frame length the car moves 10 / 60, about 0.17 m, in a frame.
constexpr float SPEED = 10; // m/s along +z
} // namespace

class GhostRaceWithGatesTest : public GhostRaceTest {
protected:
    GhostRaceWithGatesTest() {
        // Physics and the extra objects are set in the constructor, so they are in place before a
        // test calls start().
        physics = true;
        extras = [this](engine::Scene& s) {
            car->setTag(carloader::VEHICLE_BODY_TAG);
            body = &car->addComponent<engine::Rigidbody>();
            body->setMass(1000);
            // Without gravity the car holds its height, and the velocity the pilot sets is what
            // moves it.
            body->setUseGravity(false);
            car->addComponent<engine::BoxCollider>(Vec3(2, 1, 4));
            for (int n = 1; n <= 2; ++n) {
                engine::SceneObject& gate = s.createObject("Gate" + std::to_string(n));
                // The gates are centred at z = 25 and 45. With a gate 2 m deep and a car 4 m long
                // they touch once the car's centre is 1 + 2 = 3 m short, at z = 22 and 42, hence
                // 2.2 s and 4.2 s at 10 m/s.
                gate.transform().setPosition(Vec3(0, 0, 5 + 20.0f * n));
                gate.addComponent<engine::BoxCollider>(Vec3(10, 4, 2)).setTrigger(true);
                auto& c = gate.addComponent<checkpointcollider>();
                c.checkpointnumber = n;
                c.LightWhite = &s.createObject("White", &gate);
                c.LightRed = &s.createObject("Red", &gate);
                c.LightGreen = &s.createObject("Green", &gate);
            }
            engine::SceneObject& finish = s.createObject("Finish");
            // By the same sum the car touches the finish with its centre at z = 62, after 6.2 s.
            finish.transform().setPosition(Vec3(0, 0, 65));
            finish.addComponent<engine::BoxCollider>(Vec3(10, 4, 2)).setTrigger(true);
            finish.addComponent<FinishlineCollider>();
            // The player: full speed ahead whenever the race runs.
            s.createObject("Pilot").addComponent<Driver>(DRIVER_BEFORE_GHOSTS, [this](engine::SceneObject&) {
                // The velocity is set again on each racing frame, so a touch or damping cannot
                // slow the run. Clearing `driving` stops this but leaves the body's last velocity
                // as it is.
                if (driving && timer::isGameActive()) body->setVelocity(Vec3(0, 0, SPEED));
            });
        };
    }

    engine::Rigidbody* body = nullptr;
    bool driving = true;
};

TEST_F(GhostRaceWithGatesTest, AFinishedRunBecomesTheGhostOfTheNextAttempt) {
    start({}, DT);
    ASSERT_TRUE(harness->stepUntil([] { return timer::gameFinished; }, 2000, DT));
    // The car's front reaches gate 1 at 2.2 s, gate 2 at 4.2 s and the finish at 6.2 s.
    EXPECT_NEAR(clock().pasttime, 6.2f, 0.1f);
    // The number of the next gate starts at 1, so 3 means that both gates were passed.
    EXPECT_EQ(timer::CURRENT_CHECKPOINT_TO_UNLOCK, 3);
    ASSERT_NE(display->checkpointcounter, nullptr);
    // Each entry is the count of samples taken when a gate was reached: two by 2.2 s and four by
    // 4.2 s.
    EXPECT_EQ(display->checkpointcounter->recordedPointsAtCheckpoint_recording, (std::vector<int>{2, 4}));
    // Another second would bring a seventh sample if recording went on after the finish.
    harness->stepSeconds(1, DT);
    ASSERT_EQ(ghosts->currentRecordedGhostPosition(), 6) << "recording stops at the finish";
    // Sample k belongs to race time k + 1, so it lies near 10 * (k + 1) metres. The tolerance
    // allows for just under two frames of driving.
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(ghosts->recordedPositions()[static_cast<std::size_t>(k)].position.z, SPEED * (k + 1),
                    0.3f);

    const float finishTime = clock().pasttime;
    ghosts->storeGhost(); // the finish screen's continue button
    EXPECT_EQ(GhostFile::read(ghostPath()).samples, ghosts->recordedPositions());
    EXPECT_EQ(engine::PlayerPrefs::getInt(checkpointKey(), -1), 3);
    EXPECT_EQ(engine::PlayerPrefs::getFloat(timeKey(), -1), finishTime);
    EXPECT_EQ(engine::PlayerPrefs::getString(recordsKey()), R"({"Items":[2,4]})");

    // The next attempt: the player waits at the start and watches the ghost leave.
    driving = false;
    // The pilot no longer sets the velocity, so the old 10 m/s has to be cleared by hand or the
    // car would roll off.
    body->setVelocity(Vec3(0));
    car->transform().setPosition(Vec3(0));
    restartRace();
    EXPECT_FALSE(ghosts->noRecordedGhostfound());
    ASSERT_TRUE(harness->stepUntil([] { return !countdown::isCountDownActive(); }, 2000, DT));
    harness->stepSeconds(3.5f, DT);
    ASSERT_NE(ghosts->Ghost(), nullptr);
    EXPECT_NEAR(ghosts->Ghost()->transform().position().z, 35, 1.5f) << "the ghost drives the stored run";
    // After 3.5 s the ghost is past its first gate record, made at sample 2, while the waiting
    // player has passed no gate.
    EXPECT_EQ(display->checkpointcounter->GhosthasmoreCheckpointsthanplayer(), std::optional<bool>(true));
    EXPECT_FALSE(display->playerAheadOfGhost());
    EXPECT_EQ(text->color, display->m_TextColorGhostAhead);
    EXPECT_EQ(text->text.substr(0, 4), "+0:0") << "behind the ghost: plus";
    // That makes 8.5 s of race time, beyond the 7 s (six samples plus one) that the ghost's run
    // lasts.
    harness->stepSeconds(5, DT);
    EXPECT_EQ(ghosts->Ghost(), nullptr) << "its run is over";
    EXPECT_EQ(text->text, "");
}
