// tests/game/scenes/online_screens_test.cpp — the menu's store and leaderboard screens, built from
// the shipped data, used with a finger and the keyboard over fake platform services.
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/leaderboard.h"
#include "engine/services/purchasing.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/menus/header_ui.h"
#include "game/online/online_settings.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/user_stats.h"
#include "game/scenes/build_list.h"
#include "tests/support/game/shipped_menu_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/step_until_answered.h"

#include <filesystem>
#include <set>

namespace {

using engine::findUiObject;
using engine::Key;
using engine::LogLevel;


// Puts fake store and leaderboard services in place and then opens the shipped menu. The base
// class is told not to open it by itself, because the menu asks the services while it starts: the
// settings and both fakes must be set before openMenu.
class OnlineScreensTest : public ShippedMenuTest {
protected:
    OnlineScreensTest() : ShippedMenuTest(false) {
        OnlineSettings boards;
        boards.worldBoard = "wb";
        boards.experienceBoard = "xb";
        OnlineSettings::set(boards);
        auto fakeStore = std::make_unique<engine::FakePurchasingService>();
        // The service takes ownership of the fake; the plain pointer kept here lets a test play
        // the store's side and is valid until the destructor removes the service.
        store = fakeStore.get();
        engine::PurchasingService::set(std::move(fakeStore));
        auto fakeBoards = std::make_unique<engine::FakeLeaderboardService>();
        leaderboards = fakeBoards.get();
        engine::LeaderboardService::set(std::move(fakeBoards));
        openMenu();
    }
    // The services are global and would outlast the test. This body runs before the base class is
    // torn down.
    ~OnlineScreensTest() override {
        engine::PurchasingService::set(nullptr);
        engine::LeaderboardService::set(nullptr);
    }
    engine::FakePurchasingService* store = nullptr;
    engine::FakeLeaderboardService* leaderboards = nullptr;
};

// The order is shared with the amounts and prices in the first test; index 2 is the free gold.
const char* const BUY_BUTTONS[] = {"btnBuy25k", "btnBuy150k", "btnBuyG1", "btnBuyG22", "btnBuyG250"};

} // namespace

TEST_F(OnlineScreensTest, TheStoreShowsItsPackagesWithPlaceholderPricesUntilTheStoreAnswers) {
    click("btnStore");
    ASSERT_TRUE(shown("pnlStore"));
    const char* amounts[] = {"25.000,-", "150.000,-", "1 Gold", "22 Gold", "250 Gold"};
    // The free gold is not priced by the store, so it reads Free from the start while the others
    // wait.
    const char* prices[] = {"-", "-", "Free", "-", "-"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text(std::string(BUY_BUTTONS[i]) + "/Amount"), amounts[i]);
        EXPECT_EQ(text(std::string(BUY_BUTTONS[i]) + "/Price"), prices[i]);
    }
    // A click before the store is ready must be refused with a log line, without a purchase being
    // started.
    click("btnBuyG22");
    EXPECT_TRUE(log().contains(LogLevel::Info, "BuyProductID FAIL. Not initialized."));
    EXPECT_TRUE(store->purchasesStarted().empty());

    store->completeInitialization("0,99 \u20ac");
    click("btnStore"); // closes
    EXPECT_FALSE(shown("pnlStore"));
    click("btnStore"); // the prices are written at every opening
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(text(std::string(BUY_BUTTONS[i]) + "/Price"), "0,99 \u20ac") << BUY_BUTTONS[i];
}

TEST_F(OnlineScreensTest, BuyingGoldThroughTheStoreCreditsItAndTheHeaderFollows) {
    store->completeInitialization("2,29 \u20ac");
    click("btnStore");
    const int gold = Gold::CurrentBalance();
    click("btnBuyG22");
    ASSERT_EQ(store->purchasesStarted(), std::vector<std::string>{"medium_gold_package"});
    EXPECT_EQ(Gold::CurrentBalance(), gold) << "nothing before the store reports the purchase";
    // The purchase is credited when the store reports it, and the step after it lets the header
    // write the new balance.
    store->completePurchase("medium_gold_package");
    harness->step();
    EXPECT_EQ(Gold::CurrentBalance(), gold + 22);
    EXPECT_EQ(text("txtGold"), HeaderUI::generateGoldStr(gold + 22));
    // The single gold goes through an advert and not through the store; with none available it
    // ends as Failed and the balance stays.
    click("btnBuyG1");
    EXPECT_TRUE(log().contains(LogLevel::Info, "AdsUtils returned with result Failed"));
    EXPECT_EQ(Gold::CurrentBalance(), gold + 22);
    EXPECT_TRUE(shown("pnlSimpleMessage")) << "the free gold says that no advert is available";
    EXPECT_NE(text("pnlSimpleMessage").find("No advert is available"), std::string::npos) << text("pnlSimpleMessage");
}

