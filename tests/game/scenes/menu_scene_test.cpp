// tests/game/scenes/menu_scene_test.cpp — the main menu scene built from the shipped data, played
// with a finger and the keyboard: state switches, the way back from a race, the dialogs, buying.
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cars/cardata.h"
#include "game/cars/carupgrade.h"
#include "game/cars/upgrade_category.h"
#include "game/events/loading_scene.h"
#include "game/menus/header_ui.h"
#include "game/menus/menu_carselect.h"
#include "game/menus/menu_state_manager.h"
#include "game/menus/select_cup.h"
#include "game/progression/dev_mode.h"
#include "game/progression/money.h"
#include "game/progression/persistent_keys.h"
#include "game/scenes/build_list.h"
#include "game/scenes/menu_data.h"
#include "tests/support/game/shipped_menu_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/scroll_rect.h"
#include "game/menus/scrollposition.h"

#include <optional>
#include <vector>

namespace {

using engine::findUiObject;
using engine::findWidget;
using engine::Key;


// Plays the menu through named widgets: a test clicks, lets some time pass where the page scrolls
// or a check has to run, and then compares the manager's state, the bar's title, the visible
// panels or the scroll position. Each click starts from the screen the one before it left, so the
// order of clicks in a test matters. The manager, the header, the chosen cup and developer mode
// are reached through static members, and where a test sets one of them it does so before the step
// that reads it. The list's scroll arithmetic is checked apart from the scene, on plain numbers.
class MenuSceneTest : public ShippedMenuTest {
protected:
    // Looks the manager up at every call instead of keeping a reference, so a test that loads the
    // menu again does not hold on to what was there before.
    static MenuStateManager& ms() { return *MenuStateManager::Instance(); }
    // Has to be called from the home page. The 1.5 seconds let the scroll that btnCareer starts
    // come to rest; other tests find the page at 0.85 after the same wait. The cup is then clicked
    // on a page that has stopped moving.
    void openCup(const char* cup) {
        click("btnCareer");
        harness->stepSeconds(1.5f);
        click(cup);
    }
    // The home page and the cup list are two stops of this one scrolled page, about 0.434 and
    // 0.85, so its position is what tells them apart. The menu scene has to be loaded, as the
    // result is dereferenced at once.
    static engine::ScrollRect& page() { return *findWidget<engine::ScrollRect>("MenuPage"); }
};

// Records the order of its actions and what the manager says during them.
class CountingState final : public MenuStateManager::MenuState {
public:
    // Holds one entry per call, in call order; the test clears it after the first switch so that
    // only the second one is compared.
    std::vector<std::string> calls;
    void enterState(MenuStateManager& m) override { record("enter", m); }
    void exitState(MenuStateManager& m) override { record("exit", m); }
    void onBackButtonClicked(MenuStateManager&) override { calls.emplace_back("back"); }
    [[nodiscard]] const char* name() const override { return "Counting"; }

private:
    // Adds a mark only where oldState or newState points at this very object. Leaving and entering
    // the same state gives "exit old=self new=self", while a switch from some other state would
    // give "enter new=self" without the first mark.
    void record(const char* what, MenuStateManager& m) {
        calls.push_back(std::string(what) + (m.oldState == this ? " old=self" : "") +
                        (m.newState == this ? " new=self" : ""));
    }
};

TEST_F(MenuSceneTest, SwitchingToTheCurrentStateRunsItsExitThenItsEnterAgain) {
    CountingState counting;
    // This first switch only makes counting the current state. Its entry is cleared away, because
    // the switch under test is the second one, from the state to itself.
    ms().switchToState(counting);
    counting.calls.clear();
    ms().switchToState(counting);
    EXPECT_EQ(counting.calls,
              (std::vector<std::string>{"exit old=self new=self", "enter old=self new=self"}));
    // Both pointers describe a switch in progress. They are null again once it is over, so they
    // can be read only from within exitState and enterState.
    EXPECT_EQ(ms().oldState, nullptr);
    EXPECT_EQ(ms().newState, nullptr);
    // counting is a local of this test while currentState() is a pointer, so the manager is moved
    // on to one of its own static states before the object goes out of scope.
    ms().switchToState(MenuStateManager::cupSelection);

    // The garage button in the garage re-enters it: the car screen opens on its list again.
    click("btnGarage");
    // Choosing a car hides the list of all cars. That gives the second press of btnGarage
    // something to undo: if entering the current state again did nothing, pnlAllCars would stay
    // hidden.
    click("btnCar1");
    EXPECT_FALSE(shown("pnlAllCars"));
    click("btnGarage");
    EXPECT_EQ(ms().currentState(), &MenuStateManager::garage);
    EXPECT_TRUE(shown("pnlAllCars"));
}

TEST_F(MenuSceneTest, BackFromARaceOpensTheCupsEventListOrTheCupList) {
    // The cup is optional because having none chosen is a case of its own, with its own state and
    // an empty title.
    struct Case {
        std::optional<std::string> cup;
        MenuStateManager::MenuState* state;
        const char* title;
    };
    const Case cases[] = {
        {std::string("Canyon Masters"), &MenuStateManager::eventSelection, "Canyon Masters"},
        {std::nullopt, &MenuStateManager::cupSelection, ""}};
    for (const Case& c : cases) {
        // Has to be set before the return, since the state the menu opens in follows from it: a
        // cup leads to its event list under its name, none to the cup list.
        selectCup::currentCupName = c.cup;
        MenuStateManager::returnToMainMenuScene();
        // Looked at before openedMenu(), while the loading screen is still the current scene and
        // only holds the number of the scene to come.
        EXPECT_EQ(LoadingScene::buildNumberToLoad, 2);
        EXPECT_EQ(harness->scene().name(), "LoadingScreen");
        ASSERT_TRUE(openedMenu());
        EXPECT_EQ(ms().currentState(), c.state) << c.title;
        EXPECT_EQ(text("txtTitle"), c.title);
        EXPECT_EQ(shown("pnlCup2"), c.cup.has_value()) << "the cup's list is shown, its cup entry started";
    }
}

TEST_F(MenuSceneTest, LockedEventsTellHowManyMedalsAreMissing) {
    // With no medal won, the third tile lacks one and the fifth lacks three, which is the tile's
    // number less two. Tiles 1 and 2 are therefore open, and the two messages also cover the
    // singular and the plural of the word.
    openCup("Cup1");
    EXPECT_EQ(text("txtTitle"), "Desert Rookie");
    EXPECT_FALSE(shown("pnlCup1/Event1/locked"));
    EXPECT_EQ(text("pnlCup1/Event3/locked"), "Win 1 more medal to unlock!");
    EXPECT_EQ(text("pnlCup1/Event5/locked"), "Win 3 more medals to unlock!");
    EXPECT_EQ(text("pnlCup1/Event2/txtEventName"), "2") << "tiles are numbered in their cup";
    // The locked tile is clicked first, while the event list is still the current state. The same
    // click on an open tile afterwards shows that tiles do answer.
    click("pnlCup1/Event3");
    EXPECT_EQ(ms().currentState(), &MenuStateManager::eventSelection) << "a locked event does not start";
    click("pnlCup1/Event2");
    EXPECT_EQ(ms().currentState(), &MenuStateManager::camp);
    // Asserted rather than expected, because the next line reads through it.
    ASSERT_TRUE(selectEvent::currentEvent);
    EXPECT_EQ(selectEvent::currentEvent->eventName, "Oasis Points");
    click("btnBack");
    EXPECT_EQ(ms().currentState(), &MenuStateManager::eventSelection);
}

// The arrows walk the focus along a cup's row of events to its end; the list scrolls so the
// chosen tile is always wholly in view, and the wheel scrolls it too.
TEST_F(MenuSceneTest, TheKeysScrollAnEventListToItsEndKeepingTheChosenTileInView) {
    openCup("Cup1");
    auto* scroll = findWidget<engine::ScrollRect>("scrollCup1");
    ASSERT_TRUE(scroll);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0) << "no medal yet: the list starts at its start";
    // Taken once before the walk: the viewport stays where it is while the tiles move beneath it,
    // so one rectangle serves for all the comparisons.
    const engine::Rect view = engine::screenRectOf(*scroll->viewport());
    auto* nav = harness->scenes().findObjectOfType<engine::FocusNavigator>();
    ASSERT_TRUE(nav);
    ui->input().tap(Key::RightArrow); // the first press shows the focus
    harness->step(2);
    ASSERT_TRUE(nav->focused());
    EXPECT_EQ(nav->focused()->sceneObject().name(), "Event1") << "the list's first tile is the main choice";
    // The count comes from the built scene, so the walk follows the shipped data. The loop starts
    // at 1 because the first press has only shown the focus on Event1: ten tiles need nine more
    // presses.
    const int tiles = static_cast<int>(findUiObject("pnlCup1")->children().size());
    for (int i = 1; i < tiles; ++i) {
        ui->input().tap(Key::RightArrow);
        harness->step(2);
        ASSERT_TRUE(nav->focused());
        const engine::Rect t = engine::screenRectOf(*nav->focused()->sceneObject().getComponent<engine::RectTransform>());
        // Both edges are compared at every stop, not just at the end, so a tile that is cut off
        // halfway along the row is caught too. Half a pixel is left for rounding.
        EXPECT_GE(t.x, view.x - 0.5f) << nav->focused()->sceneObject().name();
        EXPECT_LE(t.x + t.width, view.x + view.width + 0.5f) << nav->focused()->sceneObject().name();
    }
    EXPECT_EQ(nav->focused()->sceneObject().name(), "Event" + std::to_string(tiles)) << "the end of the row";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-3f);
    // The wheel turned towards the player goes back towards the start.
    const float before = scroll->horizontalNormalizedPosition();
    // The pointer is put over the middle of the list first, so that the turn of the wheel is meant
    // for this list.
    ui->input().mouseMove(view.center());
    ui->input().mouseWheel(engine::Vec2(0, 3));
    harness->step(2);
    EXPECT_LT(scroll->horizontalNormalizedPosition(), before);
}

