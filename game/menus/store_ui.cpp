#include "game/menus/store_ui.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"
#include "game/online/purchaser.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"

namespace {

// Passes null through, so callers can hand over a child that may be missing.
engine::Text* textOf(engine::SceneObject* o) {
    return o ? o->getComponentInChildren<engine::Text>(true) : nullptr;
}

/// Amount in the button's first child, price in the first child of its second child.
void writeButton(const engine::Ref<engine::Button>& button, const std::string& amount,
                 const std::string& price) {
    engine::Button* b = button.get();
    if (!b) return;
    const auto children = b->sceneObject().children();
    if (children.size() < 2) {
        engine::logError("[StoreUI] " + b->sceneObject().name() + " lacks its amount and price children");
        return;
    }
    if (engine::Text* t = textOf(children[0])) t->text = amount;
    const auto inner = children[1]->children();
    if (engine::Text* t = textOf(inner.empty() ? nullptr : inner[0])) t->text = price;
}

// The lambda keeps a reference to the product, so pass only objects that outlive the button, such
// as the Purchaser's static packages. The Purchaser itself is looked up at click time and may
// appear after the button is wired.
void buyOnClick(const engine::Ref<engine::Button>& button, const Purchaser::InAppProduct& product) {
    if (engine::Button* b = button.get())
        b->onClick.addListener([&product] {
            if (Purchaser* p = Purchaser::Instance())
                p->BuyProductID(product.PRODUCT_ID);
            else
                engine::logInfo("BuyProductID FAIL. Not initialized.");
        });
}

} // namespace

// Built on first use because its default needs this panel's clock; later calls from other panels
// get the same object.
const Storage::StoredDate& StoreUI::lastDayGoldAds() {
    if (!lastDayGoldAds_) lastDayGoldAds_ = std::make_unique<Storage::StoredDate>("last_day_gold_ad", now());
    return *lastDayGoldAds_;
}

const Storage::StoredInt& StoreUI::goldAdsCountForToday() {
    static const Storage::StoredInt count{"gold_ads_cnt", 0};
    return count;
}

void StoreUI::Start() {
    buyOnClick(btnBuy25k, Purchaser::SMALL_COIN_PACKAGE);
    buyOnClick(btnBuy150k, Purchaser::LARGE_COIN_PACKAGE);
    buyOnClick(btnBuyG22, Purchaser::MEDIUM_GOLD_PACKAGE);
    buyOnClick(btnBuyG250, Purchaser::LARGE_GOLD_PACKAGE);
    if (engine::Button* b = btnBuyG1.get())
        b->onClick.addListener([self = engine::Ref<StoreUI>(this)] {
            if (self) self->showAdForGold();
        });
    writeLabels();
}

// Prices read "-" until the store has answered, so labels are written again whenever the panel is
// shown.
void StoreUI::OnEnable() {
    refreshGoldAdUI();
    writeLabels();
}

void StoreUI::writeLabels() {
    const auto price = [](const Purchaser::InAppProduct& p) {
        return Purchaser::getProductMetadata(p).localizedPriceString;
    };
    writeButton(btnBuy25k, Money::moneyToString(Purchaser::SMALL_COIN_PACKAGE.coinReward),
                price(Purchaser::SMALL_COIN_PACKAGE));
    writeButton(btnBuy150k, Money::moneyToString(Purchaser::LARGE_COIN_PACKAGE.coinReward),
                price(Purchaser::LARGE_COIN_PACKAGE));
    writeButton(btnBuyG1, "1 Gold", "Free");
    writeButton(btnBuyG22, std::to_string(Purchaser::MEDIUM_GOLD_PACKAGE.goldReward) + " Gold",
                price(Purchaser::MEDIUM_GOLD_PACKAGE));
    writeButton(btnBuyG250, std::to_string(Purchaser::LARGE_GOLD_PACKAGE.goldReward) + " Gold",
                price(Purchaser::LARGE_GOLD_PACKAGE));
}

void StoreUI::refreshGoldAdUI() {
    const Storage::DateTime current = now();
    const Storage::StoredDate& last = lastDayGoldAds();
    // Hours and days both truncate towards zero: 23 h 59 min gives 23 / 24 = 0 and keeps the
    // window, 24 h gives 1 and -30 h gives -1, which both start a new one.
    const auto elapsed = current - last.value();
    // A whole day either way (the clock set back counts too) starts a new advert window.
    if (std::chrono::duration_cast<std::chrono::hours>(elapsed).count() / 24 != 0) {
        goldAdsCountForToday().setValue(0);
        last.setValue(current);
    } else {
        // The start of the window stays as it was, so watching adverts does not push the next
        // reset back.
        last.setValue(last.value());
    }
}

void StoreUI::showAdForGold() {
    AdsUtils::ShowAdWithSkippingDisabled([self = engine::Ref<StoreUI>(this)](AdsUtils::UShowResult result) {
        if (self) self->onAdResult(result);
    });
}

void StoreUI::onAdResult(AdsUtils::UShowResult result) {
    static constexpr const char* NAMES[] = {"Failed", "Skipped", "Finished"};
    engine::logInfo(std::string("AdsUtils returned with result ") + NAMES[static_cast<int>(result)]);
    if (result != AdsUtils::UShowResult::Finished) {
        // A press that gives nothing says why, or the button would seem broken.
        if (showMessage)
            showMessage(result == AdsUtils::UShowResult::Skipped ? SKIPPED_ADVERT_TEXT : NO_ADVERT_TEXT);
        return;
    }
    Gold::Add(1);
    goldAdsCountForToday().setValue(goldAdsCountForToday().value() + 1);
    refreshGoldAdUI();
}

namespace {
constexpr WidgetBinding<StoreUI> WIDGETS[] = {
    widget<&StoreUI::btnBuy25k>("Frame/Packages/btnBuy25k"),
    widget<&StoreUI::btnBuy150k>("Frame/Packages/btnBuy150k"),
    widget<&StoreUI::btnBuyG1>("Frame/Packages/btnBuyG1"),
    widget<&StoreUI::btnBuyG22>("Frame/Packages/btnBuyG22"),
    widget<&StoreUI::btnBuyG250>("Frame/Packages/btnBuyG250"),
};
} // namespace

void StoreUI::bindWidgets() {
    ::bindWidgets<StoreUI>(*this, WIDGETS);
}
