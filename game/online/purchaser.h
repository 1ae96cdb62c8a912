// game/online/purchaser.h — the currency packages sold through the purchasing service: the
// catalogue, the service's start, purchases and the money and gold each completed one credits.
#pragma once
#include "engine/services/purchasing.h"
#include "game/framework/light_singleton.h"

#include <array>
#include <optional>
#include <string>

class Purchaser : public LightSingleton<Purchaser>, public engine::StoreListener {
public:
    struct InAppProduct {
        std::string PRODUCT_ID;
        int coinReward = 0;
        int goldReward = 0;
    };
    static const InAppProduct SMALL_COIN_PACKAGE, LARGE_COIN_PACKAGE, MEDIUM_GOLD_PACKAGE, LARGE_GOLD_PACKAGE;
    static const std::array<const InAppProduct*, 4> productList;

    void InitializePurchasing();
    [[nodiscard]] static bool IsInitialized();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    /// The store's metadata of the product, or the placeholder (price "-") while there is none.
    [[nodiscard]] static engine::ProductMetadata getProductMetadata(const InAppProduct& product);
    [[nodiscard]] static std::optional<engine::ProductMetadata>
    getMetaDataFromStore(const InAppProduct& product);

    void OnInitializeFailed(engine::InitializationFailureReason reason, const std::string& message) override;
    engine::ProcessingResult ProcessPurchase(const engine::Product& product) override;
    void OnPurchaseFailed(const engine::Product& product, engine::PurchaseFailureReason reason) override;
    void OnInitialized(engine::StoreController& controller, engine::ExtensionProvider& extensions) override;
    void OnInitializeFailed(engine::InitializationFailureReason reason);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The service keeps both for the whole run; null until it has initialized.
    static inline engine::StoreController* m_StoreController = nullptr;
    static inline engine::ExtensionProvider* m_StoreExtensionProvider = nullptr;
    static inline engine::StaticReset reset_{[] {
        m_StoreController = nullptr;
        m_StoreExtensionProvider = nullptr;
    }};
};