TEST(Scrollposition, TheListStartsAtTheFirstEventWithoutAMedal) {
    using E = Scrollposition::Entry;
    // The expected positions fit the medals before the first gap divided by the number of children
    // less 2.5. Ten tiles with three medals give 3 / 7.5 = 0.4. Five children with one medal and
    // two that are no tiles give 1 / 2.5 = 0.4. With two children the divisor would be negative,
    // and no position is expected.
    const struct {
        const char* name;
        std::vector<E> children;
        std::optional<float> start;
    } cases[] = {
        {"the fourth of ten", {E::Medal, E::Medal, E::Medal, E::NoMedal, E::NoMedal, E::NoMedal, E::NoMedal,
                               E::NoMedal, E::NoMedal, E::NoMedal}, 0.4f},
        {"the first has none", {E::NoMedal, E::Medal, E::Medal, E::NoMedal}, std::nullopt},
        {"every one has one", {E::Medal, E::Medal, E::Medal, E::Medal}, std::nullopt},
        {"other children are skipped but counted", {E::None, E::Medal, E::None, E::NoMedal, E::NoMedal}, 1 / 2.5f},
        {"too short to scroll", {E::Medal, E::NoMedal}, std::nullopt},
        {"empty", {}, std::nullopt}};
    for (const auto& c : cases) {
        const auto got = Scrollposition::startPosition(c.children);
        // Both sides must agree on whether there is a position at all before either is
        // dereferenced; a mismatch ends the test here with the name of the case.
        ASSERT_EQ(got.has_value(), c.start.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(*got, *c.start, 1e-6f) << c.name;
        }
    }
    // Showing a tile moves the view as little as it can: 100 wide tiles, a 300 wide view of 1000.
    EXPECT_FLOAT_EQ(Scrollposition::positionShowing(0, 100, 100, 300, 1000, 0), 0) << "in view already";
    // The tile spans 400 to 500, so a 300 wide view has to start at 200 to end on its right edge.
    // The position is that start divided by the 700 that do not fit.
    EXPECT_FLOAT_EQ(Scrollposition::positionShowing(0, 400, 100, 300, 1000, 0), 200.0f / 700) << "right edge";
    // At position 1 the view starts at 700, right of the tile. It moves back to the tile's left
    // edge at 100 less the margin of 10, which is 90 of 700.
    EXPECT_FLOAT_EQ(Scrollposition::positionShowing(1, 100, 100, 300, 1000, 10), 90.0f / 700) << "left edge";
    // The view is wider than the content here, so 1000 - 1200 leaves nothing to scroll and the
    // answer is 0 whatever the position was before.
    EXPECT_FLOAT_EQ(Scrollposition::positionShowing(0.5f, 0, 100, 1200, 1000, 0), 0) << "all of it fits";
}

