/*
 * Keeps the current purchasing service in the active EngineContext and implements a sandbox store
 * and a test store on one shared controller. Starting a purchase on the controller only records
 * the product's id. The sandbox passes the initialization and the recorded ids to its listener in
 * poll, while the fake calls its listener only when a test completes or fails something. Both hold
 * the listener as a plain pointer they don't own, so a listener must detach before it is
 * destroyed.
 */
#include "engine/services/purchasing.h"

#include "engine/core/context.h"

#include <algorithm>
#include <functional>

namespace engine {

const char* reasonName(InitializationFailureReason reason) {
    switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
        return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
        return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new reason is not handled above.
    return "Unknown";
}

const char* reasonName(PurchaseFailureReason reason) {
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case PurchaseFailureReason::ProductUnavailable:
        return "ProductUnavailable";
    case PurchaseFailureReason::UserCancelled:
        return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
        return "PaymentDeclined";
    case PurchaseFailureReason::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

// A linear search that returns a pointer into the controller's own list, so the pointer goes stale
// once that list is replaced, as a new initialize does in the sandbox.
const Product* StoreController::withID(const std::string& id) const {
    const auto& all = products();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Product& p) { return p.id == id; });
    return it == all.end() ? nullptr : &*it;
}

namespace {

struct InstalledPurchasing {
    std::unique_ptr<PurchasingService> service;
};
std::unique_ptr<PurchasingService>& installed() {
    return EngineContext::active().get<InstalledPurchasing>().service;
}

/// The controller the sandbox and the fake hand out: purchases go to a callback.
class ListController final : public StoreController {
public:
    std::vector<Product> list;
    // Set by the owning service's constructor; while it is empty, starting a purchase does
    // nothing.
    std::function<void(const Product&)> onPurchase;
    [[nodiscard]] const std::vector<Product>& products() const override { return list; }
    void initiatePurchase(const Product& product) override {
        if (onPurchase) onPurchase(product);
    }
};

class NoExtensions final : public ExtensionProvider {};

std::vector<Product> productsOf(const std::vector<ProductDefinition>& definitions, const std::string& price,
                                const std::string& store) {
    std::vector<Product> out;
    for (const ProductDefinition& d : definitions) {
        // The store's own id wins and the general id is the fallback: "coins" with Sandbox ->
        // "sb.coins" gets the store id "sb.coins", and without that entry it gets "coins".
        const auto it = d.storeIds.find(store);
        Product p{d.id, it == d.storeIds.end() ? d.id : it->second, true, {}};
        // The id doubles as title and description. The price exists only as text; the numeric
        // price stays 0.
        p.metadata = {price, d.id, d.id, "XXX", 0};
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace

PurchasingService& PurchasingService::current() {
    auto& s = installed();
    if (!s) s = std::make_unique<SandboxPurchasingService>();
    return *s;
}

void PurchasingService::set(std::unique_ptr<PurchasingService> service) {
    // Destroys the previous service, so references obtained from current must not be kept across
    // this call.
    installed() = std::move(service);
}

struct SandboxPurchasingService::Impl {
    ListController controller;
    NoExtensions extensions;
    StoreListener* listener = nullptr;
    bool initializing = false;
    std::vector<std::string> purchases;
};

SandboxPurchasingService::SandboxPurchasingService() : impl_(std::make_unique<Impl>()) {
    // Captures the Impl rather than the service. The Impl owns the controller holding this
    // callback, so the pointer stays valid as long as the callback does.
    impl_->controller.onPurchase = [impl = impl_.get()](const Product& p) {
        impl->purchases.push_back(p.id);
    };
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
SandboxPurchasingService::~SandboxPurchasingService() = default;

void SandboxPurchasingService::initialize(std::vector<ProductDefinition> products, StoreListener& listener) {
    impl_->controller.list = productsOf(products, PRICE_TEXT, "Sandbox");
    impl_->listener = &listener;
    impl_->initializing = true;
}

void SandboxPurchasingService::detach(const StoreListener& listener) {
    // The address check lets listeners overlap: if a new one attaches before the old one detaches,
    // the late detach leaves the new one in place.
    if (impl_->listener == &listener) impl_->listener = nullptr;
}

void SandboxPurchasingService::attach(StoreListener& listener) {
    impl_->listener = &listener;
}

void SandboxPurchasingService::poll() {
    StoreListener* l = impl_->listener;
    // With no listener nothing is consumed: a pending initialization and recorded purchases wait
    // for a poll after the next attach.
    if (!l) return;
    if (impl_->initializing) {
        // Cleared before the callback, so an initialize called from inside OnInitialized is
        // answered by the next poll.
        impl_->initializing = false;
        l->OnInitialized(impl_->controller, impl_->extensions);
    }
    // Taken after OnInitialized, so a purchase started there is delivered in this same poll. One
    // started from ProcessPurchase goes into the emptied list and waits for the next poll.
    auto purchases = std::move(impl_->purchases);
    impl_->purchases.clear();
    // The listener is read again for each id because ProcessPurchase may detach or swap it. Ids
    // that the current product list lacks are dropped.
    for (const std::string& id : purchases)
        if (const Product* p = impl_->controller.withID(id); p && impl_->listener)
            impl_->listener->ProcessPurchase(*p);
}

struct FakePurchasingService::Impl {
    ListController controller;
    NoExtensions extensions;
    StoreListener* listener = nullptr;
    std::vector<ProductDefinition> definitions;
    std::vector<std::string> started;
};

FakePurchasingService::FakePurchasingService() : impl_(std::make_unique<Impl>()) {
    impl_->controller.onPurchase = [impl = impl_.get()](const Product& p) { impl->started.push_back(p.id); };
}

FakePurchasingService::~FakePurchasingService() = default;

void FakePurchasingService::initialize(std::vector<ProductDefinition> products, StoreListener& listener) {
    // Only stored: the controller's product list is not built until completeInitialization.
    impl_->definitions = std::move(products);
    impl_->listener = &listener;
}

void FakePurchasingService::detach(const StoreListener& listener) {
    if (impl_->listener == &listener) impl_->listener = nullptr;
}

void FakePurchasingService::attach(StoreListener& listener) {
    impl_->listener = &listener;
}

const std::vector<ProductDefinition>& FakePurchasingService::definitions() const {
    return impl_->definitions;
}

const std::vector<std::string>& FakePurchasingService::purchasesStarted() const {
    return impl_->started;
}

void FakePurchasingService::completeInitialization(const std::string& priceText) {
    // The list is rebuilt even when no listener is attached to hear of it.
    impl_->controller.list = productsOf(impl_->definitions, priceText, "Fake");
    if (impl_->listener) impl_->listener->OnInitialized(impl_->controller, impl_->extensions);
}

void FakePurchasingService::failInitialization(InitializationFailureReason reason) {
    if (impl_->listener) impl_->listener->OnInitializeFailed(reason, "the fake store refused");
}

// Needs no started purchase and leaves the record of started ones alone. An id outside the list is
// reported as a bare product with empty metadata; with no listener the answer is Pending.
ProcessingResult FakePurchasingService::completePurchase(const std::string& id) {
    Product p{id, id, true, {}};
    if (const Product* known = impl_->controller.withID(id)) p = *known;
    return impl_->listener ? impl_->listener->ProcessPurchase(p) : ProcessingResult::Pending;
}

} // namespace engine
