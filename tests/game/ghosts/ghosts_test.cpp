// tests/game/ghosts/ghosts_test.cpp — recording, the store decision and playback in a race scene.
#include "tests/support/game/ghost_race_fixture.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using engine::LogLevel;
using engine::Vec3;
namespace fs = std::filesystem;

namespace {

// `eps` applies to each axis of the position; the rotation is compared as one angle with a fixed
// tolerance.
void expectPose(const PositionAndRotation& actual, const PositionAndRotation& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.position.x, expected.position.x, eps);
    EXPECT_NEAR(actual.position.y, expected.position.y, eps);
    EXPECT_NEAR(actual.position.z, expected.position.z, eps);
    EXPECT_NEAR(engine::angleBetween(actual.rotation, expected.rotation), 0, 0.1f);
}

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

// --- recording

TEST_F(GhostRaceTest, RecordsOneSampleForEachSecondOfRaceTimeAfterTheCountdown) {
    drivePath();
    // start() itself runs one frame of the given length, which the frame counts in these tests
    // include.
    start({}, 0.25f);
    harness->step(3, 0.25f);
    EXPECT_TRUE(countdown::isCountDownActive());
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 0);
    EXPECT_EQ(ghosts->ghostTimer(), 0.0f) << "the countdown holds playback too";
    // Stops after the first frame that counts as racing, so the clock already shows one frame.
    stepUntilRacing(0.25f);
    EXPECT_EQ(clock().pasttime, 0.25f);
    // Race time is now 0.75 s, one frame short of the first sample.
    harness->step(2, 0.25f);
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 0);
    harness->step(1, 0.25f);
    ASSERT_EQ(ghosts->currentRecordedGhostPosition(), 1) << "first sample 1 s after the countdown ends";
    // Sixteen frames of 0.25 s add 4 s and, with them, four samples.
    harness->step(16, 0.25f);
    ASSERT_EQ(clock().pasttime, 5.0f);
    ASSERT_EQ(ghosts->currentRecordedGhostPosition(), 5);
    // Index k holds the pose at k + 1 seconds, because the pose at time 0 is not recorded.
    for (int k = 0; k < 5; ++k)
        expectPose(ghosts->recordedPositions()[static_cast<std::size_t>(k)], path(k + 1.0f));
}

TEST_F(GhostRaceTest, ALongFrameTakesOneSampleAndCarriesTheRest) {
    drivePath();
    start({.countdown = false}, 2.5f);
    // The 2.5 s frame would have room for two samples, but one frame takes one and leaves 2.5 - 1
    // = 1.5 s on the timer.
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 1);
    EXPECT_FLOAT_EQ(ghosts->ghostRecordTimer(), 1.5f);
    // The timer reaches 1.75 s, takes the second sample and keeps 0.75 s. That sample holds the
    // car's pose at 2.75 s, not at the 2 s mark it was due, since a sample is the pose of the
    // frame that takes it.
    harness->step(1, 0.25f);
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 2);
    EXPECT_FLOAT_EQ(ghosts->ghostRecordTimer(), 0.75f);
    expectPose(ghosts->recordedPositions()[1], path(2.75f));
}

TEST_F(GhostRaceTest, ARunKeepsItsFirst10001Samples) {
    drivePath();
    start({.countdown = false, .display = false}, 1.0f);
    // With the frame from start() this is 10005 s of racing, four samples more than a run can
    // hold. The surplus is dropped at the end: the last entry is still the pose at 10001 s.
    harness->step(10004, 1.0f);
    ASSERT_EQ(ghosts->currentRecordedGhostPosition(), 10001);
    expectPose(ghosts->recordedPositions().front(), path(1), 0.01f);
    expectPose(ghosts->recordedPositions().back(), path(10001), 0.01f);
}

