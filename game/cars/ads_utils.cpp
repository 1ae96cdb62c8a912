/*
 * Passes both kinds of request through RequestAd to completed, which runs the handler on the
 * caller's stack. The stored time is created once, on first use, and shared by all calls until a
 * static reset.
 */
#include "game/cars/ads_utils.h"

#include "engine/core/time.h"
#include "game/progression/leveldata.h"
#include "game/progression/persistent_keys.h"

const Storage::StoredFloat& AdsUtils::timeOfLastAd() {
    if (!timeOfLastAd_)
        timeOfLastAd_ = std::make_unique<Storage::StoredFloat>(PersistentKeys::TIME_OF_LAST_AD,
                                                               static_cast<float>(engine::Time::time()));
    return *timeOfLastAd_;
}

void AdsUtils::ShowAdWithSkippingDisabled(Handler handler) {
    RequestAd(std::move(handler), false);
}

void AdsUtils::showAdOnEventEnd(Handler handler) {
    RequestAd(std::move(handler), true);
    completed(UShowResult::Failed, Handler());
}

void AdsUtils::RequestAd(Handler handler, bool /*skippable: for an attached service*/) {
    (void)timeOfLastAd(); // the class is in use from here on
    completed(UShowResult::Failed, handler);
}

void AdsUtils::completed(UShowResult result, const Handler& handler) {
    // A failed request leaves the stored time as it was.
    if (result != UShowResult::Failed) timeOfLastAd().setValue(leveldata::getTotalPlayTime());
    if (handler) handler(result);
}