TEST_F(MenuSceneTest, ABackPressClosesAnOpenPanelFirstAndOnTheCupListScrollsHome) {
    click("btnProfile");
    EXPECT_TRUE(shown("pnlProfile"));
    click("btnBack");
    EXPECT_FALSE(shown("pnlProfile"));
    // The profile is a panel laid over the page and not a state of its own, so closing it leaves
    // the manager where it was.
    EXPECT_EQ(ms().currentState(), &MenuStateManager::cupSelection);
    click("btnCareer");
    harness->stepSeconds(1.5f);
    EXPECT_NEAR(page().horizontalNormalizedPosition(), 0.85f, 0.01f);
    EXPECT_EQ(text("txtTitle"), "Career");
    click("btnBack");
    harness->stepSeconds(1.5f);
    EXPECT_NEAR(page().horizontalNormalizedPosition(), 0.434f, 0.01f);
    // The home page and the cup list share this state. The press of back changed the scroll
    // position alone, which is why the position is checked beside the state.
    EXPECT_EQ(ms().currentState(), &MenuStateManager::cupSelection);
}

TEST_F(MenuSceneTest, TheBackButtonHidesOnTheHomePageAndShowsWhereThereIsAWayBack) {
    harness->stepSeconds(1.0f); // the first check comes 0.75 s after the page shows
    EXPECT_FALSE(shown("btnBack")) << "the home page";
    click("btnProfile");
    // The button follows a check that runs from time to time, not the click itself, so each look
    // at it comes after a wait: half a second, or 1.5 where the page scrolls as well.
    harness->stepSeconds(0.5f);
    EXPECT_TRUE(shown("btnBack")) << "the profile is open";
    click("btnBack");
    harness->stepSeconds(0.5f);
    EXPECT_FALSE(shown("btnBack")) << "home again";
    click("btnCareer");
    harness->stepSeconds(1.5f);
    EXPECT_TRUE(shown("btnBack")) << "the cup list";
    click("Cup1");
    harness->stepSeconds(0.5f);
    // The home page is switched off while another screen covers it, and has to be on again as soon
    // as the way back leads to the cup list.
    EXPECT_FALSE(shown("pnlHome")) << "under the event list";
    EXPECT_TRUE(shown("btnBack")) << "the event list";
    click("btnBack");
    harness->stepSeconds(0.5f);
    EXPECT_TRUE(shown("pnlHome"));
    EXPECT_TRUE(shown("btnBack")) << "the cup list again";
    click("btnBack");
    harness->stepSeconds(1.5f);
    EXPECT_FALSE(shown("btnBack")) << "scrolled home";
    click("btnGarage");
    harness->stepSeconds(0.5f);
    EXPECT_FALSE(shown("pnlHome")) << "under the garage";
    EXPECT_TRUE(shown("btnBack")) << "the garage";
    EXPECT_EQ(text("txtTitle"), MenuStateManager::GARAGE_TEXT);
}