TEST_F(GhostRaceTest, NothingIsRecordedUntilTheCarIsThere) {
    drivePath();
    start({.countdown = false, .carLoaded = false}, 0.25f);
    const auto broken = [&] { return log().count(LogLevel::Error, "Ghost setup seems to be broken"); };
    // The number of failures during start() is not fixed, so later counts are measured from here.
    const int early = broken();
    EXPECT_GE(early, 1);
    harness->step(4, 0.25f);
    EXPECT_EQ(broken(), early + 4) << "tried again every 0.25 s";
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 0);
    EXPECT_EQ(ghosts->Car(), nullptr);
    // The loader handing over its car is the one thing that was missing; the next look finds it.
    loader->clonecar = car;
    harness->step(1, 0.25f);
    ASSERT_EQ(ghosts->Car(), car);
    harness->step(4, 0.25f);
    // Ten frames, 2.5 s, have passed since the start, yet there is one sample: time spent waiting
    // for the car is not made up for.
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 1);
    EXPECT_EQ(broken(), early + 4) << "found at the next try, then no more looks";
}

// --- files, keys and the store decision

// A game killed at any moment while it stores runs leaves a whole ghost file, and the keys never
// describe a run that is not on disk: the file is one run ahead of them at most.
TEST_F(GhostRaceTest, AKilledStoreLeavesAWholeGhostThatTheKeysDescribe) {
    drivePath();
    // Frames of 1 s add one sample each, so the number of samples tells how far a run got.
    start({.countdown = false, .display = false}, 1.0f);
    std::mt19937 random(std::random_device{}());
    // What the keys described after the last round; each round has to end beyond it.
    int previous = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The child opens the stores itself, and no release thread may be running across the fork.
        GhostFile::waitForRelease();
        // Closes the parent's stores, so that parent and child do not hold the same ones open.
        session.reset();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            session = std::make_unique<engine::StoreSession>(dir.path());
            // Reports -n as it starts storing a run of n samples and n once that is done.
            auto report = [&](int v) {
                // _exit ends the child at once, without running the test framework's cleanup or
                // the destructors it inherited from the parent.
                if (write(fds[1], &v, sizeof v) != sizeof v) _exit(5);
            };
            for (;;) {
                harness->step(1, 1.0f); // one more sample: each run got further than the last
                const int n = ghosts->currentRecordedGhostPosition();
                // One gate per sample makes each run go further than the last, so the store
                // accepts it whatever its time. It also lets the keys be checked against the file:
                // five samples give checkpoint 6, and 6 - 1 is 5 again.
                timer::CURRENT_CHECKPOINT_TO_UNLOCK = n + 1;
                report(-n);
                if (!ghosts->storeGhost()) _exit(4);
                report(n);
            }
        }
        // The child must hold the last writing end. If the parent kept its own open, the read loop
        // after the kill would wait forever instead of seeing the end of the pipe.
        close(fds[1]);
        const int wanted = std::uniform_int_distribution<int>(1, 6)(random);
        int acknowledged = previous;
        // Runs until wanted + 1 stores have begun. With wanted = 1 and the reports -5, 5, -6, it
        // leaves with 5 acknowledged and the store of 6 samples under way, so at least one store
        // per round is complete.
        for (int stores = 0; stores <= wanted;) {
            int v = 0;
            ASSERT_EQ(read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v)) << "the storing game died";
            if (v > 0) acknowledged = v;
            if (v < 0) ++stores; // the last of these is the store the kill interrupts
        }
        // Somewhere inside that store: a store takes a few milliseconds, mostly the file's flushes.
        const int spin = std::uniform_int_distribution<int>(0, 3'000'000)(random);
        // An atomic counter keeps the compiler from dropping a loop whose result is not used.
        std::atomic<int> spun{0};
        for (int i = 0; i < spin; ++i)
            spun.fetch_add(1, std::memory_order_relaxed);
        // SIGKILL cannot be caught, so the child gets no chance to flush or tidy up.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // An exit through _exit(4) or _exit(5) means that a store or a report failed, which must
        // not pass for the intended kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "ended on its own, status " << status;
        // The child may have finished the store and reported it just before it died. Such a report
        // still sits in the pipe and counts as a promise that the run is kept.
        for (int v = 0; read(fds[0], &v, sizeof v) == sizeof v;)
            if (v > 0) acknowledged = v;
        close(fds[0]);

        // Opened afresh, so the values come from what the child left on disk and not from the
        // parent's memory.
        session = std::make_unique<engine::StoreSession>(dir.path());
        const GhostFile::Loaded stored = GhostFile::read(ghostPath());
        ASSERT_EQ(stored.status, GhostFile::Status::Read);
        const int onDisk = static_cast<int>(stored.samples.size());
        const int keys = engine::PlayerPrefs::getInt(checkpointKey(), 0) - 1;
        EXPECT_GE(keys, acknowledged) << "a reported store was lost";
        // The file is written before the keys. A kill between the two leaves the file one run
        // ahead; keys ahead of the file would describe a run that was lost.
        EXPECT_TRUE(onDisk == keys || onDisk == keys + 1) << onDisk << " samples on disk, keys for " << keys;
        // The right number of samples is not enough: each one must also hold the position driven
        // at its second.
        for (int k = 0; k < onDisk; ++k)
            EXPECT_NEAR(stored.samples[static_cast<std::size_t>(k)].position.z, path(k + 1.0f).position.z, 1e-3f) << k;
        EXPECT_GT(keys, previous);
        previous = keys;
        // The parent's scene never recorded those runs: it carries on from the keys' sample count.
        while (ghosts->currentRecordedGhostPosition() < keys) harness->step(1, 1.0f);
    }
}

