/*
 * Checks upgrade levels from the stored number through price and purchase to the tuned driving
 * values and the upgrade screen. Two types differ only in case: carupgrade reads levels, prices
 * them and buys them, while CarUpgrade turns level and price into panel texts, markers and the
 * next step of the button. Both work on levels kept in SecurePrefs under category, "LevelOf" and
 * the car's full name, so most tests write that key first and then ask. UpgradeLevels gathers the
 * four levels of a car, and UpgradeTuning applies such a set to the configured performance values.
 */
#include "game/cars/car_upgrade.h"
#include "game/cars/carupgrade.h"
#include "game/cars/upgrade_tuning.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "tests/game/cars/catalogue_fixture.h"

#include <array>
#include <numeric>

using engine::SecurePrefs;
using Result = carupgrade::UpgradeResult;

namespace {

// Brings the balance to exactly this amount by adding the difference, which is negative when the
// player holds more. Tests can so set a price boundary whatever earlier rows left behind.
void setMoney(int amount) {
    Money::Add(amount - Money::CurrentBalance());
}

} // namespace

TEST_F(CatalogueTest, LevelPricesGrowLinearlyFromThePriceNumber) {
    // Each price equals level * price / 20, cut to a whole number after the multiplication. For
    // 250, level 3 gives 750 / 20 = 37, where cutting first would give 12 * 3 = 36; for 19, level
    // 1 gives 0 and level 10 gives 190 / 20 = 9. The unit plays no part: a gold price enters as
    // its bare number.
    const struct {
        int carprize;
        Car::carpriceUnits unit;
        std::array<int, 10> prices; // levels 1 to 10
    } cases[] = {
        {10000, Car::carpriceUnits::Money, {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000}},
        {250, Car::carpriceUnits::Gold, {12, 25, 37, 50, 62, 75, 87, 100, 112, 125}},
        {19, Car::carpriceUnits::Money, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, Car::carpriceUnits::Money, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {45000,
         Car::carpriceUnits::Money,
         {2250, 4500, 6750, 9000, 11250, 13500, 15750, 18000, 20250, 22500}},
    };
    for (const auto& c : cases) {
        const Car car = makeCar("Alpha", "X1", c.carprize, c.unit);
        for (int level = 0; level <= 10; ++level) {
            SecurePrefs::write("engineLevelOfAlpha X1", std::to_string(level));
            // The table starts at level 1, so the stored level is also the index of the next one's
            // price: level 0 reads the first entry. At level 10 there is no next level and the
            // price is 0.
            const int expected = level < 10 ? c.prices[static_cast<std::size_t>(level)] : 0;
            EXPECT_EQ(carupgrade::getPriceForNextLevel(upgradeCategory::engine, car), expected)
                << c.carprize << " at level " << level;
        }
    }
}

TEST_F(CatalogueTest, TenLevelsAreBoughtOneAfterTheOtherWithMoney) {
    const Car car = makeCar("Alpha", "X1", 10000);
    // The exact sum: 500 * (1 + 2 + ... + 10) = 500 * 55 = 27500. One level priced too high would
    // make a later purchase fail, and one too low would leave money over.
    setMoney(27500);
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(carupgrade::buyUpgrade(upgradeCategory::chassis, car), Result::SUCCESS) << level;
        EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::chassis, car), level);
        EXPECT_EQ(SecurePrefs::read("chassisLevelOfAlpha X1"), std::to_string(level));
    }
    EXPECT_EQ(Money::CurrentBalance(), 0) << "all ten levels cost 2.75 times the price";
    // Plenty of money, so that the refusal can only come from the level.
    setMoney(100000);
    EXPECT_EQ(carupgrade::buyUpgrade(upgradeCategory::chassis, car), Result::ALREADY_FULLY_UPGRADED);
    EXPECT_EQ(Money::CurrentBalance(), 100000);
    EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, car), 0) << "categories are separate";
}

