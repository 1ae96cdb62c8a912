/*
 * Tests the purchaser against a fake store that initializes, fails or completes a purchase when
 * told to, and then the sandbox store on its own. The fixture installs the fake before the scene
 * starts the purchaser, which registers its products there and waits. From that point a test
 * chooses the store's answer and looks at the log, the started purchases and the money and gold
 * balances.
 */
#include "game/online/purchaser.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "tests/support/fresh_install.h"

using engine::FakePurchasingService;
using engine::LogLevel;

namespace {

class PurchaserTest : public FreshInstall {
protected:
    PurchaserTest() {
        auto fake = std::make_unique<FakePurchasingService>();
        // The pointer is kept before ownership moves to the service, so that the tests can steer
        // the fake later.
        store = fake.get();
        engine::PurchasingService::set(std::move(fake));
        harness->loadScene("Menu",
                           [](engine::Scene& s) { s.createObject("Purchaser").addComponent<Purchaser>(); });
        // After this frame the purchaser has handed its products to the store but has no answer
        // yet, the state in which each test begins.
        harness->step();
    }
    // Takes the fake out again, since the service is held outside the fixture; store must not be
    // used afterwards.
    ~PurchaserTest() override { engine::PurchasingService::set(nullptr); }
    FakePurchasingService* store = nullptr;
};

} // namespace

TEST_F(PurchaserTest, RegistersTheFourConsumablesUnderBothStores) {
    const auto& defs = store->definitions();
    ASSERT_EQ(defs.size(), 4u);
    const char* ids[] = {"small_coin_package", "large_coin_package", "medium_gold_package",
                         "large_gold_package"};
    // Each product carries the same identifier in both stores. The at() calls throw when a store's
    // entry is missing, which fails the test.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(defs[i].id, ids[i]);
        EXPECT_EQ(defs[i].type, engine::ProductType::Consumable);
        EXPECT_EQ(defs[i].storeIds.at("AppleAppStore"), ids[i]);
        EXPECT_EQ(defs[i].storeIds.at("GooglePlay"), ids[i]);
    }
}

// The fixture leaves the store unanswered, so both buying and restoring must stop at the
// initialization check and log it.
TEST_F(PurchaserTest, BeforeInitializationBuyingStartsNothingAndPricesArePlaceholders) {
    Purchaser::Instance()->BuyProductID("medium_gold_package");
    EXPECT_TRUE(log().contains(LogLevel::Info, "BuyProductID FAIL. Not initialized."));
    EXPECT_TRUE(store->purchasesStarted().empty());
    Purchaser::Instance()->RestorePurchases();
    EXPECT_TRUE(log().contains(LogLevel::Info, "RestorePurchases FAIL. Not initialized."));
    // Until the store has delivered its data, each listed product still yields metadata, filled
    // with fixed placeholder texts that a shop page can show.
    for (const Purchaser::InAppProduct* p : Purchaser::productList) {
        const engine::ProductMetadata m = Purchaser::getProductMetadata(*p);
        EXPECT_EQ(m.localizedPriceString, "-");
        EXPECT_EQ(m.localizedTitle, "product_title");
        EXPECT_EQ(m.isoCurrencyCode, "currency_code");
    }
}

// The expected amounts are differences, because a new player already owns some money and gold. The
// medium gold package, for instance, must add 22 gold and leave money as it was.
TEST_F(PurchaserTest, EachCompletedPurchaseCreditsItsPackageAndAnUnknownOneNothing) {
    store->completeInitialization("1,99 €");
    EXPECT_TRUE(log().contains(LogLevel::Info, "OnInitialized - Number of retrieved IAP items: 4"));
    EXPECT_TRUE(log().contains(LogLevel::Info, "Price: 1,99 €"));
    EXPECT_EQ(Purchaser::getProductMetadata(Purchaser::LARGE_GOLD_PACKAGE).localizedPriceString, "1,99 €");
    const struct {
        std::string id;
        int money, gold;
    } cases[] = {
        {"medium_gold_package", 0, 22}, {"small_coin_package", 25000, 0}, {"large_coin_package", 150000, 0},
        {"large_gold_package", 0, 250}, {"Medium_Gold_Package", 0, 0}, // exact comparison
        {"free_money", 0, 0},
    };
    for (const auto& c : cases) {
        // Both balances are read anew for each case, since the credits of earlier cases add up.
        const int money = Money::CurrentBalance(), gold = Gold::CurrentBalance();
        EXPECT_EQ(store->completePurchase(c.id), engine::ProcessingResult::Complete) << c.id;
        EXPECT_EQ(Money::CurrentBalance() - money, c.money) << c.id;
        EXPECT_EQ(Gold::CurrentBalance() - gold, c.gold) << c.id;
    }
    EXPECT_TRUE(log().contains(LogLevel::Info, "ProcessPurchase: PASS. Product: 'medium_gold_package'"));
    EXPECT_TRUE(log().contains(LogLevel::Info, "ProcessPurchase: FAIL. Unrecognized product: 'free_money'"));
}

