// tests/game/ghosts/distance_to_ghost_scene_test.cpp — the live gap in a race scene.
#include "tests/support/game/ghost_race_fixture.h"

#include <optional>

using engine::LogLevel;
using engine::Vec3;

namespace {

// At 20 steps a second, the 0.25 s between two changes of the shown gap is five steps.
constexpr float DT = 0.05f;

} // namespace

class GapTest : public GhostRaceTest {
protected:
    /// The player's car `dz` m along +z from the ghost, wherever the ghost goes.
    void keepCarFromGhost(float dz) {
        // The ghost is looked up on every call and may be absent, in which case the car is left
        // where it is. The distance is captured by value, so calling this again with another one
        // replaces the rule in mid-race.
        follow = [this, dz](engine::SceneObject& c) {
            if (engine::SceneObject* ghost = ghosts->Ghost())
                c.transform().setPosition(ghost->transform().position() + Vec3(0, 0, dz));
        };
    }
    /// Steps until the next gap calculation has run.
    void stepPastNextCalculation() { harness->stepSeconds(display->timeUntilNewCalculation() + 0.3f, DT); }
    /// Steps until the first gap calculation (3.2 s after the cars were found) has run.
    void stepPastFirstCalculation() { harness->stepSeconds(3.5f, DT); }
};

TEST_F(GapTest, WithoutAStoredRunTheTextIsZeroThenEmpty) {
    start();
    harness->stepSeconds(0.2f, DT);
    EXPECT_EQ(text->text, "0:00.00");
    harness->stepSeconds(2.9f, DT); // 3.1 s after the cars were found
    EXPECT_EQ(text->text, "0:00.00");
    EXPECT_EQ(text->color, display->m_TextColorNeutral);
    // This brings the total to 3.4 s, past the first calculation at 3.2 s, which finds no ghost to
    // compare with and empties the text.
    harness->stepSeconds(0.3f, DT);
    EXPECT_EQ(text->text, "");
    harness->stepSeconds(5, DT);
    EXPECT_EQ(text->text, "") << "nothing more for this attempt";
}

TEST_F(GapTest, SectionChallengesShowNoGap) {
    // A ghost is stored on purpose: the missing gap is then due to the event type and not to a
    // missing run.
    storeGhostOf(line(30, 5), 2, 30);
    start({.type = selectEvent::EventType::section});
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(display->enabled());
    harness->stepSeconds(6, DT);
    EXPECT_EQ(text->text, "");
}

TEST_F(GapTest, WithoutItsTextTheDisplayRemovesItself) {
    start({.gapText = false});
    EXPECT_EQ(log().count(LogLevel::Error, "Something is missing."), 1);
    harness->step(1, DT);
    EXPECT_EQ(ghosts->sceneObject().getComponent<DistanceToGhost>(), nullptr);
    EXPECT_NE(ghosts->Ghost(), nullptr) << "the ghost itself goes on";
}

TEST_F(GapTest, APlayerFarBehindSeesTheGapCloseInSmoothly) {
    storeGhostOf(line(60, 1), 2, 60);
    keepCarFromGhost(-100);
    start();
    // Stopping on the very step of the first calculation catches the countdown to the next one
    // while it is still at its full 2.0 s.
    ASSERT_TRUE(harness->stepUntil([&] { return display->computedDistance() > 0; }, 1000, DT));
    // 100 m counts as 2.0 s, or 0.02 s per metre.
    EXPECT_FLOAT_EQ(display->computedDistance(), 2.0f);
    EXPECT_FLOAT_EQ(display->timeUntilNewCalculation(), 2.0f);
    EXPECT_FALSE(display->playerAheadOfGhost());
    EXPECT_EQ(text->color, display->m_TextColorGhostAhead);

    // Each 0.25 s the shown value closes 1/(2.0 × 4) of what is left.
    std::vector<float> shown;
    // Sixty steps cover 3 s, about twelve changes of the shown value. Only changes are recorded,
    // as the value stands still on the steps between. The car is held at 100 m, so the target
    // stays at 2.0 throughout.
    for (int frame = 0; frame < 60; ++frame) {
        const float before = display->displayedDistance();
        harness->step(1, DT);
        if (display->displayedDistance() != before) shown.push_back(display->displayedDistance());
    }
    ASSERT_GE(shown.size(), 11u);
    // Closing an eighth leaves seven eighths: with 1.6 s still to go, the next change leaves 1.4
    // s.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_NEAR(2.0f - shown[i], (2.0f - shown[i - 1]) * 7.0f / 8.0f, 1e-4f);
    // Sixty more changes shrink the remainder to about 2.0 × (7/8)^60, less than 0.001 s, so the
    // text rounds to the full gap.
    harness->stepSeconds(15, DT);
    EXPECT_EQ(text->text, "+0:02.00") << "behind: red and plus";
    EXPECT_EQ(text->color, display->m_TextColorGhostAhead);
}