TEST_F(CatalogueTest, APurchaseNeedsTheFullPriceAndChangesNothingOtherwise) {
    // Level 3 of the 10000 car costs 1500, tried exactly and one short. The gold car's third level
    // costs 37 in money: 40 leaves 3, and 36 is one short. A price cut down to 0 succeeds with an
    // empty balance, while level 10 with no money reports the full upgrade rather than missing
    // money.
    const struct {
        int carprize;
        Car::carpriceUnits unit;
        int level, money;
        Result result;
        int moneyAfter, levelAfter;
    } cases[] = {
        {10000, Car::carpriceUnits::Money, 2, 1500, Result::SUCCESS, 0, 3},
        {10000, Car::carpriceUnits::Money, 2, 1499, Result::NOT_ENOUGH_MONEY, 1499, 2},
        {10000, Car::carpriceUnits::Money, 0, 0, Result::NOT_ENOUGH_MONEY, 0, 0},
        {10000, Car::carpriceUnits::Money, 10, 0, Result::ALREADY_FULLY_UPGRADED, 0, 10},
        {250, Car::carpriceUnits::Gold, 2, 40, Result::SUCCESS, 3, 3},
        {250, Car::carpriceUnits::Gold, 2, 36, Result::NOT_ENOUGH_MONEY, 36, 2},
        {19, Car::carpriceUnits::Money, 0, 0, Result::SUCCESS, 0, 1},
    };
    for (const auto& c : cases) {
        restartApp();
        const Car car = makeCar("Alpha", "X1", c.carprize, c.unit);
        // The rows share one key, and a restart keeps what is stored, so each row has to overwrite
        // the level the row before left.
        SecurePrefs::write("tyreLevelOfAlpha X1", std::to_string(c.level));
        setMoney(c.money);
        EXPECT_EQ(carupgrade::buyUpgrade(upgradeCategory::tyre, car), c.result)
            << c.carprize << " " << c.money;
        EXPECT_EQ(Money::CurrentBalance(), c.moneyAfter);
        EXPECT_EQ(Gold::CurrentBalance(), 10) << "upgrades are always paid in money";
        EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::tyre, car), c.levelAfter);
    }
}

TEST_F(CatalogueTest, ADamagedStoredLevelIsReadClampedAndKept) {
    // Numbers are clamped to 0..10 and text that is no number reads as 0. A purchase continues
    // from the value as read: "-1" reads 0 and becomes "1", not "0". At the upper end nothing can
    // be bought, so "12" stays as it was.
    const struct {
        const char* stored;
        int level, price;
        Result result;
        const char* storedAfterPurchase;
    } cases[] = {
        {"-1", 0, 500, Result::SUCCESS, "1"},
        {"12", 10, 0, Result::ALREADY_FULLY_UPGRADED, "12"},
        {"1000000", 10, 0, Result::ALREADY_FULLY_UPGRADED, "1000000"},
        {"-2147483648", 0, 500, Result::SUCCESS, "1"},
        {"abc", 0, 500, Result::SUCCESS, "1"},
    };
    for (const auto& c : cases) {
        restartApp();
        const Car car = makeCar("Alpha", "X1", 10000);
        SecurePrefs::write("engineLevelOfAlpha X1", c.stored);
        EXPECT_EQ(carupgrade::getCurrentLevel(upgradeCategory::engine, car), c.level) << c.stored;
        EXPECT_EQ(carupgrade::getPriceForNextLevel(upgradeCategory::engine, car), c.price) << c.stored;
        EXPECT_EQ(UpgradeLevels::of(car).engine, c.level) << c.stored;
        // This has to come before the purchase, which replaces the damaged text in the rows that
        // succeed.
        EXPECT_EQ(SecurePrefs::read("engineLevelOfAlpha X1"), c.stored) << "reading never rewrites the store";
        EXPECT_EQ(carupgrade::buyUpgrade(upgradeCategory::engine, car), c.result) << c.stored;
        EXPECT_EQ(SecurePrefs::read("engineLevelOfAlpha X1"), c.storedAfterPurchase) << c.stored;
        // Picks the rows whose number lies outside the range: "12" through its clamped level 10,
        // "-1" through its sign. "abc" passes neither test, since it is no number that could be
        // out of range, and no warning is asked for.
        if (c.level != 0 || c.stored[0] == '-') {
            EXPECT_TRUE(
                log().contains(engine::LogLevel::Warning, "\"engineLevelOfAlpha X1\" is outside 0..10"))
                << c.stored;
        }
    }
}

TEST_F(CatalogueTest, TheProfileCountsInstalledUpgradesOverTheCatalogue) {
    std::vector<Car> cars;
    for (int i = 0; i < 12; ++i)
        cars.push_back(makeCar("Maker", std::string("T").append(std::to_string(i)), 1000));
    installCatalogue(std::move(cars));
    // Four categories of ten levels make 40 for a car, and twelve cars make 480.
    EXPECT_EQ(carupgrade::getNrOfUpgradesPerCar(), 40);
    EXPECT_EQ(carupgrade::getTotalNrOfUpgrades(), 480);
    EXPECT_EQ(carupgrade::getNrOfInstalledUpgrades(), 0);
    for (const char* category : upgradeCategory::UpgradeCategories)
        SecurePrefs::write(std::string(category) + "LevelOfMaker T3", "10");
    EXPECT_EQ(carupgrade::getNrOfInstalledUpgrades(), 40) << "a fully upgraded car adds 40";
    // On top of the 40 from T3 come 3 from T7 and 10 from T8, whose 99 is clamped, which gives 53.
    SecurePrefs::write("transmissionLevelOfMaker T7", "3");
    SecurePrefs::write("tyreLevelOfMaker T8", "99");
    EXPECT_EQ(carupgrade::getNrOfInstalledUpgrades(), 53) << "a damaged level counts as read, 10";
}

