// tests/game/menus/profile_details_test.cpp — the achievements' medal steps at 0, just below and at
// each threshold, and the measures each achievement reads from the stores.
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/profile_details.h"
#include "game/progression/leveldata.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/xplayer_prefs.h"
#include "game/progression/xppoints.h"
#include "tests/support/fresh_install.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Step = ProfileDetails::Step;

// Turns a step into text so that a failed comparison prints "bronze" against "silver" and not bare
// numbers. The return after the switch serves a value outside the four enumerators.
const char* stepName(Step s) {
    switch (s) {
    case Step::Base:
        return "base";
    case Step::Bronze:
        return "bronze";
    case Step::Silver:
        return "silver";
    case Step::Gold:
        return "gold";
    }
    return "?";
}

// Each achievement's thresholds as measures: bronze, silver and gold (the gold target).
struct Tiers {
    const char* name;
    float bronze, silver, gold;
};
// The rows follow the order of achievements(), because the test pairs the two by index. The lower
// thresholds are the gold target divided by the achievement's factors: TROPHY HUNTER with 4 and 2
// gives 100 / 4 = 25 and 100 / 2 = 50.
const Tiers TIERS[] = {
    {"TROPHY HUNTER", 25, 50, 100},          {"COLLECTOR", 4, 8, 12}, // a catalogue of 12 cars
    {"WORLD TRAVELLER", 40000, 100000, 1e6}, {"EXPERT", 40000, 200000, 2e6},
    {"OFFROAD JUNKIE", 20, 100, 1000},       {"TUNER", 4, 40, 400}, // 400 upgrades in all
    {"ENTHUSIAST", 7200, 72000, 720000},
};

TEST(ProfileDetails, EveryAchievementTurnsBronzeSilverAndGoldExactlyAtItsThresholds) {
    const auto achievements = ProfileDetails::achievements();
    ASSERT_EQ(std::size(TIERS), achievements.size());
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        const ProfileDetails::Achievement& a = achievements[i];
        const Tiers& t = TIERS[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(a.name, t.name) << "in panel order";
        struct Case {
            float measure;
            Step step;
            float bar; // towards the next step
        };
        // A tenth of a percent under a threshold is far more than float rounding can bridge, so
        // the lower step must still hold there.
        const float below = 0.999f;
        // The bar measures from zero to the next threshold, not from the step just reached: at 25
        // TROPHY HUNTER turns bronze and its bar reads 25 / 50 = 0.5. On gold it is not capped, so
        // three times the target gives 3.
        const Case cases[] = {
            {0, Step::Base, 0},
            {t.bronze * below, Step::Base, below},
            {t.bronze, Step::Bronze, t.bronze / t.silver},
            {t.silver * below, Step::Bronze, below},
            {t.silver, Step::Silver, t.silver / t.gold},
            {t.gold * below, Step::Silver, below},
            {t.gold, Step::Gold, 1},
            {t.gold * 3, Step::Gold, 3},
        };
        for (const Case& c : cases) {
            // standingOf takes progress as a share of the gold target, hence the division. For
            // OFFROAD JUNKIE, 20 / 1000 = 0.02 is exactly 1 / 50, the bronze limit, and 0.02 × 10
            // = 0.2 is the bar towards silver.
            const ProfileDetails::Standing s =
                ProfileDetails::standingOf(a.bronzeFactor, a.silverFactor, c.measure / t.gold);
            // One side is made a std::string so that the texts are compared; two char pointers
            // would be compared by address.
            EXPECT_EQ(stepName(s.step), std::string(stepName(c.step))) << "at " << c.measure;
            EXPECT_NEAR(s.bar, c.bar, 1e-4f) << "at " << c.measure;
        }
    }
}

class ProfileMeasures : public FreshInstall {
protected:
    // The hook is global and would otherwise keep feeding this test's events to later tests.
    ~ProfileMeasures() override { xppoints::allValidEvents = nullptr; }
    // An unknown name is recorded as a failure without stopping the test, and the empty
    // achievement returned lets the remaining checks run.
    static ProfileDetails::Achievement named(const std::string& name) {
        for (const auto& a : ProfileDetails::achievements())
            if (a.name == name) return a;
        ADD_FAILURE() << "no achievement " << name;
        return {};
    }
    static Step stepOf(const ProfileDetails::Achievement& a) {
        return ProfileDetails::standingOf(a.bronzeFactor, a.silverFactor, a.progress).step;
    }
};

