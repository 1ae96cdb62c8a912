// The upgrade screen's widgets: level pictures and markers, panel texts and button backgrounds,
// and purchases through the header's message and confirmation panels.
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cars/car_upgrade.h"
#include "game/cars/carupgrade.h"
#include "game/progression/money.h"
#include "tests/game/cars/catalogue_fixture.h"

#include <functional>
#include <optional>

using engine::SecurePrefs;

// Builds a garage scene in which the screen's callbacks record what they are asked to do. A test
// sets money and levels, taps a category, then reads the dialog text or messages and may call
// confirm to answer yes.
class UpgradeScreenTest : public CatalogueTest {
protected:
    struct Category {
        engine::Button* button;
        engine::Image* level;
        engine::Text* text;
        std::vector<engine::Text*> markers;
    };

    UpgradeScreenTest() {
        useCulture("en-US"); // money texts keep their own grouping whatever the device's format
        harness->loadScene("Garage", [this](engine::Scene& s) {
            engine::SceneObject& garage = s.createObject("Garage");
            screen = &garage.addComponent<CarUpgrade>();
            screen->pnlUpgradeWindow = &s.createObject("pnlUpgradeWindow", &garage);
            // The window starts hidden so that a test can see the screen open it by itself.
            screen->pnlUpgradeWindow->setActive(false);
            // Eleven pictures for levels 0 to 10, so the position in the list equals the level.
            for (int i = 0; i <= 10; ++i)
                screen->imgUpgradeLevels.push_back("levels/" + std::to_string(i));
            engine =
                add(s, "Engine", screen->btnUpgradeEngine, screen->imgLevelEngine, screen->txtUpgradeEngine);
            powertrain = add(s, "Powertrain", screen->btnUpgradePowertrain, screen->imgLevelPowertrain,
                             screen->txtUpgradePowertrain);
            chassis = add(s, "Chassis", screen->btnUpgradeChassis, screen->imgLevelChassis,
                          screen->txtUpgradeChassis);
            wheels =
                add(s, "Wheels", screen->btnUpgradeWheels, screen->imgLevelWheels, screen->txtUpgradeWheels);
            // The callback returns the address of the member, so a test that assigns another car
            // to selected changes what the screen sees without wiring it again.
            screen->getSelectedOwnedCar = [this] { return &selected; };
            screen->showMessage = [this](const std::string& m) { messages.push_back(m); };
            // The question is kept and not answered. Calling confirm means yes, and leaving it
            // alone means the player declined.
            screen->showDialogBox = [this](const std::string& text, std::function<void()> yes) {
                dialog = text;
                confirm = std::move(yes);
            };
            screen->printCarInformation = [this] { ++carInformationRefreshes; };
        });
        // Runs a frame after the scene is built, so the tests begin with a screen that has already
        // started.
        harness->step();
    }

    /// A category panel: the button with its background, the level picture, and under one parent
    /// the text "txtUpgrade" between its eleven markers.
    Category add(engine::Scene& s, const std::string& name, engine::Ref<engine::Button>& button,
                 engine::Ref<engine::Image>& level, engine::Ref<engine::Text>& text) {
        Category c;
        engine::SceneObject& panel = s.createObject("pnl" + name);
        engine::SceneObject& b = s.createObject("btnUpgrade" + name, &panel);
        // The background starts opaque, so an alpha of 0 later can only come from the screen
        // hiding it.
        b.addComponent<engine::Image>().color = engine::Color{0.2f, 0.6f, 0.2f, 1};
        c.button = &b.addComponent<engine::Button>();
        c.level = &s.createObject("imgLevel" + name, &panel).addComponent<engine::Image>();
        engine::SceneObject& markers = s.createObject("markers" + name, &panel);
        for (int i = 0; i < 11; ++i) {
            // The text sits before marker 4, which makes marker 4 the sixth child. Code that took
            // the child position for the level would be right up to level 3 and off by one from
            // level 4 on.
            if (i == 4) c.text = &s.createObject("txtUpgrade", &markers).addComponent<engine::Text>();
            c.markers.push_back(
                &s.createObject("marker" + std::to_string(i), &markers).addComponent<engine::Text>());
        }
        // The three references are the screen's own fields. Assigning them connects the widgets to
        // the screen, while the returned Category keeps plain pointers for the test.
        button = c.button;
        level = c.level;
        text = c.text;
        return c;
    }

