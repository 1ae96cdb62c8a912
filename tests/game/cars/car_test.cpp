/*
 * Checks a car's ownership, colour, price text and model lookup against stored preferences, the
 * two balances and the catalogue. A car keeps its lock state and colour under keys built from its
 * full name, so the tests either write SecurePrefs and read through the car, or act through the
 * car and read the raw string back. restartApp() tells what was stored from what lasted for one
 * run. Lookups through car(i) or cardata need installCatalogue() first. Balances start at 10000
 * money and 10 gold, and several tests read the log to see whether a fallback was reported.
 */
#include "engine/scene/scene_object.h"
#include "game/cars/carupgrade.h"
#include "game/progression/dev_mode.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "game/progression/xplayer_prefs.h"
#include "tests/game/cars/catalogue_fixture.h"

#include <optional>

using engine::SecurePrefs;
using PriceUnit = Car::carpriceUnits;

// The raw strings are pinned because they are the save format: another prefix, name or code would
// orphan purchases and colours already stored. Locked is written as 1 and unlocked as 2. The space
// in the key belongs to the full name; the prefix is joined straight on.
TEST_F(CatalogueTest, TheFullNameKeysLockStateAndColourWithoutSeparators) {
    const Car alpha = makeCar("Alpha", "X1", 100);
    EXPECT_EQ(alpha.getFullName(), "Alpha X1");
    EXPECT_EQ(alpha.memName(), "Alpha X1");
    alpha.setLocked(false);
    alpha.setCurrentColor(3);
    EXPECT_EQ(SecurePrefs::read("lockstateAlpha X1"), "2");
    EXPECT_EQ(SecurePrefs::read("colorAlpha X1"), "3");
    alpha.setLocked(true);
    EXPECT_EQ(SecurePrefs::read("lockstateAlpha X1"), "1");
}

TEST_F(CatalogueTest, OnlyAStoredOneReadsAsLocked) {
    // The first-start flag decides where nothing is stored or the text is no number, so "junk"
    // gives both answers. A stored number overrides the flag: "7" and "-1" unlock a car that
    // starts locked, and "1" locks one that starts unlocked.
    const struct {
        std::optional<const char*> stored;
        bool lockedAtFirstStart;
        bool locked;
    } cases[] = {{std::nullopt, true, true}, {std::nullopt, false, false}, {"1", false, true},
                 {"1", true, true},          {"0", true, false},           {"2", true, false},
                 {"7", true, false},         {"-1", true, false},          {"junk", true, true},
                 {"junk", false, false}};
    // Numbering the model gives each row its own lockstate key, so a value written by one row
    // cannot answer for the next.
    int n = 0;
    for (const auto& c : cases) {
        const Car car = makeCar("Alpha", std::to_string(++n), 100, PriceUnit::Money, c.lockedAtFirstStart);
        const std::string key = "lockstate" + car.getFullName();
        if (c.stored) SecurePrefs::write(key, *c.stored);
        EXPECT_EQ(car.locked(), c.locked) << c.stored.value_or("(none)") << " " << c.lockedAtFirstStart;
        EXPECT_EQ(SecurePrefs::read(key).has_value(), c.stored.has_value()) << "reads write nothing";
    }
}

TEST_F(CatalogueTest, AFreeCarIsOwnedAndBuyingItCostsNothing) {
    const Car free = makeCar("Varok", "Scout", 0, PriceUnit::Money, false);
    EXPECT_FALSE(free.locked());
    // Buying a car that is already unlocked succeeds without touching either balance or the store.
    // Its ownership keeps resting on the first-start flag, which is why no lockstate key appears.
    EXPECT_TRUE(free.BuyCar());
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    EXPECT_EQ(Gold::CurrentBalance(), 10);
    EXPECT_FALSE(XPlayerPrefs::HasKey("lockstateVarok Scout"));
}

