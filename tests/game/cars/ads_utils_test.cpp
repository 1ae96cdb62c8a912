/*
 * Checks that an advert request answers its handler with Failed before returning, and that the
 * last advert time is taken from the engine clock at first use and not stored while requests fail.
 */
#include "engine/core/time.h"
#include "game/cars/ads_utils.h"
#include "game/progression/leveldata.h"
#include "game/progression/xplayer_prefs.h"
#include "tests/support/fresh_install.h"

#include <vector>

using AdsUtilsTest = FreshInstall;
using Result = AdsUtils::UShowResult;

TEST_F(AdsUtilsTest, EveryRequestCompletesAtOnceAsFailed) {
    harness->loadScene("Menu", [](engine::Scene&) {});
    harness->stepSeconds(1);
    leveldata::incrementTotalPlayTime();
    using Request = void (*)(AdsUtils::Handler);
    for (Request request : {&AdsUtils::showAdOnEventEnd, &AdsUtils::ShowAdWithSkippingDisabled}) {
        // A fresh list for each request, compared with no step in between: a delayed handler would
        // leave it empty, and a repeated one would leave two entries.
        std::vector<Result> results;
        request([&](Result r) { results.push_back(r); });
        EXPECT_EQ(results, std::vector<Result>{Result::Failed})
            << "the handler ran once, before the call returned";
        request({}); // a caller without a handler is fine too
    }
    EXPECT_FALSE(XPlayerPrefs::HasKey("time_of_last_ad")) << "never written while every result is Failed";
}

TEST_F(AdsUtilsTest, TheLastAdvertTimeDefaultsToTheClockAtFirstUse) {
    harness->loadScene("Menu", [](engine::Scene&) {});
    harness->stepSeconds(2.5f, 0.5f);
    const float firstUse = static_cast<float>(engine::Time::time());
    AdsUtils::showAdOnEventEnd([](Result) {});
    // Three more seconds pass before the value is read, so a clock read at that moment would give
    // about 5.5 instead of 2.5.
    harness->stepSeconds(3, 0.5f);
    EXPECT_EQ(AdsUtils::timeOfLastAd().KEY, "time_of_last_ad");
    EXPECT_FLOAT_EQ(AdsUtils::timeOfLastAd().value(), firstUse) << "fixed when the class was first used";
    EXPECT_GT(firstUse, 2.0f);
}
