// tests/engine/core/invoke_test.cpp — scheduled calls by name on scaled time.
#include "tests/support/harness.h"
#include "engine/scene/component.h"

#include <gtest/gtest.h>

namespace {

class Caller : public engine::Component {};

struct InvokeFixture : ::testing::Test {
    engine::Harness h;
    Caller* c = nullptr;
    void SetUp() override {
        // The builder callback fills c, so c is null until loadScene has run it; the scene object
        // owns the component.
        h.loadScene("I", [&](engine::Scene& s) { c = &s.createObject("c").addComponent<Caller>(); });
        h.step();
    }
};

TEST_F(InvokeFixture, RunsOnceAfterItsDelay) {
    int calls = 0;
    c->invoke("once", 0.5f, [&] { ++calls; });
    EXPECT_TRUE(c->isInvoking("once"));
    // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and past it.
    h.stepSeconds(0.45f);
    EXPECT_EQ(calls, 0);
    h.stepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(c->isInvoking("once"));
    h.stepSeconds(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokeFixture, RepeatsUntilCancelledByName) {
    int ticks = 0, other = 0;
    c->invokeRepeating("tick", 0.1f, 0.25f, [&] { ++ticks; });
    c->invokeRepeating("other", 0.1f, 0.25f, [&] { ++other; });
    h.stepSeconds(1.0f, 0.01f); // due at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(ticks, 4);
    c->cancelInvoke("tick");
    EXPECT_FALSE(c->isInvoking("tick"));
    EXPECT_TRUE(c->isInvoking());
    // The schedule goes on at 1.1, 1.35, 1.6 and 1.85, so other reaches 8 at two seconds while
    // ticks stays at 4.
    h.stepSeconds(1.0f, 0.01f);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(other, 8);
    c->cancelInvoke();
    EXPECT_FALSE(c->isInvoking());
}

TEST_F(InvokeFixture, NothingComesDueAtTimeScaleZero) {
    int calls = 0;
    c->invoke("paused", 0.1f, [&] { ++calls; });
    engine::Time::setTimeScale(0);
    h.stepSeconds(1.0f);
    EXPECT_EQ(calls, 0);
    engine::Time::setTimeScale(1);
    // None of the paused second counts towards the delay, so the full 0.1 s still has to pass
    // here.
    h.stepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokeFixture, EndsWithItsOwner) {
    int calls = 0;
    c->invoke("late", 10.0f, [&] { ++calls; });
    h.scenes().destroy(c->sceneObject());
    h.step();
    // Ask the application with c as the key, since the component has gone with its object by now.
    EXPECT_FALSE(h.app().invokes().isInvoking(c));
    h.stepSeconds(11.0f, 0.1f);
    EXPECT_EQ(calls, 0);
}

} // namespace