TEST_F(PurchaserTest, BuyingStartsThePurchaseOfAKnownProductOnly) {
    store->completeInitialization("0,99 €");
    Purchaser::Instance()->BuyProductID("large_gold_package");
    Purchaser::Instance()->BuyProductID("no_such_package");
    // The unknown identifier was requested second and must not appear in the list, so the check
    // covers the refusal as well.
    ASSERT_EQ(store->purchasesStarted(), std::vector<std::string>{"large_gold_package"});
    EXPECT_TRUE(log().contains(LogLevel::Info, "Purchasing product asychronously: 'large_gold_package'"));
    EXPECT_TRUE(
        log().contains(LogLevel::Info, "BuyProductID: FAIL. Not purchasing product, either is not found"));
}

// A failed start leaves the purchaser uninitialized. Loading another scene with a new purchaser
// sends a fresh request, which the same fake can then answer with success.
TEST_F(PurchaserTest, AFailedInitializationIsLoggedAndTheNextStartAsksAgain) {
    store->failInitialization(engine::InitializationFailureReason::NoProductsAvailable);
    EXPECT_TRUE(log().contains(
        LogLevel::Info,
        "OnInitializeFailed InitializationFailureReason:NoProductsAvailable-the fake store refused"));
    EXPECT_FALSE(Purchaser::IsInitialized());
    harness->loadScene("Menu2",
                       [](engine::Scene& s) { s.createObject("Purchaser").addComponent<Purchaser>(); });
    harness->step();
    store->completeInitialization("2 €");
    EXPECT_TRUE(Purchaser::IsInitialized());
}

// Uses the sandbox directly, without the fixture. It queues its answers: both initialization and
// purchases reach the listener during poll(), so the caller has to poll after each request.
TEST(SandboxStore, ChargesNothingAndSaysSo) {
    engine::SandboxPurchasingService sandbox;
    // Records what the sandbox reports: the controller from initialization, needed to start
    // purchases, and the identifiers of processed products.
    struct Listener final : engine::StoreListener {
        engine::StoreController* controller = nullptr;
        std::vector<std::string> processed;
        void OnInitializeFailed(engine::InitializationFailureReason, const std::string&) override {}
        engine::ProcessingResult ProcessPurchase(const engine::Product& p) override {
            processed.push_back(p.id);
            return engine::ProcessingResult::Complete;
        }
        void OnPurchaseFailed(const engine::Product&, engine::PurchaseFailureReason) override {}
        void OnInitialized(engine::StoreController& c, engine::ExtensionProvider&) override {
            controller = &c;
        }
    } listener;
    sandbox.initialize({{"a", engine::ProductType::Consumable, {}}}, listener);
    EXPECT_EQ(listener.controller, nullptr); // answers at a poll, not inside the call
    sandbox.poll();
    ASSERT_NE(listener.controller, nullptr);
    const engine::Product* a = listener.controller->withID("a");
    // The lookup gives a pointer, so it is checked before the price is read through it.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->metadata.localizedPriceString, "Sandbox - free");
    EXPECT_EQ(a->metadata.localizedPrice, 0);
    listener.controller->initiatePurchase(*a);
    sandbox.poll();
    EXPECT_EQ(listener.processed, std::vector<std::string>{"a"});
    // The listener is destroyed before the sandbox, as it is declared later. Once detached it
    // hears nothing more: the second purchase is polled, but the list stays at one entry.
    sandbox.detach(listener);
    listener.controller->initiatePurchase(*a);
    sandbox.poll();
    EXPECT_EQ(listener.processed.size(), 1u);
}