TEST_F(GhostRaceTest, FilesAndKeysAreNamedAfterTheEvent) {
    start();
    EXPECT_EQ(ghosts->EventType, "Time Challenge");
    EXPECT_EQ(ghosts->EventName, EVENT);
    EXPECT_EQ(ghosts->getGhostPath(), ghostPath());
    EXPECT_EQ(ghosts->getGhostTimeKey(), timeKey());
    EXPECT_EQ(ghosts->getGhostCurrentCheckpointToUnlockKey(), checkpointKey());
    // The gate records have a key of their own, which follows the event in the same way as the
    // other two.
    EXPECT_EQ(DistanceToGhost::Checkpointcounter::SaveValue(), recordsKey());
    // A first attempt at an event is normal, so the absent file is noted as information and not as
    // an error.
    EXPECT_EQ(log().count(LogLevel::Info, "Ghost file " + ghostPath() + " does not yet exist"), 1);
    EXPECT_TRUE(ghosts->noRecordedGhostfound());
}

TEST_F(GhostRaceTest, TheStoredRunIsReplacedOnlyByABetterOne) {
    drivePath();
    start({.countdown = false}, 0.25f);
    harness->step(8, 0.25f); // 2.25 s: two samples, the checkpoint counter made at 1.75 s
    ASSERT_EQ(ghosts->currentRecordedGhostPosition(), 2);
    ASSERT_NE(display->checkpointcounter, nullptr);
    // Differs from the empty list the recorded run would store, so it shows which run's records
    // are in place.
    const std::string oldRecords = R"({"Items":[7,8,9]})";

    struct Stored {
        bool file;
        bool keys;
        int checkpoint;
        float time;
    };
    // `c` and `t` are the new run's next gate and its time. More gates win whatever the time,
    // fewer lose. With equal gates the run must be finished and no slower, so 80.0 replaces 80.0
    // but 80.5 does not. If the file or the keys are missing there is no complete run to defend,
    // and the new one is taken.
    struct Case {
        const char* name;
        Stored stored;
        int c;
        float t;
        bool finished;
        bool replaces;
    } cases[] = {
        {"first run of the event", {false, false, 0, 0}, 3, 40.0f, false, true},
        {"finished, as far, as fast", {true, true, 6, 80.0f}, 6, 80.0f, true, true},
        {"finished, as far, faster", {true, true, 6, 80.0f}, 6, 79.0f, true, true},
        {"finished, as far, slower", {true, true, 6, 80.0f}, 6, 80.5f, true, false},
        {"abandoned before the stored run's last gate", {true, true, 6, 80.0f}, 4, 30.0f, false, false},
        {"finished with fewer gates", {true, true, 6, 80.0f}, 4, 30.0f, true, false},
        {"further, whatever its time", {true, true, 6, 80.0f}, 7, 500.0f, false, true},
        {"abandoned as far, faster", {true, true, 6, 80.0f}, 6, 70.0f, false, false},
        {"file deleted, keys left", {false, true, 6, 80.0f}, 2, 999.0f, false, true},
        {"file without keys", {true, false, 0, 0}, 2, 30.0f, false, true},
    };
    // Three samples against the two recorded ones, so the file's content tells which run it holds.
    const std::vector<PositionAndRotation> storedRun = line(3, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before stored; a leftover file or key would change the next
        // decision.
        fs::remove(ghostPath());
        engine::PlayerPrefs::deleteKey(timeKey());
        engine::PlayerPrefs::deleteKey(checkpointKey());
        engine::PlayerPrefs::deleteKey(recordsKey());
        if (c.stored.file) {
            ASSERT_TRUE(GhostFile::write(ghostPath(), storedRun));
        }
        if (c.stored.keys) {
            engine::PlayerPrefs::setInt(checkpointKey(), c.stored.checkpoint);
            engine::PlayerPrefs::setFloat(timeKey(), c.stored.time);
            engine::PlayerPrefs::setString(recordsKey(), oldRecords);
        }
        // The result is set directly instead of driven. The recording stays the same two samples
        // in each case, so the gates, the time and the finish are what varies.
        timer::CURRENT_CHECKPOINT_TO_UNLOCK = c.c;
        clock().pasttime = c.t;
        timer::gameFinished = c.finished;

        ghosts->storeGhost();

        const GhostFile::Loaded onDisk = GhostFile::read(ghostPath());
        if (c.replaces) {
            EXPECT_EQ(onDisk.samples, ghosts->recordedPositions());
            EXPECT_EQ(engine::PlayerPrefs::getInt(checkpointKey(), -1), c.c);
            EXPECT_EQ(engine::PlayerPrefs::getFloat(timeKey(), -1), c.t);
            // No gate was reached while recording, hence the empty list. It must replace the old
            // records, which belong to the run just overwritten.
            EXPECT_EQ(engine::PlayerPrefs::getString(recordsKey()), R"({"Items":[]})");
        } else {
            // A refused run leaves the file, both keys and the records alone; changing one of them
            // would mix two runs.
            EXPECT_EQ(onDisk.samples, storedRun);
            EXPECT_EQ(engine::PlayerPrefs::getInt(checkpointKey(), -1), c.stored.checkpoint);
            EXPECT_EQ(engine::PlayerPrefs::getFloat(timeKey(), -1), c.stored.time);
            EXPECT_EQ(engine::PlayerPrefs::getString(recordsKey()), oldRecords);
        }
    }
}

