// game/menus/store_ui.h — the store panel: four currency packages bought through the purchase
// layer and one gold for an advert, with a per-day count of the adverts watched.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/cars/ads_utils.h"
#include "game/progression/storage.h"

#include <functional>
#include <memory>

namespace engine {
class Button;
}

class StoreUI : public engine::Component {
public:
    static constexpr int MAX_TIME_GOLD_ADS_PER_DAY = 5;

    /// Each button's first child holds the amount text, the first child of its second child the price.
    engine::Ref<engine::Button> btnBuy25k, btnBuy150k, btnBuyG1, btnBuyG22, btnBuyG250;
    /// The local time; tests set their own.
    std::function<Storage::DateTime()> now = [] { return std::chrono::system_clock::now(); };
    /// Tells the player something (the header's message panel); unset, nothing is shown.
    std::function<void(const std::string&)> showMessage;
    /// What the free-gold button answers when no advert could be shown, or the advert was skipped.
    static constexpr const char* NO_ADVERT_TEXT = "No advert is available right now. Try again later.";
    static constexpr const char* SKIPPED_ADVERT_TEXT = "The advert was skipped: no free gold this time.";

    [[nodiscard]] const Storage::StoredDate& lastDayGoldAds();
    [[nodiscard]] static const Storage::StoredInt& goldAdsCountForToday();

    void showAdForGold();
    void refreshGoldAdUI();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in store_ui.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void writeLabels();
    void onAdResult(AdsUtils::UShowResult result);
    static inline std::unique_ptr<Storage::StoredDate> lastDayGoldAds_;
    static inline engine::StaticReset reset_{[] { lastDayGoldAds_.reset(); }};
};
