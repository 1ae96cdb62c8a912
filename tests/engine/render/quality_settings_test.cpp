// tests/engine/render/quality_settings_test.cpp
#include "tests/support/harness.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
// Starts at -1, which is no valid level, so a missed notification cannot pass for one. It is a
// global because the handler is bound as a plain function and has no object to store into.
int lastRaised = -1;
void onChanged(int index) {
    lastRaised = index;
}
} // namespace

TEST(QualitySettings, NamedLevelsSwitchAtRunTimeAndNotify) {
    Harness h;
    EXPECT_EQ(QualitySettings::names(),
              (std::vector<std::string>{"Fastest", "BatterySafer", "Medium", "HighEnd"}));
    EXPECT_EQ(QualitySettings::current().name, "Medium");
    EXPECT_EQ(QualitySettings::indexOf("HighEnd"), 3);
    EXPECT_EQ(QualitySettings::indexOf("highend"), -1); // names match exactly

    QualitySettings::changed().add(MulticastEvent<int>::bindFunction<&onChanged>());
    QualitySettings::setQualityLevel(QualitySettings::indexOf("BatterySafer"));
    // "BatterySafer" is second in the list of names, so the event must carry index 1.
    EXPECT_EQ(lastRaised, 1);
    EXPECT_EQ(QualitySettings::current().shadowResolution, 0);
    QualitySettings::setQualityLevel(3);
    EXPECT_GT(QualitySettings::current().shadowResolution, 0);
    // Only 0 to 3 exist. A level out of range is refused with a warning, and the level set before
    // stays in force.
    QualitySettings::setQualityLevel(12);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 3);
    EXPECT_TRUE(h.log().contains(LogLevel::Warning, "no quality level 12"));
}

TEST(QualitySettings, ANewApplicationStartsAtTheDefaultLevelAndLook) {
    {
        // The inner scope destroys the first harness before the second is built. The settings are
        // reached through static functions, so without a reset these changes would show up in the
        // next application.
        Harness h;
        QualitySettings::setQualityLevel(0);
        RenderSettings::setFog(true);
    }
    Harness h;
    EXPECT_EQ(QualitySettings::current().name, "Medium");
    EXPECT_FALSE(RenderSettings::fog());
    // Listeners must go too, including one that an earlier test in the same process may have
    // added.
    EXPECT_TRUE(QualitySettings::changed().empty());
}

TEST(RenderSettings, FogFactorFollowsTheMode) {
    Harness h;
    // A reference to the live state, so each write below counts from the next `fogFactor` call on.
    RenderSettingsState& s = RenderSettings::state();
    s.fogStartDistance = 10;
    s.fogEndDistance = 110;
    s.fogDensity = 0.02f;
    struct Case {
        bool fog;
        FogMode mode;
        float distance, factor;
    };
    // The factor is the share of the object's own colour that is left, 1 meaning no fog. Linear at
    // 60 gives (110 - 60) / (110 - 10) = 0.5 and is clamped outside the range. At 50 the density
    // times distance is 1, where both exponential modes agree; at 100 it is 2, and squaring gives
    // exp(-4), which tells them apart.
    const Case cases[] = {
        {false, FogMode::Linear, 500, 1},
        {true, FogMode::Linear, 5, 1},
        {true, FogMode::Linear, 60, 0.5f},
        {true, FogMode::Linear, 200, 0},
        {true, FogMode::Exponential, 50, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 50, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 100, std::exp(-4.0f)},
    };
    for (const Case& c : cases) {
        s.fog = c.fog;
        s.fogMode = c.mode;
        EXPECT_NEAR(RenderSettings::fogFactor(c.distance), c.factor, 1e-4f)
            << static_cast<int>(c.mode) << " " << c.distance;
    }
}

TEST(RenderSettings, AmbientIsFlatOrFromTheSky) {
    Harness h;
    RenderSettingsState& s = RenderSettings::state();
    s.ambientMode = AmbientMode::Flat;
    s.ambientLight = Color(0.2f, 0.3f, 0.4f);
    // Flat mode must ignore the direction, so opposite normals get the same colour.
    EXPECT_EQ(RenderSettings::ambientFor(VEC3_UP), RenderSettings::ambientFor(-VEC3_UP));
    EXPECT_FLOAT_EQ(RenderSettings::ambientFor(VEC3_UP).b, 0.4f);
    s.ambientMode = AmbientMode::Skybox;
    // Black ground makes the downward result exactly zero. The sky colours are not set here, so
    // the upward check rests on those the state starts with.
    s.skyGroundColor = Color::black();
    const Color up = RenderSettings::ambientFor(VEC3_UP), down = RenderSettings::ambientFor(-VEC3_UP);
    EXPECT_GT(up.b, 0.3f);
    EXPECT_FLOAT_EQ(down.b, 0);
}