TEST_F(GapTest, GapAndIntervalFollowTheDistanceBetweenTheCars) {
    storeGhostOf(line(60, 1), 2, 60);
    struct Case {
        float dz;
        float gap, interval;
        const char* text; // once shown; null while still smoothing
        bool playerAhead;
    } cases[] = {
        {10, 0.2f, 0.35f, "-0:00.20", true},
        {-10, 0.2f, 0.35f, "+0:00.20", false},
        {-300, 6.0f, 2.5f, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dz);
        // The ghost stored before the loop survives the restart, so each case meets the same run
        // with a new display.
        restartApp();
        keepCarFromGhost(c.dz);
        start();
        stepPastFirstCalculation();
        harness->stepSeconds(3, DT); // the ghost is on its stored line, away from the car's start
        EXPECT_NEAR(display->computedDistance(), c.gap, 1e-4f);
        EXPECT_FLOAT_EQ(display->timeUntilNewCalculation(), c.interval);
        EXPECT_EQ(display->playerAheadOfGhost(), c.playerAhead);
        EXPECT_EQ(text->color,
                  c.playerAhead ? display->m_TextColorPlayerAhead : display->m_TextColorGhostAhead);
        // A gap of 6.0 s is still being approached at this point, so that case has no settled text
        // to compare.
        if (c.text) {
            EXPECT_EQ(text->text, c.text);
        }
    }
}

TEST_F(GapTest, StoredCheckpointRecordsDecideWhoIsAhead) {
    storeGhostOf(line(60, 1), 2, 60);
    // The records must be in place before the race starts, because the counter reads them then.
    engine::PlayerPrefs::setString(recordsKey(), R"({"Items":[12,30,51]})");
    keepCarFromGhost(-20);
    start();
    harness->stepSeconds(2, DT);
    ASSERT_NE(display->checkpointcounter, nullptr);
    const auto& counter = *display->checkpointcounter;
    EXPECT_TRUE(counter.Checkpointsstored);
    EXPECT_EQ(counter.recordedPointsAtCheckpoint_saved(), (std::vector<int>{12, 30, 51}));
    timer::CURRENT_CHECKPOINT_TO_UNLOCK = 2; // the player has passed one checkpoint

    // The wait is for an exact index, so the indices have to be asked for in rising order as the
    // ghost advances. The answer is true when the ghost has passed more checkpoints, false when it
    // has passed fewer, and empty when the records do not decide.
    const auto atIndex = [&](int index) {
        EXPECT_TRUE(
            harness->stepUntil([&] { return ghosts->currentSavedGhostPosition() == index; }, 5000, DT));
        return counter.GhosthasmoreCheckpointsthanplayer();
    };
    // Behind by position, yet the ghost has not reached the checkpoint the player passed.
    harness->stepSeconds(5, DT);
    EXPECT_TRUE(display->playerAheadOfGhost());
    EXPECT_EQ(display->signToDisplay(), "-") << "ahead: time in hand";
    EXPECT_EQ(text->color, display->m_TextColorPlayerAhead);
    EXPECT_EQ(atIndex(119), std::optional<bool>(false));
    // Ten positions make one unit of the records, so index 120 reaches the 12 of the first
    // checkpoint and the ghost is no longer behind the player's count.
    EXPECT_EQ(atIndex(120), std::nullopt);
    // A changed answer reaches the display only with its next calculation, so the sign and colour
    // must not be checked before that.
    stepPastNextCalculation();
    EXPECT_FALSE(display->playerAheadOfGhost()) << "between the same checkpoints positions decide";
    // Moving the car in front makes position speak for the player, so only the records can put the
    // ghost ahead.
    keepCarFromGhost(20);
    EXPECT_EQ(atIndex(309), std::nullopt);
    // The ghost must be past the record, not level with it: the second one is 30, and index 310 is
    // the first to count as 31.
    EXPECT_EQ(atIndex(310), std::optional<bool>(true));
    stepPastNextCalculation();
    EXPECT_FALSE(display->playerAheadOfGhost())
        << "ahead by position, but the ghost passed the next checkpoint";
    EXPECT_EQ(display->signToDisplay(), "+") << "behind: time to make up";
    EXPECT_EQ(text->color, display->m_TextColorGhostAhead);
}

