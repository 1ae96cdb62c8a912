/*
 * Sells coin and gold packages through the engine's purchasing service and credits the matching
 * currency when a purchase is processed. The first object to start initializes the service with
 * the catalogue, and its answer fills two static pointers that buying and metadata lookups need.
 * Later objects only attach themselves as the listener, since those pointers outlive the scene.
 * Polling in the frame update drives the service, and an object detaches when it is destroyed.
 */
#include "game/online/purchaser.h"

#include "engine/core/log.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"

// The values are product id, coins, gold; a package grants one currency and leaves the other at 0.
const Purchaser::InAppProduct Purchaser::SMALL_COIN_PACKAGE{"small_coin_package", 25000, 0};
const Purchaser::InAppProduct Purchaser::LARGE_COIN_PACKAGE{"large_coin_package", 150000, 0};
const Purchaser::InAppProduct Purchaser::MEDIUM_GOLD_PACKAGE{"medium_gold_package", 0, 22};
const Purchaser::InAppProduct Purchaser::LARGE_GOLD_PACKAGE{"large_gold_package", 0, 250};
// Registration and crediting both walk this list, so a package missing here is neither offered to
// the service nor paid out.
const std::array<const Purchaser::InAppProduct*, 4> Purchaser::productList{
    &SMALL_COIN_PACKAGE, &LARGE_COIN_PACKAGE, &MEDIUM_GOLD_PACKAGE, &LARGE_GOLD_PACKAGE};

bool Purchaser::IsInitialized() {
    // OnInitialized sets both pointers together, and being static they answer for whichever object
    // exists now.
    return m_StoreController && m_StoreExtensionProvider;
}

void Purchaser::Start() {
    // The service outlives the scene; after a race the new menu's object takes over its callbacks.
    if (!m_StoreController) InitializePurchasing();
    else engine::PurchasingService::current().attach(*this);
}

void Purchaser::Update() {
    engine::PurchasingService::current().poll();
}

void Purchaser::OnDestroy() {
    LightSingleton::OnDestroy();
    // Without this the service would keep a destroyed object as its listener.
    engine::PurchasingService::current().detach(*this);
}

void Purchaser::InitializePurchasing() {
    if (IsInitialized()) return;
    std::vector<engine::ProductDefinition> products;
    // Consumable lets the same package be bought again; one id serves as the catalogue id and as
    // the id in both stores.
    for (const InAppProduct* p : productList)
        products.push_back({p->PRODUCT_ID,
                            engine::ProductType::Consumable,
                            {{"AppleAppStore", p->PRODUCT_ID}, {"GooglePlay", p->PRODUCT_ID}}});
    engine::PurchasingService::current().initialize(std::move(products), *this);
}

void Purchaser::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        engine::logInfo("BuyProductID FAIL. Not initialized.");
        return;
    }
    const engine::Product* product = m_StoreController->withID(productId);
    // The null test must come first, as an unknown id yields no product to read.
    if (!product || !product->availableToPurchase) {
        engine::logInfo("BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
                        "for purchase");
        return;
    }
    engine::logInfo("Purchasing product asychronously: '" + product->id + "'");
    // This only starts the purchase; no balance changes until ProcessPurchase runs.
    m_StoreController->initiatePurchase(*product);
}

void Purchaser::RestorePurchases() {
    if (!IsInitialized()) engine::logInfo("RestorePurchases FAIL. Not initialized.");
}

std::optional<engine::ProductMetadata> Purchaser::getMetaDataFromStore(const InAppProduct& product) {
    if (!IsInitialized()) return std::nullopt;
    for (const engine::Product& p : m_StoreController->products())
        if (p.id == product.PRODUCT_ID) return p.metadata;
    return std::nullopt;
}

engine::ProductMetadata Purchaser::getProductMetadata(const InAppProduct& product) {
    // Callers that must tell real metadata from this placeholder use getMetaDataFromStore.
    if (auto metadata = getMetaDataFromStore(product)) return *metadata;
    return {"-", "product_title", "product_description", "currency_code", 0};
}

void Purchaser::OnInitializeFailed(engine::InitializationFailureReason reason, const std::string& message) {
    engine::logInfo(std::string("OnInitializeFailed InitializationFailureReason:") +
                    engine::reasonName(reason) + "-" + message);
}

void Purchaser::OnInitializeFailed(engine::InitializationFailureReason reason) {
    engine::logInfo(std::string("OnInitializeFailed InitializationFailureReason:") +
                    engine::reasonName(reason));
}

engine::ProcessingResult Purchaser::ProcessPurchase(const engine::Product& product) {
    for (const InAppProduct* p : productList) {
        if (p->PRODUCT_ID != product.id) continue;
        engine::logInfo("ProcessPurchase: PASS. Product: '" + product.id + "'");
        // Small coin package: a balance of 10000 becomes 35000 and gold gets 0. Add raises
        // BalanceChanged for 0 too, so listeners of both currencies run.
        Money::Add(p->coinReward);
        Gold::Add(p->goldReward);
        return engine::ProcessingResult::Complete;
    }
    engine::logInfo("ProcessPurchase: FAIL. Unrecognized product: '" + product.id + "'");
    return engine::ProcessingResult::Complete;
}

void Purchaser::OnPurchaseFailed(const engine::Product& product, engine::PurchaseFailureReason reason) {
    engine::logInfo("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                    "', PurchaseFailureReason: " + engine::reasonName(reason));
}

void Purchaser::OnInitialized(engine::StoreController& controller, engine::ExtensionProvider& extensions) {
    // The service owns both objects; from here on IsInitialized answers true.
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
    engine::logInfo("OnInitialized - Number of retrieved IAP items: " +
                    std::to_string(controller.products().size()));
    for (const engine::Product& p : controller.products()) {
        engine::logInfo("Product: " + p.id);
        engine::logInfo("Price: " + p.metadata.localizedPriceString);
    }
}