    // Adds the difference to the current balance, so a lower amount results in a negative Add.
    void setMoney(int amount) { Money::Add(amount - Money::CurrentBalance()); }
    // Writes the level straight to the store, under a key such as "chassisLevelOfAlpha X1". It
    // costs nothing and does not refresh the screen.
    void setLevel(const char* category, int level) {
        SecurePrefs::write(std::string(category) + "LevelOf" + selected.getFullName(), std::to_string(level));
    }
    /// The marker that shows text; -1 when none or more than one.
    static int shownMarker(const Category& c) {
        int shown = -1;
        // The first filled marker sets its index, and a second one turns the result into -2, which
        // later markers cannot change. With texts at 0 and 3, shown goes from -1 to 0 to -2, and
        // the method returns -1.
        for (std::size_t i = 0; i < c.markers.size(); ++i)
            if (!c.markers[i]->text.empty()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown < 0 ? -1 : shown;
    }
    // Clears the last question first, so one left over from an earlier tap cannot pass for a new
    // one. The messages are kept and add up over the whole test.
    void tap(const Category& c) {
        dialog.reset();
        confirm = nullptr;
        c.button->onClick.invoke();
    }

    // A price of 30000 makes the first level cost 30000 * 1 / 20 = 1500 and the second 3000.
    Car selected = makeCar("Alpha", "X1", 30000);
    CarUpgrade* screen = nullptr;
    // The member named engine does not get in the way of engine:: in this class, because name
    // lookup before :: ignores variables.
    Category engine, powertrain, chassis, wheels;
    std::vector<std::string> messages;
    std::optional<std::string> dialog;
    std::function<void()> confirm;
    int carInformationRefreshes = 0;
};

TEST_F(UpgradeScreenTest, ANewCarShowsTheIncreasesAndFirstLevelPrices) {
    EXPECT_TRUE(screen->pnlUpgradeWindow->activeSelf());
    screen->updateUpgradeGUI();
    const struct {
        const Category& c;
        const char* marker;
    } rows[] = {
        {engine, "+3.6\nkm/h"}, {powertrain, "+4.5\nNm"}, {chassis, "-7.5\nkg"}, {wheels, "+0.02\ng"}};
    for (const auto& r : rows) {
        EXPECT_EQ(shownMarker(r.c), 0) << r.marker;
        EXPECT_EQ(r.c.markers[0]->text, r.marker);
        EXPECT_EQ(r.c.text->text, "Upgrade\n1.500,-") << "the category text is not a marker";
        EXPECT_EQ(r.c.level->sprite.path, "levels/0");
    }
    // One refresh in total since the scene was built, with updateUpgradeGUI called once by the
    // test.
    EXPECT_EQ(carInformationRefreshes, 1);
}

TEST_F(UpgradeScreenTest, AConfirmedPurchaseBuysOneLevelAndRefreshes) {
    setMoney(2000);
    tap(engine);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(*dialog, "Buy engine upgrade for 1.500,-?");
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, selected), 0) << "nothing before the yes";
    confirm();
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, selected), 1);
    // 2000 - 1500 leaves 500, which the second half of the test relies on being too little for
    // another first level.
    EXPECT_EQ(Money::CurrentBalance(), 500);
    EXPECT_EQ(engine.text->text, "Upgrade\n3.000,-");
    EXPECT_EQ(engine.level->sprite.path, "levels/1");
    EXPECT_EQ(shownMarker(engine), 1);
    EXPECT_EQ(shownMarker(chassis), 0) << "categories are separate";
    EXPECT_TRUE(messages.empty());

    tap(powertrain);
    EXPECT_FALSE(dialog) << "500 is not enough for 1.500";
    EXPECT_EQ(messages, std::vector<std::string>{"Not enough money to buy this upgrade."});
}

TEST_F(UpgradeScreenTest, DecliningOrABalanceThatDroppedBuysNothing) {
    setMoney(1500);
    tap(wheels);
    ASSERT_TRUE(dialog);
    // Declined: the confirmation never runs.
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::tyre, selected), 0);
    EXPECT_EQ(Money::CurrentBalance(), 1500);

    tap(wheels);
    ASSERT_TRUE(confirm);
    // The balance was enough when the question appeared, so this shows that the price is checked
    // again at the yes.
    setMoney(1499); // spent elsewhere while the question showed
    confirm();
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::tyre, selected), 0);
    EXPECT_EQ(Money::CurrentBalance(), 1499);
    EXPECT_EQ(wheels.text->text, "Upgrade\n1.500,-") << "the refresh shows the unchanged level";
}

TEST_F(UpgradeScreenTest, TheLastLevelHidesTheButtonBackgroundAndFurtherTapsDoNothing) {
    // One level below the top, so a single purchase of 30000 * 10 / 20 = 15000 reaches level 10
    // and uses up the balance.
    setLevel(upgradeCategory::chassis, 9);
    setMoney(15000);
    tap(chassis);
    ASSERT_TRUE(confirm);
    confirm();
    EXPECT_EQ(Money::CurrentBalance(), 0) << "level 10 costs 10 / 20 of the price";
    EXPECT_EQ(chassis.text->text, "All Upgrades\nInstalled");
    // The background is hidden through its alpha. The image component stays, and the engine button
    // next to it keeps its own alpha of 1.
    EXPECT_EQ(chassis.button->sceneObject().getComponent<engine::Image>()->color.a, 0);
    EXPECT_EQ(engine.button->sceneObject().getComponent<engine::Image>()->color.a, 1);
    EXPECT_EQ(chassis.level->sprite.path, "levels/10");
    EXPECT_EQ(shownMarker(chassis), 10);
    // With this much money, only the full level can be the reason that the tap asks nothing.
    setMoney(100000);
    tap(chassis);
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Money::CurrentBalance(), 100000);
}

// The number 250 is used as if it were money: 250 * 1 / 20 is 12.5, cut to 12, and the next level
// costs 25.
TEST_F(UpgradeScreenTest, AGoldPricedCarsUpgradesArePricedFromItsNumberAndPaidWithMoney) {
    selected = makeCar("Beta", "G", 250, Car::carpriceUnits::Gold);
    setMoney(12);
    tap(engine);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(*dialog, "Buy engine upgrade for 12,-?");
    confirm();
    EXPECT_EQ(Money::CurrentBalance(), 0);
    EXPECT_EQ(engine.text->text, "Upgrade\n25,-");
}

TEST_F(UpgradeScreenTest, WithoutASelectedCarOrHeaderNothingIsBoughtAndItIsReported) {
    screen->getSelectedOwnedCar = [] { return static_cast<const Car*>(nullptr); };
    tap(engine);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[CarUpgrade] No selected car"));
    screen->getSelectedOwnedCar = [this] { return &selected; };
    // The car is back and 5000 would cover the 1500, so the missing dialog callback is the one
    // thing that stops the purchase. The tap must report this and not buy without asking.
    screen->showDialogBox = nullptr;
    setMoney(5000);
    tap(engine);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "nothing bought"));
    EXPECT_EQ(Money::CurrentBalance(), 5000);
}