TEST_F(MenuSceneTest, TheBarsTitleFollowsFromTheCampToTheGarageAndBack) {
    openCup("Cup1");
    // Read from the bar rather than spelled out, so that renaming the cup in the data does not
    // break the test; it only must not be empty.
    const std::string cup = text("txtTitle");
    EXPECT_FALSE(cup.empty());
    click("pnlCup1/Event1");
    EXPECT_EQ(ms().currentState(), &MenuStateManager::camp);
    EXPECT_EQ(text("txtTitle"), cup);
    click("btnGarage");
    EXPECT_EQ(text("txtTitle"), MenuStateManager::GARAGE_TEXT);
    click("btnBack"); // the car panel back to the list of all cars
    click("btnBack"); // and out to the cup list
    // The way out of the garage ends at the cup list although the garage was entered from the
    // camp.
    EXPECT_EQ(ms().currentState(), &MenuStateManager::cupSelection);
    EXPECT_NE(text("txtTitle"), MenuStateManager::GARAGE_TEXT);
}

TEST_F(MenuSceneTest, TheKeyboardMovesTheFocusClicksAndGoesBack) {
    engine::InputDriver& keys = ui->input();
    const auto* nav = harness->scenes().findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    keys.tap(Key::Return); // the first press shows the focus on the screen's middle choice
    harness->step();
    ASSERT_NE(nav->focused(), nullptr);
    EXPECT_EQ(nav->focused()->sceneObject().name(), "btnCareer");
    keys.tap(Key::LeftArrow);
    harness->step();
    EXPECT_EQ(nav->focused()->sceneObject().name(), "btnAbout");
    // Undoes the step to the left, so the focus is on btnCareer again when the next Return clicks
    // it.
    keys.tap(Key::RightArrow);
    harness->step();
    keys.tap(Key::Return);
    harness->step();
    harness->stepSeconds(1.5f);
    EXPECT_NEAR(page().horizontalNormalizedPosition(), 0.85f, 0.01f) << "Enter clicked CAREER";
    keys.setGamepadButton(engine::GamepadButton::East, true); // the pad's back
    harness->step();
    // Released only after a frame in which the button was held down, so that the press is seen,
    // and before the wait, so that it counts as one press.
    keys.setGamepadButton(engine::GamepadButton::East, false);
    harness->stepSeconds(1.5f);
    EXPECT_NEAR(page().horizontalNormalizedPosition(), 0.434f, 0.01f);
}