TEST_F(ProfileMeasures, TheDescriptionsAndProgressComeFromTheStoresAndTheEventTiles) {
    useCulture("de-DE");
    // Ten events, three of them gold: 9 of 30 medal points, 30 %.
    xppoints::allValidEvents = [] {
        // Besides the medals, the list fixes the points: 7 × 1000 + 3 × 41000 = 130000, which is
        // the WORLD TRAVELLER text below and lies between its silver limit of 100000 and gold at
        // 1000000. Position 5 earns no medal points, so only the three golds count, 3 × 3 = 9.
        std::vector<xppoints::EventResult> events(10, {1000, 5});
        for (int i = 0; i < 3; ++i)
            events[static_cast<std::size_t>(i)] = {41000, 1};
        return events;
    };
    xppoints::xpPoints.setValue(1234567);
    xppoints::nrFinishLineReached.setValue(20);
    // One second short of the 7200 for bronze. The text must cut 1 h 59 min 59 s down to whole
    // minutes, not round it up to 2 h, and the bar must stay just under 1 at 7199 / 7200.
    XPlayerPrefs::SetFloat(leveldata::TOTAL_TIME_KEY, 7199);

    const auto trophy = named("TROPHY HUNTER");
    EXPECT_EQ(trophy.description, "30% total progress");
    EXPECT_EQ(stepOf(trophy), Step::Bronze);
    // Progress is 0.3, past the bronze limit of 1 / 4, and the bar towards silver is 0.3 × 2 =
    // 0.6.
    EXPECT_NEAR(ProfileDetails::standingOf(4, 2, trophy.progress).bar, 0.6f, 1e-5f);
    EXPECT_EQ(named("WORLD TRAVELLER").description, "130.000 PTS");
    EXPECT_EQ(stepOf(named("WORLD TRAVELLER")), Step::Silver);
    EXPECT_EQ(named("EXPERT").description, "1.234.567 XP");
    const auto junkie = named("OFFROAD JUNKIE");
    EXPECT_EQ(junkie.description, "20 completed events");
    EXPECT_EQ(stepOf(junkie), Step::Bronze);
    EXPECT_NEAR(ProfileDetails::standingOf(50, 10, junkie.progress).bar, 0.2f, 1e-5f);
    const auto fan = named("ENTHUSIAST");
    EXPECT_EQ(fan.description, "1h 59min play time");
    EXPECT_EQ(stepOf(fan), Step::Base);
    const float bar = ProfileDetails::standingOf(100, 10, fan.progress).bar;
    EXPECT_LT(bar, 1);
    EXPECT_GT(bar, 0.999f);
    // Without a catalogue or upgrades there is nothing to divide by: no progress, no fault.
    EXPECT_EQ(named("COLLECTOR").progress, 0);
    EXPECT_EQ(named("TUNER").progress, 0);
}

TEST_F(ProfileMeasures, OpeningTheProfileBringsTheStoredPlayTimeUpToDate) {
    XPlayerPrefs::SetFloat(leveldata::TOTAL_TIME_KEY, 100);
    harness->loadScene("Empty", [](engine::Scene&) {});
    // With 100 s stored, 32 frames of 0.25 s add 8 s, so the total must read 108 s once the
    // achievements have been asked for.
    harness->stepSeconds(8, 0.25f);
    (void)ProfileDetails::achievements();
    EXPECT_NEAR(leveldata::getTotalPlayTime(), 108, 0.01f);
}

TEST(ProfileDetails, NumbersAreGroupedInTheDevicesCulture) {
    // The culture is global and this test has no fixture to restore it. The loop uses EXPECT and
    // not ASSERT, so a mismatch does not skip the restoring line at the end.
    const engine::Culture saved = engine::Culture::current();
    struct Case {
        const char* culture;
        long long value;
        const char* text;
    };
    // 999 and 1000 sit on either side of the first separator, and the minus sign must not be
    // counted as a digit of a group.
    for (const Case& c : {Case{"de-DE", 0, "0"}, Case{"de-DE", 999, "999"}, Case{"de-DE", 1000, "1.000"},
                          Case{"de-DE", 2000000, "2.000.000"}, Case{"en-US", 1234567, "1,234,567"},
                          Case{"de-DE", -40000, "-40.000"}}) {
        engine::Culture::setCurrent(engine::Culture::named(c.culture));
        EXPECT_EQ(ProfileDetails::numberN0(c.value), c.text) << c.culture;
    }
    engine::Culture::setCurrent(saved);
}

} // namespace