TEST_F(GapTest, TheRunsCheckpointRecordsAreStoredWithItsGhost) {
    start();
    stepUntilRacing(DT);
    harness->stepSeconds(3.5f, DT);
    timer::incrementCurrentCheckpointToUnlock();
    // One step lets the counter notice the raised checkpoint number and record the time.
    harness->step(1, DT);
    harness->stepSeconds(4, DT);
    timer::incrementCurrentCheckpointToUnlock();
    harness->step(1, DT);
    // Fractions are dropped: about 3.5 s is recorded as 3, and 4.05 s later, at about 7.55 s, as
    // 7.
    ASSERT_EQ(display->checkpointcounter->recordedPointsAtCheckpoint_recording, (std::vector<int>{3, 7}));
    ghosts->storeGhost();
    EXPECT_EQ(engine::PlayerPrefs::getString(recordsKey()), R"({"Items":[3,7]})");

    restartRace();
    harness->stepSeconds(2, DT);
    ASSERT_NE(display->checkpointcounter, nullptr);
    // A new attempt starts with an empty recording, while the stored run's records are loaded
    // separately for comparison.
    EXPECT_TRUE(display->checkpointcounter->recordedPointsAtCheckpoint_recording.empty());
    EXPECT_EQ(display->checkpointcounter->recordedPointsAtCheckpoint_saved(), (std::vector<int>{3, 7}));
}

TEST_F(GapTest, StoredRecordsThatCannotDecide) {
    struct Case {
        const char* stored; // null: no record key
        bool keyExists;
        // The case without a key comes first, so no earlier case has written one.
        bool errorLine;
    } cases[] = {{nullptr, false, false},
                 {"{}", true, false},
                 {R"({"Items":[]})", true, false},
                 {"{\"Items\":[1,", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<none>");
        restartApp();
        if (c.stored) engine::PlayerPrefs::setString(recordsKey(), c.stored);
        start();
        harness->stepSeconds(2, DT);
        ASSERT_NE(display->checkpointcounter, nullptr);
        const auto& counter = *display->checkpointcounter;
        // The flag tells only that the key exists; it is true even for an empty list or text that
        // cannot be parsed.
        EXPECT_EQ(counter.Checkpointsstored, c.keyExists);
        EXPECT_TRUE(counter.recordedPointsAtCheckpoint_saved().empty());
        EXPECT_EQ(log().count(LogLevel::Error, "Serialisation failed"), c.errorLine ? 1 : 0);
        // With no usable records the answer stays empty whatever the player has passed, including
        // zero checkpoints, where there is no earlier record to look at.
        for (int passed : {0, 1, 2}) {
            timer::CURRENT_CHECKPOINT_TO_UNLOCK = passed + 1;
            EXPECT_EQ(counter.GhosthasmoreCheckpointsthanplayer(), std::nullopt);
        }
    }
}