// However many cups the file holds, each card lies inside the window and the arrows reach it.
TEST_F(MenuSceneTest, EveryCupOfTheListIsOnScreenAndTheArrowsReachIt) {
    // Read from the shipped data the scene is built from, so a cup added to the file is looked for
    // here without a change to the test.
    const MenuData menu = MenuData::read(SHIPPED);
    const std::size_t cups = menu.cups.size();
    ASSERT_GE(cups, 5u);
    for (const Car& car : cardata::getCars())
        EXPECT_TRUE(std::any_of(menu.cups.begin(), menu.cups.end(),
                                [&](const MenuCup& c) {
                                    // Any count above zero passes: it is enough that one cup lists
                                    // the car's model.
                                    return std::count(c.allowedCars.begin(), c.allowedCars.end(),
                                                      car.carModel);
                                }))
            << car.carModel << " races in no cup";
    engine::InputDriver& keys = ui->input();
    const auto* nav = harness->scenes().findObjectOfType<engine::FocusNavigator>();
    ASSERT_NE(nav, nullptr);
    click("btnCareer");
    harness->stepSeconds(1.5f);
    for (std::size_t i = 1; i <= cups; ++i) {
        const std::string name = "Cup" + std::to_string(i);
        const engine::SceneObject* card = findUiObject(name.c_str());
        ASSERT_TRUE(card && card->activeInHierarchy()) << name;
        // Corner 0 is compared with the window's zero edges and corner 2, diagonally opposite,
        // with its far edges, so the two together hold the whole card inside 1280 by 720.
        const auto corners = card->getComponent<engine::RectTransform>()->worldCorners();
        EXPECT_GE(corners[0].x, 0.0f) << name;
        EXPECT_GE(corners[0].y, 0.0f) << name;
        EXPECT_LE(corners[2].x, 1280.0f) << name << " reaches past the right edge";
        EXPECT_LE(corners[2].y, 720.0f) << name;
    }
    // Along the first row to its end (the first press shows the focus), down, and back left.
    std::set<std::string> reached;
    // Notes the focus after every single press, so cards that are only passed on the way count as
    // reached. A set is used because the walk may stop on the same card more than once.
    const auto press = [&](Key key, int times) {
        for (int i = 0; i < times; ++i) {
            keys.tap(key);
            harness->step();
            if (nav->focused()) reached.insert(nav->focused()->sceneObject().name());
        }
    };
    // Of these three presses the first shows the focus and two move it. The walk covers two rows,
    // so a layout with longer or additional rows needs more presses here.
    press(Key::RightArrow, 3);
    press(Key::DownArrow, 1);
    press(Key::LeftArrow, 3);
    for (std::size_t i = 1; i <= cups; ++i)
        EXPECT_TRUE(reached.count("Cup" + std::to_string(i))) << "the focus never reaches Cup" << i;
}

TEST_F(MenuSceneTest, ASecondDialogReplacesTheFirstConfirmation) {
    HeaderUI& header = *HeaderUI::Instance();
    int first = 0, second = 0;
    header.showDialogBox("Buy the engine?", [&first] { ++first; });
    header.showDialogBox("Buy the tyres?", [&second] { ++second; });
    EXPECT_EQ(text("pnlMessageBox"), "Buy the tyres?");
    click("btnOk");
    EXPECT_EQ(first, 0) << "the question no longer shown is not answered";
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(shown("pnlMessageBox"));
    // Uses the first counter again, which is still 0: any answer from the replaced question or
    // from this cancelled one would show up in it.
    header.showDialogBox("Again?", [&first] { ++first; });
    click("btnCancel");
    click("btnGarage"); // any click: the cancelled confirmation stays unanswered
    EXPECT_EQ(first, 0);
}