TEST_F(CatalogueTest, BuyingDebitsTheRightCurrencyOnlyWhenItSuffices) {
    // Money rows sit at the price, one below it (44999) and above it (50000 - 45000 leaves 5000).
    // The row with 5000000 gold shows that a rich gold balance does not help with a money price,
    // and the first gold row shows the reverse.
    const struct {
        PriceUnit unit;
        int price, money, gold;
        bool bought;
        int moneyAfter, goldAfter;
    } cases[] = {
        {PriceUnit::Money, 45000, 10000, 10, false, 10000, 10},
        {PriceUnit::Money, 45000, 50000, 10, true, 5000, 10},
        {PriceUnit::Money, 45000, 45000, 10, true, 0, 10},
        {PriceUnit::Money, 45000, 44999, 5000000, false, 44999, 5000000},
        {PriceUnit::Gold, 250, 1000000, 10, false, 1000000, 10},
        {PriceUnit::Gold, 250, 0, 250, true, 0, 0},
        {PriceUnit::Gold, 250, 10000, 300, true, 10000, 50},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Balances carry over from the row before, so the difference is added to land on the exact
        // amount; it is negative when the row needs less, such as 0 - 10000.
        Money::Add(c.money - Money::CurrentBalance());
        Gold::Add(c.gold - Gold::CurrentBalance());
        const Car car = makeCar("Brenner", "Ridge " + std::to_string(++n), c.price, c.unit);
        EXPECT_EQ(car.BuyCar(), c.bought)
            << c.price << " with " << c.money << " money, " << c.gold << " gold";
        EXPECT_EQ(Money::CurrentBalance(), c.moneyAfter);
        EXPECT_EQ(Gold::CurrentBalance(), c.goldAfter);
        EXPECT_EQ(car.locked(), !c.bought);
        EXPECT_EQ(XPlayerPrefs::HasKey("lockstate" + car.getFullName()), c.bought)
            << "a failed purchase stores nothing";
        // The same car object is asked again after the restart, so the answer has to come from the
        // stored lock state.
        restartApp();
        EXPECT_EQ(car.locked(), !c.bought) << "the next app run";
        if (!c.bought) continue;
        // In each bought row the rest is below the price (5000 of 45000, 50 of 250, or 0). A
        // second charge would therefore fail, and success here can only come from the ownership
        // check.
        EXPECT_TRUE(car.BuyCar());
        EXPECT_EQ(Money::CurrentBalance(), c.moneyAfter) << "an owned car is not paid twice";
        EXPECT_EQ(Gold::CurrentBalance(), c.goldAfter);
    }
}

TEST_F(CatalogueTest, DeveloperModeDoesNotPayButATemporaryUnlockLastsOneRun) {
    DevMode::setDevMode(true);
    Car car = makeCar("Brenner", "Ridge 45", 45000);
    EXPECT_FALSE(car.BuyCar()) << "developer mode does not make cars free";
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    // With 10000 money the price of 45000 stays out of reach, so the purchase that follows
    // succeeds through the unlock alone. The missing key shows that this success does not turn a
    // temporary unlock into a lasting one.
    car.unlockTemporary();
    EXPECT_FALSE(car.locked());
    EXPECT_TRUE(car.BuyCar());
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    EXPECT_FALSE(XPlayerPrefs::HasKey("lockstateBrenner Ridge 45"));
    restartApp();
    EXPECT_TRUE(makeCar("Brenner", "Ridge 45", 45000).locked()) << "a new run knows nothing of the unlock";
}

TEST_F(CatalogueTest, OwnedCarsCountTemporaryUnlocks) {
    // One car for each way to own: unlocked from the start, bought with money (5000 of the 10000),
    // and unlocked for the run although 10 gold would not pay its 250.
    installCatalogue({makeCar("Varok", "Scout", 0, PriceUnit::Money, false),
                      makeCar("Brenner", "Ridge 45", 5000),
                      makeCar("Kestrel", "Dune GT", 250, PriceUnit::Gold)});
    EXPECT_EQ(cardata::getNumberOfOwnedCars(), 1);
    EXPECT_TRUE(car(1).BuyCar());
    EXPECT_EQ(cardata::getNumberOfOwnedCars(), 2);
    car(2).unlockTemporary();
    EXPECT_EQ(cardata::getNumberOfOwnedCars(), 3);
    // Both neighbours of the valid range 0 to 2 answer null, and the check below shows that such a
    // lookup logs no error.
    EXPECT_EQ(cardata::getCar(-1), nullptr);
    EXPECT_EQ(cardata::getCar(3), nullptr);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(CatalogueTest, TheSelectedColourFallsBackToTheFirstPaletteEntry) {
    const auto palette = sixColors();
    installCatalogue({makeCar("Alpha", "X1", 100, PriceUnit::Money, true, 2)});
    // The rows share one key, so the row without a stored value has to come first. It alone shows
    // the default, entry 2; a stored index outside 0 to 5 falls back to entry 0, not to the
    // default.
    const struct {
        std::optional<const char*> stored;
        engine::Color shown;
    } cases[] = {{std::nullopt, palette[2]}, {"5", palette[5]}, {"0", palette[0]},
                 {"6", palette[0]},          {"9", palette[0]}, {"-1", palette[0]}};
    for (const auto& c : cases) {
        if (c.stored) SecurePrefs::write("colorAlpha X1", *c.stored);
        EXPECT_EQ(car(0).getSelectedColor(), c.shown) << c.stored.value_or("(none)");
        if (c.stored) {
            EXPECT_EQ(SecurePrefs::read("colorAlpha X1"), *c.stored) << "the stored choice is kept";
        }
    }
    car(0).setCurrentColor(4);
    EXPECT_EQ(car(0).currentColor(), 4);
    EXPECT_EQ(car(0).getSelectedColor(), palette[4]);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(CatalogueTest, ADefaultColourOutsideThePaletteIsReported) {
    const auto palette = sixColors();
    installCatalogue({makeCar("Alpha", "X1", 100, PriceUnit::Money, true, 7)});
    // The index is handed out as configured, 7; the fallback to entry 0 happens only when the
    // colour itself is looked up.
    EXPECT_EQ(car(0).currentColor(), 7);
    EXPECT_EQ(car(0).getSelectedColor(), palette[0]);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "[cars] Default color 7 for car Alpha X1 does not exist (the palette holds 6)"));
    EXPECT_FALSE(log().contains("Fatal")) << "the game plays on: the error is not fatal";
    car(0).setCurrentColor(3);
    EXPECT_EQ(car(0).getSelectedColor(), palette[3]) << "a valid choice is still shown";

    // An unusable (empty) palette: the car is white, and the line says so.
    restartApp();
    // With no entries there is no first colour to fall back to, and even default 0 is out of
    // range, hence white and a message of its own.
    installCatalogue({makeCar("Alpha", "X1", 100, PriceUnit::Money, true, 0)}, {});
    EXPECT_EQ(car(0).getSelectedColor(), engine::Color::white());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "[cars] The palette holds no colours: default color 0 for car Alpha X1"));
    EXPECT_FALSE(log().contains("Fatal"));
}