TEST_F(GhostRaceTest, AFailedWriteKeepsTheKeysAndRecordsOfTheStoredRun) {
    start({.countdown = false}, 0.25f);
    harness->step(7, 0.25f);
    fs::create_directory(ghostPath()); // nothing can be renamed over it
    engine::PlayerPrefs::setInt(checkpointKey(), 6);
    engine::PlayerPrefs::setFloat(timeKey(), 80);
    engine::PlayerPrefs::setString(recordsKey(), R"({"Items":[7,8,9]})");
    // Gate 7 beats the stored 6, so the store decides to write and gets as far as the failure.
    timer::CURRENT_CHECKPOINT_TO_UNLOCK = 7;
    clock().pasttime = 20;
    ghosts->storeGhost();
    EXPECT_EQ(log().count(LogLevel::Error, "Failed to write ghost file " + ghostPath()), 1);
    // The keys follow a successful write. Had they been set first, they would now describe a run
    // that was never saved.
    EXPECT_EQ(engine::PlayerPrefs::getInt(checkpointKey(), -1), 6);
    EXPECT_EQ(engine::PlayerPrefs::getFloat(timeKey(), -1), 80.0f);
    EXPECT_EQ(engine::PlayerPrefs::getString(recordsKey()), R"({"Items":[7,8,9]})");
    // The new content goes to a ".new" file beside the ghost, and a failed store removes it again.
    EXPECT_FALSE(fs::exists(ghostPath() + ".new"));
}