TEST_F(CatalogueTest, TuningAppliesLevelsThenTheLayoutMultiplier) {
    const PerformanceValues configured{30, 10, 2000, 1200, 1.0f};
    // In the first row engine 10 gives (30 + 10) * 1.2 = 48, transmission 4 gives (2000 + 4 * 45)
    // * 1.2 = 2616, chassis 2 gives 1200 - 2 * 7.5 = 1185 and tyre 5 gives 1 + 5 * 0.02 = 1.1. The
    // multiplier scales both speeds and the drive force, but not mass or friction. A multiplier of
    // 0 counts as 1: three engine levels then give 33, not 0.
    const struct {
        UpgradeLevels levels;
        float multiplier;
        PerformanceValues tuned;
    } cases[] = {
        {{10, 4, 2, 5}, 1.2f, {48, 12, 2616, 1185, 1.1f}},
        {{0, 0, 0, 0}, 1.0f, {30, 10, 2000, 1200, 1.0f}},
        {{0, 0, 0, 0}, 0.0f, {30, 10, 2000, 1200, 1.0f}},
        {{0, 0, 0, 0}, 0.8f, {24, 8, 1600, 1200, 1.0f}},
        {{10, 10, 10, 10}, 1.0f, {40, 10, 2450, 1125, 1.2f}},
        {{3, 0, 0, 0}, 0.0f, {33, 10, 2000, 1200, 1.0f}},
    };
    for (const auto& c : cases) {
        const PerformanceValues v = UpgradeTuning::tuned(configured, c.levels, c.multiplier);
        const std::string at = "multiplier " + std::to_string(c.multiplier);
        EXPECT_FLOAT_EQ(v.maxSpeedForward, c.tuned.maxSpeedForward) << at;
        EXPECT_FLOAT_EQ(v.maxSpeedReverse, c.tuned.maxSpeedReverse) << at;
        EXPECT_FLOAT_EQ(v.maxDriveForce, c.tuned.maxDriveForce) << at;
        EXPECT_FLOAT_EQ(v.mass, c.tuned.mass) << at;
        EXPECT_FLOAT_EQ(v.tireFriction, c.tuned.tireFriction) << at;
    }
    const Car car = makeCar("Alpha", "X1", 100);
    // Four different levels, so that two categories swapped while reading the store would show up
    // in the comparison below.
    SecurePrefs::write("engineLevelOfAlpha X1", "10");
    SecurePrefs::write("transmissionLevelOfAlpha X1", "4");
    SecurePrefs::write("chassisLevelOfAlpha X1", "2");
    SecurePrefs::write("tyreLevelOfAlpha X1", "5");
    const UpgradeLevels levels = UpgradeLevels::of(car);
    EXPECT_EQ((std::array<int, 4>{levels.engine, levels.transmission, levels.chassis, levels.tyre}),
              (std::array<int, 4>{10, 4, 2, 5}));
}

TEST_F(CatalogueTest, UpgradeScreenConversionsAndTexts) {
    // Speed is converted from metres per second, 30 * 3.6 = 108, and a tenth of the drive force is
    // shown. One engine level, 1 m/s, thus appears as +3.6 km/h on its marker, and one
    // transmission level, 45 of force, as +4.5 Nm.
    EXPECT_FLOAT_EQ(CarUpgrade::calcKmHFromMaxSpeed(30), 108);
    EXPECT_FLOAT_EQ(CarUpgrade::calcNewtonMeterFromDriveForce(2180), 218);
    EXPECT_FLOAT_EQ(CarUpgrade::calcShownFrictionFromFriction(1.1f), 0.4f);
    EXPECT_FLOAT_EQ(CarUpgrade::calcKgFromWeight(1185), 2370);

    std::vector<std::string> markers;
    for (const auto& marker : CarUpgrade::LEVEL_MARKERS)
        markers.push_back(CarUpgrade::levelMarkerText(marker));
    EXPECT_EQ(markers, (std::vector<std::string>{"+3.6\nkm/h", "+0.02\ng", "+4.5\nNm", "-7.5\nkg"}));
    // Joining the names pins the marker order in one check. It differs from the order in
    // UpgradeLevels: here tyre comes second and chassis last.
    EXPECT_EQ(std::string(CarUpgrade::LEVEL_MARKERS[0].category) + CarUpgrade::LEVEL_MARKERS[1].category +
                  CarUpgrade::LEVEL_MARKERS[2].category + CarUpgrade::LEVEL_MARKERS[3].category,
              "enginetyretransmissionchassis");

    useCulture("en-US");
    EXPECT_EQ(CarUpgrade::categoryPanelText(2, 1500), "Upgrade\n1.500,-");
    // Complete is decided by the level: a free car's next level costs 0 and is still offered.
    EXPECT_EQ(CarUpgrade::categoryPanelText(0, 0), "Upgrade\n" + Money::moneyToString(0));
    // Level 9 with a price of 0 still offers the upgrade, and level 10 with the same price does
    // not, so the price cannot be what ends the offer.
    EXPECT_EQ(CarUpgrade::categoryPanelText(9, 0), "Upgrade\n" + Money::moneyToString(0));
    EXPECT_EQ(CarUpgrade::categoryPanelText(10, 0), "All Upgrades\nInstalled");
    EXPECT_TRUE(CarUpgrade::showsButtonBackground(0));
    EXPECT_TRUE(CarUpgrade::showsButtonBackground(9));
    EXPECT_FALSE(CarUpgrade::showsButtonBackground(10));
    EXPECT_EQ(CarUpgrade::confirmationText(upgradeCategory::engine, 1500), "Buy engine upgrade for 1.500,-?");
}