TEST_F(MenuSceneTest, AnUpgradeIsBoughtOnceAndTheHeaderFollowsTheBalance) {
    const Car& ridge = *cardata::getCar(1);
    ridge.setLocked(false); // owned: it becomes the race car the upgrades are for
    const int before = Money::CurrentBalance();
    // Read before the purchase, because it is the price of the next level and that changes once a
    // level is bought.
    const int price = carupgrade::getPriceForNextLevel(upgradeCategory::engine, ridge);
    // At a price of 0 the balance would stay the same with one purchase or two, and the comparison
    // below would prove nothing.
    ASSERT_GT(price, 0);
    click("btnGarage");
    click("btnCar1");
    click("btnUpgradeEngine");
    ASSERT_TRUE(shown("pnlMessageBox"));
    // The second question replaces the first, so a single OK has one confirmation to run. A second
    // run would show as level 2 and a doubled price.
    click("btnUpgradeEngine"); // a double tap asks again
    click("btnOk");
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, ridge), 1);
    EXPECT_EQ(Money::CurrentBalance(), before - price) << "one OK buys one level";
    EXPECT_FALSE(shown("pnlMessageBox"));
    EXPECT_EQ(text("playermoney"), Money::moneyToString(before - price)) << "the header follows the balance";
}

TEST_F(MenuSceneTest, TheFreeStarterCarIsUpgradedLevelByLevelWithoutCharge) {
    const Car& starter = *cardata::getCar(0);
    // The zero price is what the test rests on: the upgrades of this car are offered at 0, and the
    // balance has to be unchanged after all ten.
    ASSERT_EQ(starter.carprize, 0);
    ASSERT_FALSE(starter.locked()) << "every player owns the starter car";
    const int before = Money::CurrentBalance();
    click("btnGarage");
    click("btnCar0");
    EXPECT_EQ(text("btnUpgradeEngine/txtUpgrade"), "Upgrade\n" + Money::moneyToString(0));
    // Each round asks and confirms once and must raise the level by exactly one, so a skipped or
    // doubled level fails in the round where it happens.
    for (int level = 1; level <= 10; ++level) {
        click("btnUpgradeEngine");
        ASSERT_TRUE(shown("pnlMessageBox")) << "level " << level;
        EXPECT_EQ(text("pnlMessageBox"), "Buy engine upgrade for " + Money::moneyToString(0) + "?");
        click("btnOk");
        EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, starter), level);
    }
    EXPECT_EQ(text("btnUpgradeEngine/txtUpgrade"), "All Upgrades\nInstalled");
    click("btnUpgradeEngine");
    EXPECT_FALSE(shown("pnlMessageBox")) << "nothing is left to offer";
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, starter), 10);
    // Levels are kept for each category separately: with the engine at its last level, the
    // powertrain is still offered its next one.
    EXPECT_EQ(text("btnUpgradePowertrain/txtUpgrade"), "Upgrade\n" + Money::moneyToString(0));
    EXPECT_EQ(Money::CurrentBalance(), before);
}

TEST_F(MenuSceneTest, TheGaragesFiguresFollowTheDevicesNumberFormat) {
    // Set before the garage is opened, so that its figures are written under the German format
    // from the start.
    useCulture("de-DE");
    click("btnGarage");
    click("btnCar0"); // the starter car: tyre friction 1.05, shown as 0.35 g
    EXPECT_EQ(text("imgTraction/Bar/Value"), "0,35 g") << "a German device writes a decimal comma";
    EXPECT_NE(text("imgTopSpeed/Bar/Value").find(" km/h"), std::string::npos);
}