TEST_F(CatalogueTest, PriceTexts) {
    // Money is grouped with dots and ends in ",-", while gold is printed ungrouped. A money price
    // of 0 gives "00,-", not "0,-".
    const struct {
        int price;
        PriceUnit unit;
        const char* text;
    } cases[] = {{250, PriceUnit::Gold, "250 G"},
                 {45000, PriceUnit::Money, "45.000,-"},
                 {1500, PriceUnit::Money, "1.500,-"},
                 {0, PriceUnit::Money, "00,-"},
                 {0, PriceUnit::Gold, "0 G"},
                 {12000, PriceUnit::Gold, "12000 G"},
                 {1234567, PriceUnit::Money, "1.234.567,-"}};
    // The two cultures group thousands differently (comma and dot), so equal texts show that the
    // format does not follow the culture in use.
    for (const char* culture : {"en-US", "de-DE"}) {
        useCulture(culture);
        for (const auto& c : cases)
            EXPECT_EQ(makeCar("A", "B", c.price, c.unit).carprizeAsString(), c.text)
                << culture << " " << c.price;
    }
}

TEST_F(CatalogueTest, ModelsAreFoundUnderTheirResourcePath) {
    installCatalogue({makeCar("Alpha", "X1", 100), makeCar("Beta", "Y2", 200)});
    cardata::registerModelTemplates([](engine::Scene& scene, const Car& c) -> engine::SceneObject& {
        return scene.createObject("built " + c.getFullName());
    });
    const engine::ObjectTemplate* model = car(1).loadCarModel();
    ASSERT_NE(model, nullptr);
    engine::SceneObject* copy = harness->scenes().instantiate(*model, {1, 2, 3}, engine::identityQuat());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "built Beta Y2");
    // The template path joins maker and model without the space of the full name: "Alpha X1" is
    // found as "AlphaX1".
    EXPECT_NE(harness->scenes().findTemplate("CarPrefabs/AlphaX1"), nullptr);

    Car unknown = makeCar("Gamma", "Z3", 300);
    EXPECT_EQ(unknown.loadCarModel(), nullptr) << "no template, nothing to spawn";
}

// Without the catalogue and palette objects, queries answer empty, 0, null or white instead of
// failing. The total of upgrades is 0 too, as it counts over the cars of the catalogue.
TEST_F(CatalogueTest, MissingResourcesAreReportedAndAnswerNothing) {
    startWithoutResources();
    EXPECT_TRUE(cardata::getCars().empty());
    EXPECT_EQ(cardata::getCar(0), nullptr);
    EXPECT_EQ(cardata::getNumberOfOwnedCars(), 0);
    EXPECT_EQ(carupgrade::getTotalNrOfUpgrades(), 0);
    EXPECT_EQ(carupgrade::getNrOfInstalledUpgrades(), 0);
    EXPECT_TRUE(customCarColors::getCarColors().empty());
    EXPECT_EQ(makeCar("Alpha", "X1", 100).getSelectedColor(), engine::Color::white());
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Error, "[Singleton] Instance of cardata not found within scene"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "[Singleton] Instance of customCarColors not found within scene"));
}
