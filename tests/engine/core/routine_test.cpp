// tests/engine/core/routine_test.cpp — routines as the frame loop resumes them.
#include "tests/support/harness.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Routine;

// Routines that log their progress into events, so a test can compare how far each got and in what
// order. The code before a first co_await runs inside startRoutine, the rest when the frame loop
// resumes it.
class Runner : public engine::Component {
public:
    std::vector<std::string> events;
    Routine waitScaled(float s) {
        co_await engine::WaitSeconds{s};
        events.push_back("scaled");
    }
    Routine waitReal(float s) {
        co_await engine::WaitRealSeconds{s};
        events.push_back("real");
    }
    Routine frames() {
        events.push_back("f0");
        co_await engine::NextFrame{};
        events.push_back("f1");
        co_await engine::EndOfFrame{};
        events.push_back("end");
    }
    Routine child() {
        events.push_back("child-start");
        co_await engine::NextFrame{};
        events.push_back("child-end");
    }
    Routine parent() {
        co_await child();
        events.push_back("parent-after-child");
    }
    Routine until(const bool* flag) {
        // The lambda holds the pointer, so it reads the test's flag afresh at each check. The bool
        // has to outlive the routine.
        co_await engine::WaitUntil{[flag] { return *flag; }};
        events.push_back("until");
    }
    Routine throws() {
        co_await engine::NextFrame{};
        // Thrown after a wait, so the exception comes up inside the frame loop and not in
        // startRoutine.
        throw std::runtime_error("boom");
    }
};

struct RoutineFixture : ::testing::Test {
    engine::Harness h;
    Runner* runner = nullptr;
    void SetUp() override {
        h.loadScene("R", [&](engine::Scene& s) { runner = &s.createObject("runner").addComponent<Runner>(); });
        h.step();
    }
};

TEST_F(RoutineFixture, ScaledWaitStandsStillAtTimeScaleZeroWhileRealWaitGoesOn) {
    runner->startRoutine(runner->waitScaled(1.0f));
    runner->startRoutine(runner->waitReal(1.0f));
    engine::Time::setTimeScale(0);
    h.stepSeconds(2.0f);
    EXPECT_EQ(runner->events, (std::vector<std::string>{"real"}));
    engine::Time::setTimeScale(1);
    h.stepSeconds(0.9f);
    // 2.9 s have passed, but 2 of them at scale zero: the scaled wait stands at 0.9 of 1.0 and
    // ends in the next 0.2 s.
    EXPECT_EQ(runner->events.size(), 1u);
    h.stepSeconds(0.2f);
    EXPECT_EQ(runner->events, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineFixture, NextFrameAndEndOfFrameResumeAtTheirPhase) {
    runner->startRoutine(runner->frames());
    EXPECT_EQ(runner->events, (std::vector<std::string>{"f0"})); // runs at once to its first wait
    h.step();
    // Resumed after the updates, then again at the end of the same frame.
    EXPECT_EQ(runner->events, (std::vector<std::string>{"f0", "f1", "end"}));
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    runner->startRoutine(runner->parent());
    EXPECT_EQ(runner->events, (std::vector<std::string>{"child-start"}));
    h.step();
    // One step both ends the child and continues the parent; the return to the parent costs no
    // extra frame.
    EXPECT_EQ(runner->events, (std::vector<std::string>{"child-start", "child-end", "parent-after-child"}));
}

TEST_F(RoutineFixture, StopsByIdByOwnerDestructionAndDeactivation) {
    bool flag = false;
    auto id = runner->startRoutine(runner->until(&flag));
    EXPECT_TRUE(h.app().routines().isRunning(id));
    runner->stopRoutine(id);
    // Set the flag after the stop: a routine still alive would now log "until" within the two
    // steps.
    flag = true;
    h.step(2);
    EXPECT_TRUE(runner->events.empty());

    flag = false;
    runner->startRoutine(runner->until(&flag));
    runner->sceneObject().setActive(false); // deactivation ends the object's routines
    runner->sceneObject().setActive(true);
    // Becoming active again does not bring the routine back, even with its condition now true.
    flag = true;
    h.step(2);
    EXPECT_TRUE(runner->events.empty());

    flag = false;
    runner->startRoutine(runner->waitScaled(0.5f));
    // A count of 1 also shows that the two earlier routines have left the list.
    EXPECT_EQ(h.app().routines().countOf(runner), 1);
    h.scenes().destroy(runner->sceneObject());
    h.step();
    EXPECT_EQ(h.app().routines().count(), 0); // the owner is gone, so is its routine
    // Runs past the 0.5 s wait; runner points to a destroyed component from here on and must not
    // be used.
    h.stepSeconds(1.0f);
}

TEST_F(RoutineFixture, AFailingRoutineLogsAndEnds) {
    runner->startRoutine(runner->throws());
    h.step(2);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(h.app().routines().count(), 0);
}

TEST_F(RoutineFixture, InactiveObjectsCannotStartRoutines) {
    runner->sceneObject().setActive(false);
    EXPECT_FALSE(runner->startRoutine(runner->frames()));
    // frames() would log "f0" as soon as it started, so an empty list shows that its body never
    // ran.
    EXPECT_TRUE(runner->events.empty());
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "inactive"));
}

} // namespace
