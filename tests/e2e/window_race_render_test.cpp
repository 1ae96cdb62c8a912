// tests/e2e/window_race_render_test.cpp — the race on the test map as the window shows it.
#include "app/window_race.h"
#include "tests/engine/render/gl_fixture.h"

#include "engine/physics/physics_world.h"
#include "engine/render/image.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/driving/input_key_query.h"

#include <cstdlib>

using namespace engine;
using render_test::GlTest;
using render_test::imageDifference;

namespace {
bool isSkyBlue(const Color& c) {
    return c.b > c.r + 0.1f && c.b > c.g;
}
} // namespace

TEST_F(GlTest, TheTestMapRaceShowsSkyGroundAndTheRunningClock) {
    // The renderer draws what physics moved: in the window it comes after physics, here the
    // frame is still at rest (no step of time), so the order does not matter.
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    InputKeyQuery::install();
    ASSERT_TRUE(app::loadWindowRace(h->app(), "Desert", 0)) << "content folder: $VAROK_CONTENT_DIR";
    h->stepSeconds(4.5f, 0.1f); // past the countdown: the clock runs
    Text* time = app::raceTimeText(h->scene());
    ASSERT_TRUE(time);
    EXPECT_NE(time->text, "0:00.00") << "the clock does not run";

    h->step(1, 0.0f); // a frame without time passing, twice: only the text differs
    const Image with = frame();
    ASSERT_EQ(with.width, 1280);
    ASSERT_EQ(with.height, 720);
    ASSERT_TRUE(writePng(tempPath("window_race.png"), with));
    EXPECT_TRUE(isSkyBlue(with.average(0, 0, 1280, 30))) << "no sky at the top";
    EXPECT_FALSE(isSkyBlue(with.average(0, 690, 1280, 30))) << "no ground at the bottom";

    time->setEnabled(false);
    h->step(1, 0.0f);
    const Image without = frame();
    const Rect r = time->screenRect();
    const int x = static_cast<int>(r.x), y = 720 - static_cast<int>(r.y + r.height);
    const int w = static_cast<int>(r.width), hgt = static_cast<int>(r.height);
    ASSERT_GT(w, 100);
    int changed = 0, changedOutside = 0;
    for (int py = 0; py < 720; ++py)
        for (int px = 0; px < 1280; ++px) {
            const Color a = with.pixel(px, py), b = without.pixel(px, py);
            const bool differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f;
            const bool inside = px >= x && px < x + w && py >= y && py < y + hgt;
            (inside ? changed : changedOutside) += differs;
        }
    EXPECT_GT(changed, w * hgt / 50) << "the time text is not drawn in its box";
    EXPECT_EQ(changedOutside, 0) << "the time text drew outside its box";
    EXPECT_GT(imageDifference(with, without), 0.0f);
}
