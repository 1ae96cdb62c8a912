/*
 * Checks the text formats for times and signed numbers, then the lookup of pictures and colours
 * that scenes share. The formatting functions are called without any such object in a scene. The
 * lookups are static too, but read from an Eventresources component, which has to be kept alive
 * across scene loads. Without that component they answer with empty values and an error is logged.
 */
#include "game/events/eventresources.h"
#include "tests/support/fresh_install.h"

#include "engine/scene/scene.h"

using EventresourcesTest = FreshInstall;
using Map = BuildNumbers::Map;

// Rounding has to come first so that a carry reaches the minutes: 59.996 s becomes 60.00 s and
// then 1:00.00, where splitting first would give 0:60.00. Minutes run on past 59 without an hour
// field, and a minus sign stands before the minutes.
TEST_F(EventresourcesTest, PreciseTimesRoundToHundredthsBeforeSplitting) {
    const struct {
        double time;
        const char* en;
        const char* de;
    } cases[] = {
        {65.25, "1:05.25", "1:05,25"},   {5.5, "0:05.50", "0:05,50"},    {600, "10:00.00", "10:00,00"},
        {59.996, "1:00.00", "1:00,00"},  {9.996, "0:10.00", "0:10,00"},  {59.994, "0:59.99", "0:59,99"},
        {0, "0:00.00", "0:00,00"},       {10, "0:10.00", "0:10,00"},     {3599.999, "60:00.00", "60:00,00"},
        {125.004, "2:05.00", "2:05,00"}, {-5.5, "-0:05.50", "-0:05,50"},
    };
    for (const auto& c : cases) {
        useCulture("en-US");
        EXPECT_EQ(Eventresources::getPreciseTimeString(c.time), c.en) << c.time;
        useCulture("de-DE");
        EXPECT_EQ(Eventresources::getPreciseTimeString(c.time), c.de) << c.time;
    }
}

TEST_F(EventresourcesTest, LongTimesAndSignedNumbers) {
    // Below 100 hours the text shows hours and minutes, from there days and hours: 359999 s is 99h
    // 59min, 360000 s is 4d 4h. Remainders are cut off, not rounded. The huge last value is held
    // at the largest 32-bit signed integer, 2147483647 s, which is 24855 days and 3 hours.
    const struct {
        float time;
        const char* text;
    } times[] = {{7500, "2h 5min"}, {370800, "4d 7h"},  {359999, "99h 59min"}, {360000, "4d 4h"},
                 {0, "0h 0min"},    {59.9f, "0h 0min"}, {720000, "8d 8h"},     {1e12f, "24855d 3h"}};
    for (const auto& c : times)
        EXPECT_EQ(Eventresources::getLongTimeString(c.time), c.text) << c.time;
    const struct {
        int value;
        const char* text;
    } signs[] = {{250, "+250"}, {0, "+0"}, {-30, "-30"}};
    for (const auto& c : signs)
        EXPECT_EQ(Eventresources::formatSigned(c.value), c.text);
}

TEST_F(EventresourcesTest, ServesFromTheAppWideObjectAcrossSceneChanges) {
    harness->loadScene("Loading", [](engine::Scene& scene) {
        auto& app = scene.createObject("App");
        auto& res = app.addComponent<Eventresources>();
        // Ice is entered twice so that the lookup has to choose between two matches.
        res.eventImages = {
            {Map::Ice, "covers/ice", {}}, {Map::Desert, "covers/desert", {}}, {Map::Ice, "covers/ice2", {}}};
        res.imgLocked = "ui/lock";
        res.imgUpgradeLevels = {"lvl0", "lvl1"};
        res.goldFontColor = engine::Color::yellow();
        // Without this the object would go away with the Loading scene, and the lookups made from
        // Menu would find nothing.
        engine::SceneManager::current()->dontDestroyOnLoad(app);
    });
    harness->step();
    harness->loadScene("Menu", [](engine::Scene&) {});
    harness->step();
    EXPECT_EQ(Eventresources::getMapImage(Map::Ice), "covers/ice") << "the first matching entry";
    EXPECT_EQ(Eventresources::getMapImage(Map::Desert), "covers/desert");
    EXPECT_EQ(Eventresources::getMapImage(Map::Woods), "") << "no entry, no picture";
    EXPECT_EQ(Eventresources::picture(&Eventresources::imgLocked), "ui/lock");
    EXPECT_EQ(Eventresources::getUpgradeLevelImages().size(), 2u);
    EXPECT_EQ(Eventresources::color(&Eventresources::goldFontColor), engine::Color::yellow());
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(EventresourcesTest, AMissingObjectIsReportedAndAnswersNothing) {
    harness->loadScene("Menu", [](engine::Scene&) {});
    harness->step();
    // Each kind of lookup has its own empty answer: an empty string, an empty list or the clear
    // colour.
    EXPECT_EQ(Eventresources::getMapImage(Map::Desert), "");
    EXPECT_EQ(Eventresources::picture(&Eventresources::imgMedal1), "");
    EXPECT_TRUE(Eventresources::getUpgradeLevelImages().empty());
    EXPECT_EQ(Eventresources::color(&Eventresources::silverFontColor), engine::Color::clear());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "[Singleton] Instance of Eventresources not found within scene"));
}