TEST_F(GhostRaceTest, AnUnreadableGhostCountsAsNoRunButStillGuardsItsKeys) {
    testing_storage::writeFile(ghostPath(), "not a ghost");
    engine::PlayerPrefs::setInt(checkpointKey(), 6);
    engine::PlayerPrefs::setFloat(timeKey(), 80);
    start();
    // Unlike an absent file, one that exists but does not decode is reported as an error.
    EXPECT_EQ(log().count(LogLevel::Error, "Failed to read ghost file " + ghostPath()), 1);
    EXPECT_TRUE(ghosts->noRecordedGhostfound());
    // One gate short of the stored 6. The file exists, even if it cannot be read, so the keys
    // still count; with the file deleted this run would have been taken.
    timer::CURRENT_CHECKPOINT_TO_UNLOCK = 5;
    ghosts->storeGhost();
    EXPECT_EQ(testing_storage::readFile(ghostPath()), "not a ghost")
        << "a run with fewer gates loses to the keys";
}

TEST_F(GhostRaceTest, ARestartStoresTheAbandonedRunAndPlaysItAsTheNextGhost) {
    storeGhostOf(line(3, 5), 2, 50);
    drivePath();
    start();
    EXPECT_FALSE(ghosts->noRecordedGhostfound());
    stepUntilRacing(0.25f);
    harness->step(15, 0.25f); // race time 4 s
    ASSERT_EQ(ghosts->currentRecordedGhostPosition(), 4);
    // A copy, because the restart empties the recording that it is compared with.
    const std::vector<PositionAndRotation> abandoned = ghosts->recordedPositions();
    // Two gates passed move the next gate from 1 to 3, which beats the stored 2. The run is kept
    // although it was never finished.
    timer::incrementCurrentCheckpointToUnlock();
    timer::incrementCurrentCheckpointToUnlock();

    ghosts->storeGhost(); // the pause menu's restart button offers the run first
    restartRace();

    // Four samples, not the three stored at first: the restart read the file just written.
    EXPECT_EQ(log().count(LogLevel::Info, "Read ghost file " + ghostPath() + " with measurement count: 4"),
              1);
    EXPECT_EQ(ghosts->currentRecordedGhostPosition(), 0) << "a new recording";
    EXPECT_EQ(ghosts->storedRun(), abandoned);
    EXPECT_EQ(engine::PlayerPrefs::getInt(checkpointKey(), -1), 3);
    harness->step(8, 0.25f); // past the 0.75 s wait and one segment a frame
    // Four samples make five segments, one from the start pose to the first sample and one after
    // the last. Each adds ten points to the single first one, which gives 51.
    ASSERT_EQ(ghosts->playbackPoints().size(), 1u + 10u * 5u);
    for (int j = 1; j <= 4; ++j)
        expectPose(ghosts->playbackPoints()[10 * static_cast<std::size_t>(j)],
                   abandoned[static_cast<std::size_t>(j - 1)]);
}

// --- playback

TEST_F(GhostRaceTest, PlaybackPointsRunThroughEveryStoredSample) {
    const std::vector<PositionAndRotation> run = {{Vec3(1, 0, 4), engine::angleAxis(20, engine::VEC3_UP)},
                                                  {Vec3(3, 1, 9), engine::angleAxis(60, engine::VEC3_UP)},
                                                  {Vec3(8, 0, 12), engine::angleAxis(90, engine::VEC3_UP)}};
    storeGhostOf(run, 2, 10);
    const PositionAndRotation startPose{Vec3(-2, 0, 1), engine::angleAxis(5, engine::VEC3_UP)};
    // Set before start(), which places the car; the playback path begins at this pose.
    carStart = startPose;
    start();
    harness->step(13, 0.05f); // 0.7 s: still waiting
    EXPECT_TRUE(ghosts->playbackPoints().empty());
    ASSERT_EQ(ghosts->storedRun(), run);
    // Race objects have now run for 0.8 s, past the 0.75 s wait. The first segment appears with
    // its ten points and the start point.
    harness->step(2, 0.05f);
    ASSERT_EQ(ghosts->playbackPoints().size(), 11u) << "segment 0 at once";
    EXPECT_EQ(ghosts->storedRun().size(), 4u) << "the start pose in front";
    // One segment a frame: the three that remain bring the total to 1 + 10 * 4 = 41 points.
    harness->step(3, 0.05f);
    const auto& points = ghosts->playbackPoints();
    ASSERT_EQ(points.size(), 1u + 10u * (run.size() + 1));
    EXPECT_TRUE(ghosts->storedRun().empty()) << "dropped once interpolation is complete";
    expectPose(points[0], startPose);
    // Every tenth point is a stored sample, so the curve between them cannot pull the ghost off
    // the recorded poses.
    for (std::size_t j = 1; j <= run.size(); ++j)
        expectPose(points[10 * j], run[j - 1]);
    // The segment after the last sample ends where it began, so points 30 and 40 are both the last
    // pose.
    expectPose(points.back(), run.back());
    // The first segment leaves the start pose with p0 = S.
    expectNear(points[3].position,
               Ghosts::splineinterpolation::GetCatmullRomPosition(
                   0.3f, startPose.position, startPose.position, run[0].position, run[1].position));
    // Offsets look along the path; before the start is the Ghosts object, past the end the last point.
    EXPECT_EQ(ghosts->currentSavedGhostPosition(), 1);
    // From point 1, nine further is point 10, the first stored sample.
    expectNear(ghosts->GetFutureGhostPosition(9), run[0].position);
    expectNear(ghosts->GetFutureGhostPosition(-2), GHOSTS_AT);
    expectNear(ghosts->GetFutureGhostPosition(1000), run.back().position);
}

