// tests/engine/app/window_size_test.cpp — the size a window opens at on a display of a given size.
#include "engine/app/window_backend.h"

#include <gtest/gtest.h>

namespace {

using engine::WindowSize;

TEST(WindowSize, FitsTheUsableAreaOfTheDisplayKeepingItsShape) {
    const struct {
        WindowSize wanted, usable, expected;
    } cases[] = {
        {{1280, 720}, {1920, 1080}, {1280, 720}}, // fits: as asked
        {{1280, 720}, {1422, 800}, {1279, 719}},  // 1280 > 90 % of 1422: the largest 16:9 inside
        {{1280, 720}, {800, 600}, {720, 405}},    // the narrow side decides
        {{1280, 720}, {800, 560}, {720, 405}},    // a task bar takes some height
        {{1280, 720}, {1280, 400}, {640, 360}},   // a wide, low display: the height decides
        {{1000, 1000}, {800, 600}, {540, 540}},   // a remembered square window keeps its shape
        {{1280, 720}, {0, 0}, {1280, 720}},       // the display did not say
        {{1280, 720}, {300, 200}, {320, 180}},    // never smaller than the least usable window
        {{100, 50}, {1920, 1080}, {320, 180}},    // a stored size too small grows to the least one
    };
    for (const auto& c : cases) {
        const WindowSize got = engine::fitWindowSize(c.wanted, c.usable);
        EXPECT_EQ(got, c.expected) << c.wanted.width << "x" << c.wanted.height << " on " << c.usable.width
                                   << "x" << c.usable.height << ": " << got.width << "x" << got.height;
    }
}

} // namespace