TEST_F(CatalogueTest, OneMarkerOfElevenShowsWhatTheNextLevelAdds) {
    const auto& engineMarker = CarUpgrade::LEVEL_MARKERS[0];
    // The 22 markers form two runs of eleven, one marker for each level from 0 to 10. A level
    // lights the marker of its own number in both runs: level 0 shows m0 and m11, level 10 shows
    // m10 and m21.
    std::vector<std::string> names{"txtUpgrade"};
    for (int i = 0; i < 22; ++i)
        names.push_back(std::string("m").append(std::to_string(i)));
    // A second heading amid the markers proves that markers are counted without it. It moves m4
    // from position 5 to 6, so level 3 is still found at 4 but level 4 at 6, and the second run
    // begins at 13.
    names.insert(names.begin() + 5, "txtUpgrade");
    const struct {
        int level;
        std::vector<std::size_t> shown; // positions in `names`
    } cases[] = {{0, {1, 13}}, {3, {4, 16}}, {4, {6, 17}}, {10, {12, 23}}};
    for (const auto& c : cases) {
        const auto texts = CarUpgrade::levelMarkerTexts(c.level, names, engineMarker);
        // The loop below indexes both lists with one counter, so a difference in length has to end
        // the test here.
        ASSERT_EQ(texts.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == "txtUpgrade") {
                EXPECT_FALSE(texts[i].has_value()) << "not a marker, left alone";
                continue;
            }
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            // A marker that is not lit gets an empty text, which clears it; a missing value, as
            // for the headings, means the widget is not to be touched.
            EXPECT_EQ(*texts[i], shown ? "+3.6\nkm/h" : "") << "level " << c.level << " widget " << names[i];
        }
    }
}

TEST_F(CatalogueTest, TheUpgradeButtonEitherWarnsDoesNothingOrAsks) {
    const Car car = makeCar("Alpha", "X1", 10000);
    const Car cheap = makeCar("Cheap", "C", 19);
    const Car free = makeCar("Free", "F", 0);
    using Step = CarUpgrade::PurchaseStep;
    // The first level costs 500 and the tenth 5000, each tried one short, and the first also
    // exactly. The cheap car's first level is cut down to 0 and its second costs 38 / 20 = 1, so 0
    // and 1 money are enough. At level 10 the step is nothingToBuy even with an empty balance, not
    // the warning about money.
    const struct {
        const Car* car;
        const char* level;
        int money;
        Step step;
    } cases[] = {
        {&car, "0", 499, Step::showNotEnoughMoney},  {&car, "0", 500, Step::askForConfirmation},
        {&car, "9", 4999, Step::showNotEnoughMoney}, {&car, "10", 0, Step::nothingToBuy},
        {&cheap, "0", 0, Step::askForConfirmation},  {&cheap, "1", 1, Step::askForConfirmation},
        // A level that costs nothing is still a level to offer; only the tenth ends the offer.
        {&free, "0", 0, Step::askForConfirmation},   {&free, "9", 0, Step::askForConfirmation},
        {&free, "10", 0, Step::nothingToBuy},
    };
    for (const auto& c : cases) {
        // Level and balance are both set afresh, because several rows use the same car and would
        // otherwise start from the values of the row before.
        SecurePrefs::write("engineLevelOf" + c.car->getFullName(), c.level);
        setMoney(c.money);
        EXPECT_EQ(CarUpgrade::purchaseStep(upgradeCategory::engine, *c.car), c.step)
            << c.car->getFullName() << " level " << c.level << " money " << c.money;
    }
}