TEST_F(GhostRaceTest, TheGhostFollowsThePointsAndIsGoneAfterItsRun) {
    storeGhostOf(line(3, 10), 2, 10);
    start();
    engine::SceneObject* ghost = ghosts->Ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->name(), "Cube") << "a cube stands in without a model";
    auto* box = ghost->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The collider stays on the object but is switched off.
    EXPECT_FALSE(box->enabled()) << "the ghost never collides with the car";
    stepUntilRacing(0.05f);
    harness->step(11, 0.05f);
    // Between two points the ghost sits where the timer says.
    const float f = ghosts->ghostTimer() / Ghosts::INTERPOLATED_GHOST_FRAME_LEN;
    const Vec3 from = ghosts->currentPosition()->position, to = ghosts->nextPosition()->position;
    // Makes sure the ghost is on a moving part of the path; between two equal points the next
    // check would hold for any timer value.
    EXPECT_GT(glm::length(to - from), 0.1f);
    expectNear(ghost->transform().position(), from + (to - from) * f);
    EXPECT_EQ(ghosts->nextPosition(),
              ghosts->playbackPoints()[static_cast<std::size_t>(ghosts->currentSavedGhostPosition())]);

    ASSERT_TRUE(harness->stepUntil([&] { return ghosts->Ghost() == nullptr; }, 2000, 0.05f));
    EXPECT_NEAR(clock().pasttime, 4.0f, 0.06f) << "N + 1 seconds after the countdown";
    // Three samples give 41 points, so 40 is the index of the last one.
    EXPECT_EQ(ghosts->currentSavedGhostPosition(), 40);
    // Further frames neither bring the ghost back nor push the index past the end of the points.
    harness->step(5, 0.05f);
    EXPECT_EQ(ghosts->Ghost(), nullptr);
    EXPECT_EQ(ghosts->currentSavedGhostPosition(), 40);
}

