// game/cars/ads_utils.h — the one gateway for video adverts. No advertising service is attached,
// so every request completes at once, before the asking call returns, with `Failed`.
#pragma once
#include "engine/core/static_state.h"
#include "game/progression/storage.h"

#include <functional>
#include <memory>

class AdsUtils {
public:
    AdsUtils() = delete;

    enum class UShowResult { Failed = 0, Skipped = 1, Finished = 2 };
    using Handler = std::function<void(UShowResult)>;

    /// The placement of adverts that cannot be skipped.
    static constexpr const char* DISALLOW_SKIPPING_PLACEMENT_ID = "rewardedVideo";

    /// An advert that cannot be skipped (the store's free gold); `handler` has run on return.
    static void ShowAdWithSkippingDisabled(Handler handler);
    /// A skippable advert after a race; `handler` has run on return.
    static void showAdOnEventEnd(Handler handler);

    /// Total play time (s) at the end of the last advert that was not `Failed`; absent, the
    /// engine time when the class was first used.
    [[nodiscard]] static const Storage::StoredFloat& timeOfLastAd();

private:
    static void RequestAd(Handler handler, bool skippable);
    static void completed(UShowResult result, const Handler& handler);

    static inline std::unique_ptr<Storage::StoredFloat> timeOfLastAd_;
    static inline engine::StaticReset reset_{[] { timeOfLastAd_.reset(); }};
};