// The purchase handling has to work with the store object of the second menu. Credit lost with the
// first menu, or given once by each, would break the exact balances at the end.
TEST_F(OnlineScreensTest, TheStoreStillCreditsAfterARaceWasLeftThroughThePauseMenu) {
    store->completeInitialization("0,99 \u20ac");
    harness->step();
    // A cup event, raced and left through the pause menu: a new menu scene with a new store object.
    click("btnCareer");
    harness->step(90);
    click("Cup1");
    harness->step(20);
    click("pnlCup1/Event1");
    harness->step(30);
    click("btnAction");
    // The scene changes some frames after the click, so its name is waited for; 3000 steps are the
    // limit after which the test fails.
    ASSERT_TRUE(harness->stepUntil([this] { return harness->scene().name() == "Desert"; }, 3000));
    harness->step(30);
    tap(Key::Escape);
    harness->step(5);
    click("btnQuit");
    ASSERT_TRUE(harness->stepUntil([this] { return harness->scene().name() == "MainMenu"; }, 3000));
    harness->step(30);

    click("btnStore");
    // Taken after the race, so nothing that the event earned or cost enters the comparison.
    const int money = Money::CurrentBalance(), gold = Gold::CurrentBalance();
    click("btnBuy25k");
    click("btnBuyG22");
    ASSERT_EQ(store->purchasesStarted(), (std::vector<std::string>{"small_coin_package", "medium_gold_package"}));
    EXPECT_EQ(store->completePurchase("small_coin_package"), engine::ProcessingResult::Complete);
    EXPECT_EQ(store->completePurchase("medium_gold_package"), engine::ProcessingResult::Complete);
    harness->step();
    EXPECT_EQ(Money::CurrentBalance(), money + 25000);
    EXPECT_EQ(Gold::CurrentBalance(), gold + 22);
    EXPECT_EQ(text("playermoney"), Money::moneyToString(money + 25000));
}

TEST_F(OnlineScreensTest, TheKeyboardReachesTheStoreButtonsAndEscapeClosesIt) {
    click("btnStore");
    const auto* nav = harness->scenes().findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    tap(Key::Return); // the first press shows the focus
    ASSERT_NE(nav->focused(), nullptr);
    std::set<std::string> visited;
    // Each round notes the focused button before pressing the arrow: the start and five moves,
    // which is enough for the five buttons and one stop more.
    for (int i = 0; i < 6; ++i) {
        visited.insert(nav->focused()->sceneObject().name());
        tap(Key::RightArrow);
    }
    for (const char* b : BUY_BUTTONS)
        EXPECT_TRUE(visited.count(b)) << b << " cannot be reached with the arrows";
    EXPECT_FALSE(visited.count("btnCareer")) << "the page under the store takes no focus";
    tap(Key::Escape);
    EXPECT_FALSE(shown("pnlStore"));
}

TEST_F(OnlineScreensTest, TheHeaderShowsTheFetchedRanksAndTheLeaderboardScreenEachBoardOrOffline) {
    EXPECT_EQ(text("txtWorldRank"), "-");
    ASSERT_TRUE(leaderboards->answer("authenticate", true));
    // Sign-in is answered first, then the score. Only board wb gets one, so the experience rank
    // keeps its dash.
    ASSERT_TRUE(leaderboards->answerScore("wb", engine::LeaderboardScore{12, 5100, "5100"}));
    harness->step();
    EXPECT_EQ(text("txtWorldRank"), "#12");
    EXPECT_EQ(text("txtXPRank"), "-");

    click("btnLeaderboard");
    ASSERT_TRUE(shown("pnlLeaderboard"));
    EXPECT_EQ(text("colExperience/Status"), "Loading...");
    // One board answers with rows and the other fails, to show that each column goes its own way.
    // The number in a row is the player's rank, so Row1 starts with #4, and the true flag adds
    // (you).
    ASSERT_TRUE(leaderboards->answerRows("xb", {{4, "Anna", 900, false}, {5, "Max", 880, true}}));
    ASSERT_TRUE(leaderboards->answer("rows", false, "wb"));
    harness->step();
    EXPECT_EQ(text("colExperience/Status"), "");
    EXPECT_EQ(text("colExperience/Row1"), "#4   Anna   900");
    EXPECT_EQ(text("colExperience/Row2"), "#5   Max   880   (you)");
    EXPECT_EQ(text("colExperience/Row3"), "");
    EXPECT_EQ(text("colWorld/Status"), "Offline: the score server cannot be reached");
    EXPECT_EQ(text("colWorld/Row1"), "");
    click("pnlLeaderboard/Frame/btnClose");
    EXPECT_FALSE(shown("pnlLeaderboard"));
}

