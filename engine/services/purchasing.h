// engine/services/purchasing.h — the platform's in-app purchasing service: consumable products,
// initialization with a listener, purchases, product metadata. Calls return at once; the
// listener is called from `poll` on the main thread, in a later frame.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::map<std::string, std::string> storeIds; ///< store name -> the product's id in that store
};

struct ProductMetadata {
    std::string localizedPriceString, localizedTitle, localizedDescription, isoCurrencyCode;
    double localizedPrice = 0;
};

struct Product {
    std::string id;
    std::string storeSpecificId;
    bool availableToPurchase = false;
    ProductMetadata metadata;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ProductUnavailable,
    UserCancelled,
    PaymentDeclined,
    Unknown
};
enum class ProcessingResult { Complete, Pending };

[[nodiscard]] const char* reasonName(InitializationFailureReason reason);
[[nodiscard]] const char* reasonName(PurchaseFailureReason reason);

/// Product collection and purchase start, valid for the whole run once the service has it.
class StoreController {
public:
    virtual ~StoreController() = default;
    [[nodiscard]] virtual const std::vector<Product>& products() const = 0;
    /// The product of that id, or null.
    [[nodiscard]] const Product* withID(const std::string& id) const;
    virtual void initiatePurchase(const Product& product) = 0;
};

/// The store's own extensions; nothing in this build uses any.
class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual ProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
};

class PurchasingService {
public:
    virtual ~PurchasingService() = default;
    /// Registers the products; the listener hears of the outcome and of every purchase.
    virtual void initialize(std::vector<ProductDefinition> products, StoreListener& listener) = 0;
    /// Forgets `listener`: it hears nothing more (its object is going away).
    virtual void detach(const StoreListener& listener) = 0;
    /// Makes `listener` the one that hears purchases from now on: the service stays initialized
    /// across scene loads while the object listening to it is made anew with each menu scene.
    virtual void attach(StoreListener& listener) = 0;
    /// Runs the callbacks that arrived; the game calls it every frame.
    virtual void poll() {}

    /// The service of this run: the sandbox store unless a test or platform set another.
    [[nodiscard]] static PurchasingService& current();
    /// Replaces the service (null restores the sandbox store).
    static void set(std::unique_ptr<PurchasingService> service);
};

/// The desktop's store: every product is offered free ("Sandbox - free") and every purchase
/// succeeds at the next poll without charging anything.
class SandboxPurchasingService final : public PurchasingService {
public:
    static constexpr const char* PRICE_TEXT = "Sandbox - free";
    SandboxPurchasingService();
    ~SandboxPurchasingService() override;
    void initialize(std::vector<ProductDefinition> products, StoreListener& listener) override;
    void detach(const StoreListener& listener) override;
    void attach(StoreListener& listener) override;
    void poll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A store for tests: nothing happens until the test says so.
class FakePurchasingService final : public PurchasingService {
public:
    FakePurchasingService();
    ~FakePurchasingService() override;
    void initialize(std::vector<ProductDefinition> products, StoreListener& listener) override;
    void detach(const StoreListener& listener) override;
    void attach(StoreListener& listener) override;

    [[nodiscard]] const std::vector<ProductDefinition>& definitions() const;
    /// The ids of the purchases started, in order.
    [[nodiscard]] const std::vector<std::string>& purchasesStarted() const;
    /// Answers the initialization with the registered products, priced `priceText`.
    void completeInitialization(const std::string& priceText);
    void failInitialization(InitializationFailureReason reason);
    /// Reports a completed purchase of `id` (also one outside the catalogue); the listener's answer.
    ProcessingResult completePurchase(const std::string& id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
