/*
 * Feeds the gearbox a speed, a reverse flag, the two top speeds and a time step by hand, with no
 * car or physics. Its gear and rpm depend on earlier updates as well as the current speed, so the
 * tests run sequences of 0.01 s steps and compare neighbouring results.
 */
#include "engine/vehicle/gearbox.h"

#include <gtest/gtest.h>

using engine::Gearbox;

TEST(Gearbox, ShiftsUpWhileAcceleratingAndDownWhileSlowing) {
    Gearbox box;
    int lastGear = 1;
    float lastRpm = 0;
    for (int i = 0; i <= 250; ++i) { // 0 .. 25 m/s over 2.5 s
        box.update(0.1f * static_cast<float>(i), false, 24, 8, 0.01f);
        EXPECT_GE(box.gear, lastGear) << "never down while speeding up";
        EXPECT_LE(box.rpm, box.maxRpm * 1.1f);
        EXPECT_GE(box.rpm, box.idleRpm);
        // Only compared within one gear, since an upshift may lower the rpm although the speed
        // rises.
        if (box.gear == lastGear && i > 0) {
            EXPECT_GE(box.rpm, lastRpm) << "within a gear rpm follows speed";
        }
        lastGear = box.gear;
        lastRpm = box.rpm;
    }
    EXPECT_EQ(box.gear, Gearbox::GEARS);
    for (int i = 250; i >= 0; --i) {
        box.update(0.1f * static_cast<float>(i), false, 24, 8, 0.01f);
        EXPECT_LE(box.gear, lastGear) << "never up while slowing";
        lastGear = box.gear;
    }
    for (int i = 0; i < 100; ++i) box.update(0, false, 24, 8, 0.01f); // the last shift waits its turn
    EXPECT_EQ(box.gear, 1);
}

TEST(Gearbox, HoldsAGearAtSteadySpeedAndKeepsTheMinimumShiftTime) {
    for (float speed : {3.0f, 9.0f, 14.0f, 20.0f}) {
        Gearbox box;
        // Two seconds let the box climb to its gear; after that, three seconds at the same speed
        // must not change it.
        for (int i = 0; i < 200; ++i) box.update(speed, false, 24, 8, 0.01f);
        const int settled = box.gear;
        for (int i = 0; i < 300; ++i) {
            box.update(speed, false, 24, 8, 0.01f);
            ASSERT_EQ(box.gear, settled) << speed << " m/s: no hunting";
        }
    }
    Gearbox box;
    int shifts = 0, last = box.gear;
    for (int i = 0; i < 30; ++i) { // 0.3 s of hard acceleration: at most one shift
        box.update(30, false, 24, 8, 0.01f);
        // The comparison adds 1 for a changed gear and 0 otherwise.
        shifts += box.gear != last;
        last = box.gear;
    }
    EXPECT_EQ(shifts, 1);
}

TEST(Gearbox, ReverseGearAndRevLimiter) {
    Gearbox box;
    box.update(0, true, 24, 8, 0.01f);
    EXPECT_EQ(box.gear, -1);
    // 8.3 is already above the reverse speed of 8 passed in, yet torque remains; at 9.5 it is
    // gone, so the limiter cuts in between.
    box.update(-8.3f, true, 24, 8, 0.01f);
    EXPECT_GT(box.torqueFactor(), 0) << "just under the reverse limit";
    box.update(-9.5f, true, 24, 8, 0.01f);
    EXPECT_EQ(box.torqueFactor(), 0) << "past it";
    box.update(2, false, 24, 8, 0.01f);
    EXPECT_EQ(box.gear, 1);
    EXPECT_GE(box.torqueFactor(), 0.8f);
    EXPECT_LE(box.torqueFactor(), 1.0f);
}