namespace {

// The menu is loaded by the test: what it checks happens while the menu starts.
class MenuRegistrationTest : public ShippedMenuTest {
protected:
    // The reply, the server's address and the player's name are ready before the menu loads,
    // because registration starts with it. The body of the reply becomes the player's id.
    MenuRegistrationTest() : ShippedMenuTest(false) {
        server.reply("/db/register.php", 200, "id-menu-1");
        OnlineSettings s;
        s.baseUrl = server.baseUrl();
        s.secret = "menu-secret";
        OnlineSettings::set(s);
        UserStats::SetPlayerName("Driver");
    }
    ~MenuRegistrationTest() override { engine::LeaderboardService::set(nullptr); }
    engine::LoopbackServer server;
};

} // namespace

TEST_F(MenuRegistrationTest, TheMainMenuRegistersThePlayerAndKeepsTheIdThroughItsViewChanges) {
    // Scene 0 leads to the main menu here; in the tutorial test below, the deleted first-start key
    // makes the same scene lead to Desert.
    harness->scenes().loadScene(0);
    ASSERT_TRUE(harness->stepUntil([this] { return harness->scene().name() == "MainMenu"; }, 300));
    // The menu hides and shows its page while it starts; the registration must outlive that.
    ASSERT_TRUE(engine::stepUntilAnswered(*harness, [] { return !UserStats::GetPlayerID().empty(); }));
    EXPECT_EQ(UserStats::GetPlayerID(), "id-menu-1");
    EXPECT_EQ(UserStats::GetPlayerName(), "ov_main_Driver");
    // One request only: hiding and showing the page must not register the player again.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].target.starts_with("/db/register.php?name=ov_main_Driver&hash="));
}

TEST_F(MenuRegistrationTest, TheTutorialsRegistrationIsKeptWhenThePlayerLeavesItsScreensBeforeTheReply) {
    engine::PlayerPrefs::deleteKey(PersistentKeys::FIRST_START); // a first launch: the tutorial
    server.reply("/db/register.php", 200, "id-tut-1");
    // Must come before the scene loads, or the reply could arrive while the tutorial is still open
    // and the test would prove nothing.
    server.hold(); // the server answers late
    engine::UiDriver ui(*harness);
    harness->scenes().loadScene(0);
    ASSERT_TRUE(harness->stepUntil([this] { return harness->scene().name() == "Desert"; }, 3000));
    // Makes sure the request has reached the server before the screens are closed.
    ASSERT_TRUE(engine::stepUntilAnswered(*harness, [this] { return !server.requests().empty(); }));
    for (int screen = 0; screen < 3; ++screen) {
        ASSERT_TRUE(harness->stepUntil(
            [] {
                // The button may not exist yet or may be hidden, so both are checked at every
                // step.
                const engine::SceneObject* o = findUiObject("pnlTutorial/btnContinue");
                return o && o->activeInHierarchy();
            },
            3000))
            << "screen " << screen;
        ASSERT_TRUE(ui.click("pnlTutorial/btnContinue"));
        harness->step(2);
    }
    harness->step(30); // the race runs; the overlay and its routines are gone
    server.release();
    ASSERT_TRUE(engine::stepUntilAnswered(*harness, [] { return !UserStats::GetPlayerID().empty(); }))
        << "the reply was dropped with the overlay";
    EXPECT_EQ(UserStats::GetPlayerID(), "id-tut-1");
    EXPECT_EQ(UserStats::GetPlayerName(), "ov_tut_Driver");
    // Leaving the screens must not send a second request.
    EXPECT_EQ(server.requests().size(), 1u);
}