TEST_F(GhostRaceTest, ALongFrameAdvancesOnePointAndPlacesTheGhostBeyondIt) {
    storeGhostOf(line(6, 10), 2, 10);
    start();
    stepUntilRacing(0.05f);
    // Waits for a frame on which the ghost sits exactly on a point, so the timer values below
    // start from zero.
    ASSERT_TRUE(harness->stepUntil(
        [&] { return ghosts->ghostTimer() == 0.0f && ghosts->currentSavedGhostPosition() > 3; }, 100, 0.05f));
    const int index = ghosts->currentSavedGhostPosition();
    // Copied by value, since the pointer will lead to another point after the next frame.
    const PositionAndRotation next = *ghosts->nextPosition();
    // Points are 0.1 s apart. The frame advances one of them and keeps 0.35 - 0.1 = 0.25 s.
    harness->step(1, 0.35f);
    EXPECT_EQ(ghosts->currentSavedGhostPosition(), index + 1);
    EXPECT_NEAR(ghosts->ghostTimer(), 0.25f, 1e-5f);
    EXPECT_EQ(*ghosts->currentPosition(), next);
    const Vec3 from = ghosts->currentPosition()->position, to = ghosts->nextPosition()->position;
    // 0.25 s is 2.5 point lengths, so the ghost is placed beyond the next point rather than held
    // at it. On a straight, even run that is close to where it belongs.
    expectNear(ghosts->Ghost()->transform().position(), from + (to - from) * 2.5f);
    // Each short frame adds 0.05 s and uses up 0.1 s, so the backlog shrinks from 0.25 to 0.2 and
    // then 0.15 while the index catches up.
    harness->step(1, 0.05f);
    EXPECT_EQ(ghosts->currentSavedGhostPosition(), index + 2);
    EXPECT_NEAR(ghosts->ghostTimer(), 0.2f, 1e-5f);
    harness->step(1, 0.05f);
    EXPECT_EQ(ghosts->currentSavedGhostPosition(), index + 3);
    EXPECT_NEAR(ghosts->ghostTimer(), 0.15f, 1e-5f);
}

TEST_F(GhostRaceTest, WithoutAStoredRunTheGhostGoesToTheGhostsObjectAndEnds) {
    carStart.position = Vec3(0, 0, 50);
    start();
    EXPECT_TRUE(ghosts->noRecordedGhostfound());
    // A single pose at the Ghosts object stands in for the missing run, so playback needs no
    // separate path for this case.
    ASSERT_EQ(ghosts->storedRun().size(), 1u);
    expectNear(ghosts->storedRun()[0].position, GHOSTS_AT);
    stepUntilRacing(0.05f);
    // One pose makes two segments: 1 + 10 * 2 points. The first leads from the car's start to the
    // Ghosts object, the second stays there.
    ASSERT_EQ(ghosts->playbackPoints().size(), 21u);
    expectNear(ghosts->playbackPoints()[0].position, Vec3(0, 0, 50));
    expectNear(ghosts->playbackPoints()[10].position, GHOSTS_AT);
    expectNear(ghosts->playbackPoints()[20].position, GHOSTS_AT);
    ASSERT_TRUE(harness->stepUntil([&] { return ghosts->Ghost() == nullptr; }, 2000, 0.05f));
    // The usual length of one second more than the number of samples, here 1 + 1.
    EXPECT_NEAR(clock().pasttime, 2.0f, 0.06f);
}

TEST_F(GhostRaceTest, ARestartReusesADrivingGhostAndRemakesAFinishedOne) {
    storeGhostOf(line(2, 10), 2, 10);
    // With a model given, the ghost is a copy of it instead of the cube.
    start({.ghostTemplate = true});
    engine::SceneObject* ghost = ghosts->Ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_NE(ghost, ghostModel);
    EXPECT_TRUE(ghost->activeSelf());
    EXPECT_FALSE(ghost->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(ghostModel->getComponent<engine::BoxCollider>()->enabled())
        << "the model itself is untouched";
    stepUntilRacing(0.05f);
    harness->step(10, 0.05f);
    const Vec3 where = ghost->transform().position();
    EXPECT_GT(where.z, 1.0f);
    restartRace();
    // The same object is kept, so a pointer to it stays valid across a restart while the ghost is
    // still driving.
    EXPECT_EQ(ghosts->Ghost(), ghost) << "still driving: reused";
    harness->step(20, 0.05f); // during the new countdown it stays where it was
    expectNear(ghost->transform().position(), where);

    stepUntilRacing(0.05f);
    // Once the run is over the ghost is gone, and the next restart has to make a new one.
    ASSERT_TRUE(harness->stepUntil([&] { return ghosts->Ghost() == nullptr; }, 2000, 0.05f));
    restartRace();
    ASSERT_NE(ghosts->Ghost(), nullptr);
    // The new ghost begins at the car's start, unlike the reused one, which stayed where the
    // restart caught it.
    expectNear(ghosts->Ghost()->transform().position(), Vec3(0));
    // Switching the collider off has to happen for a remade ghost as well, or it would block the
    // car from the second attempt on.
    EXPECT_FALSE(ghosts->Ghost()->getComponent<engine::BoxCollider>()->enabled());
}