TEST_F(MenuSceneTest, ACarThatCannotBePaidAtConfirmationStaysLocked) {
    // The round without developer mode has to come first. It must leave the car locked, which the
    // second round asserts at its start, while the second round unlocks it.
    for (const bool devMode : {false, true}) {
        DevMode::setDevMode(devMode);
        // Makes the car affordable at the moment BUY is clicked, so the question appears and the
        // refusal can only come from the check made at confirmation.
        Money::Add(50000);
        click("btnGarage");
        click("btnCar1");
        const Car& ridge = *cardata::getCar(1);
        ASSERT_TRUE(ridge.locked());
        EXPECT_EQ(text("txtAction"), "BUY");
        click("btnAction");
        ASSERT_TRUE(shown("pnlMessageBox"));
        // Leaves 1000 while the question is open. The balance must still be 1000 after OK in both
        // rounds, as neither a refused purchase nor a developer's trial takes money.
        ASSERT_TRUE(Money::Debit(Money::CurrentBalance() - 1000)); // spent elsewhere meanwhile
        click("btnOk");
        EXPECT_EQ(Money::CurrentBalance(), 1000);
        if (!devMode) {
            EXPECT_TRUE(ridge.locked());
            EXPECT_EQ(text("pnlSimpleMessage"), menu_carselect::NOT_ENOUGH_MONEY);
            EXPECT_EQ(ms().currentState(), &MenuStateManager::garage);
            // Closes the message and walks back out of the garage, since the next round begins by
            // opening it again.
            click("btnOkMessageBox");
            click("btnBack"); // to the list
            click("btnBack"); // to the cup list
        } else {
            EXPECT_FALSE(ridge.locked()) << "developer mode tries the car until the app ends";
            EXPECT_EQ(text("pnlSimpleMessage"), menu_carselect::DEV_MODE_BUY);
            EXPECT_EQ(ms().currentState(), &MenuStateManager::newCar);
        }
    }
    // The switch is static and would stay on after this test, so it is turned off again.
    DevMode::setDevMode(false);
}

// The garage and the camp share one screen object and its buttons: after both have been open, a
// click reaches only the screen the state shows, and each shows one preview car.
TEST_F(MenuSceneTest, TheSharedCarButtonsAnswerOnlyTheScreenTheStateShows) {
    // A preview car's controller is switched off; its object shows.
    const auto previewCars = [this] {
        // Passing true brings in components that are switched off, as a preview car's controller
        // is. The filter then keeps those whose object is really shown.
        const auto all = harness->scenes().findObjectsOfType<engine::VehicleController>(true);
        return std::count_if(all.begin(), all.end(),
                             [](const engine::VehicleController* v) { return v->sceneObject().activeInHierarchy(); });
    };
    openCup("Cup1");
    click("pnlCup1/Event1");
    harness->step(2);
    ASSERT_EQ(ms().currentState(), &MenuStateManager::camp);
    EXPECT_EQ(text("txtAction"), "START");
    EXPECT_EQ(previewCars(), 1);
    click("btnBack");
    click("btnGarage");
    click("btnCar0");
    harness->step(2);
    ASSERT_EQ(ms().currentState(), &MenuStateManager::garage);
    const menu_carselect* open = menu_carselect::Instance();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->selectedCar(), 0);
    EXPECT_EQ(previewCars(), 1) << "the camp's car went with the camp";

    click("btnArrowR");
    EXPECT_EQ(open->selectedCar(), 1) << "one step a click";
    EXPECT_EQ(previewCars(), 1);
    // Returns to car 0, which the player owns, so the action button reads SELECT; on the locked
    // car 1 it would read BUY.
    click("btnArrowL");
    EXPECT_EQ(text("txtAction"), "SELECT");
    click("btnAction");
    // A race wrongly started by the camp's handler would need some frames to show as a change of
    // scene, so a few are run before looking.
    harness->step(5);
    EXPECT_EQ(ms().currentState(), &MenuStateManager::cupSelection) << "the garage's SELECT";
    EXPECT_EQ(harness->scene().name(), "MainMenu") << "no race started: the camp's START did not answer";
}

// Back in the garage goes through the car screen; with none to go back through, the press says so
// and the menu stays where it is instead of failing.
TEST_F(MenuSceneTest, BackInTheGarageWithoutItsCarScreenSaysSoAndStays) {
    click("btnGarage");
    ASSERT_EQ(ms().currentState(), &MenuStateManager::garage);
    // Only the manager's reference is dropped. The state is still the garage, so the press runs
    // the garage's own way back with nothing to hand it on to.
    ms().garageScreen.reset(); // as once the car screen is gone
    click("btnBack");
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "No car screen to go back from"));
    EXPECT_EQ(ms().currentState(), &MenuStateManager::garage);
}

} // namespace
