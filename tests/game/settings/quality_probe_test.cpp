// tests/game/settings/quality_probe_test.cpp — the first launch's pick from the measured rates, and
// the measurement kept for the settings to show.
#include "game/settings/quality_probe.h"

#include "engine/storage/store_session.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Step = quality_probe::Step;

// The rates stand in the order BatterySafer, Medium, HighEnd, and the highest step at 60 or more
// wins whatever the lower ones measured: exactly 60 holds, 59.9 does not. NAN in the middle
// therefore does not keep 90 from choosing HighEnd, while an infinite top rate is passed over for
// Medium's 90.
TEST(QualityProbeTest, PicksTheBestStepThatHoldsSixtyFramesASecond) {
    const struct {
        std::array<float, 3> fps;
        Step expected;
    } cases[] = {
        {{200, 120, 90}, Step::HighEnd},
        {{200, 120, 59.9f}, Step::Medium},
        {{200, 60, 30}, Step::Medium},
        {{61, 59, 58}, Step::BatterySafer},
        {{20, 10, 5}, Step::BatterySafer}, // nothing holds: the fastest step
        {{200, NAN, 90}, Step::HighEnd},
        {{200, 90, INFINITY}, Step::Medium}, // a rate that is no number is no measurement
    };
    for (const auto& c : cases)
        EXPECT_EQ(quality_probe::pickStep(c.fps), c.expected)
            << c.fps[0] << " / " << c.fps[1] << " / " << c.fps[2];
}

TEST(QualityProbeTest, TheChoiceIsKeptAndShownAndADamagedRecordIsNone) {
    engine::Harness h;
    engine::StoreSession store("");
    EXPECT_FALSE(quality_probe::stored());
    EXPECT_EQ(quality_probe::describe(), "");
    // One call selects the step, stores it as 1 and keeps the three rates for describe(), which
    // calls Medium "Good".
    quality_probe::apply({Step::Medium, {140, 72, 41}});
    EXPECT_EQ(PerformanceQualitySettings::SelectedQuality(), Step::Medium);
    EXPECT_EQ(engine::PlayerPrefs::getInt(PerformanceQualitySettings::PERFORMANCE_SETTING_PLAYER_PREF_KEY),
              1);
    EXPECT_EQ(quality_probe::describe(), "First start picked Good: 140 / 72 / 41 fps");
    // Each text replaces the valid record apply() wrote. Among them are steps outside the three, 7
    // and -1, and a valid step followed by a word where a rate belongs.
    for (const char* damaged : {"", "7 1 2 3", "1 fast", "-1 1 2 3"}) {
        engine::PlayerPrefs::setString(quality_probe::RESULT_KEY, damaged);
        EXPECT_FALSE(quality_probe::stored()) << damaged;
    }
    EXPECT_TRUE(h.log().contains("QUALITY_PROBE is no measurement")) << "a damaged record is reported";
}

} // namespace
