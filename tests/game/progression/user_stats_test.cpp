/*
 * Checks the player statistics kept in plain PlayerPrefs. Values are set through UserStats and
 * then read back both through its getters and by raw key, which ties each statistic to the key
 * name that existing saves use. Counters and totals add to what is stored, and play time also
 * depends on the game clock, which restarts with each run. Money is a separate balance that these
 * calls must not touch.
 */
#include "engine/storage/store_session.h"
#include "game/progression/money.h"
#include "game/progression/user_stats.h"
#include "tests/support/fresh_install.h"

#include <functional>

using engine::PlayerPrefs;
using UserStatsTest = FreshInstall;

TEST_F(UserStatsTest, AFreshInstallReadsZeroAndEmpty) {
    EXPECT_EQ(UserStats::GetPlayerID(), "");
    EXPECT_EQ(UserStats::GetPlayerName(), "");
    EXPECT_EQ(UserStats::GetPlayerMail(), "");
    for (int value :
         {UserStats::GetPlayerAge(), UserStats::GetPlayerSex(), UserStats::GetPlayerTestGroup(),
          UserStats::GetCashBalance(), UserStats::GetTotalRaces(), UserStats::GetTotalCleanRaces(),
          UserStats::GetTotalCarsBought(), UserStats::GetTotalCarsSold(), UserStats::GetAbsolvedQuests(),
          UserStats::GetCurrentCarModel(), UserStats::GetCurrentCarUnit(), UserStats::GetCarState(1, 2),
          UserStats::GetClicksOnTab("toStore")})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(UserStats::GetTotalPlayTimeSeconds(), 0.0f);
    EXPECT_EQ(UserStats::GetTotalDistance(), 0.0f);
    // Unlike the other counters, this one reads -1 on a fresh install, so callers cannot treat 0
    // as its unset value.
    EXPECT_EQ(UserStats::GetTotalMasteredCars(), -1);
}

TEST_F(UserStatsTest, EachValueLivesUnderItsOwnPlainKey) {
    UserStats::SetPlayerID("id-17");
    UserStats::SetPlayerName("Driver");
    UserStats::SetPlayerMail("d@example.org");
    UserStats::SetPlayerAge(31);
    UserStats::SetPlayerSex(2);
    UserStats::SetPlayerTestGroup(4);
    UserStats::SetCarState(3, 12, 5);
    UserStats::SetCurrentCarModel(8);
    UserStats::SetCurrentCarUnit(9);
    // 12.5 and 0.25 are exact in binary, so the sum of 12.75 can be compared without a tolerance.
    UserStats::IncrementTotalDistance(12.5f);
    UserStats::IncrementTotalDistance(0.25f);
    // Despite its name, SetClicksOnTab takes no count: each call adds one click to that tab's own
    // counter, so three calls store 3.
    for (int i = 0; i < 3; ++i)
        UserStats::SetClicksOnTab("toStore");
    // Reads by raw key on purpose. Renaming a key would keep the getters working but lose what
    // players have already saved. The toGarage tab was never clicked and reads the default of 0.
    const struct {
        const char* key;
        int value;
    } ints[] = {{"user_PlayerAge", 31},      {"user_PlayerSex", 2},
                {"user_PlayerTestGroup", 4}, {"car_3_12", 5},
                {"currentCarModel", 8},      {"currentCarUnit", 9},
                {"ClicksOnTab_toStore", 3},  {"ClicksOnTab_toGarage", 0}};
    for (const auto& c : ints)
        EXPECT_EQ(PlayerPrefs::getInt(c.key, 0), c.value) << c.key;
    EXPECT_EQ(PlayerPrefs::getString("user_PlayerID", ""), "id-17");
    EXPECT_EQ(PlayerPrefs::getString("user_PlayerName", ""), "Driver");
    EXPECT_EQ(PlayerPrefs::getString("user_PlayerMail", ""), "d@example.org");
    EXPECT_EQ(PlayerPrefs::getFloat("user_TotalDistance", 0), 12.75f);
    EXPECT_EQ(UserStats::GetCarState(3, 12), 5);
    // Without the separator, model 3 with unit 12 and model 31 with unit 2 would both end in 312
    // and share one state.
    EXPECT_EQ(UserStats::GetCarState(31, 2), 0) << "ids keep their separator";
}

TEST_F(UserStatsTest, CountersAddOne) {
    const struct {
        const char* key;
        void (*increment)();
        int (*get)();
    } counters[] = {
        {"user_TotalRaces", UserStats::IncrementCountRaces, UserStats::GetTotalRaces},
        {"user_TotalCleanRaces", UserStats::IncrementCountCleanRaces, UserStats::GetTotalCleanRaces},
        {"user_TotalCarsBought", UserStats::IncrementCountCarsBought, UserStats::GetTotalCarsBought},
        {"user_TotalCarsSold", UserStats::IncrementCountCarsSold, UserStats::GetTotalCarsSold},
        {"Quest", UserStats::IncrementAbsolvedQuests, UserStats::GetAbsolvedQuests},
    };
    // Two increments tell adding from merely storing 1, and the raw read shows that each counter
    // writes to its own key.
    for (const auto& c : counters) {
        c.increment();
        c.increment();
        EXPECT_EQ(c.get(), 2) << c.key;
        EXPECT_EQ(PlayerPrefs::getInt(c.key, 0), 2) << c.key;
    }
}

TEST_F(UserStatsTest, TheCashBalanceHasNoFloorAndLeavesTheMoneyBalanceAlone) {
    UserStats::IncreaseCashBalance(200);
    // Lowering is not limited by what is there: 200 - 500 = -300. Each log line gives the amount
    // first and the resulting balance second.
    UserStats::LowerCashBalance(500);
    EXPECT_EQ(UserStats::GetCashBalance(), -300);
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Money Balance increased by 200 to 200"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Money Balance lowered by 500 to -300"));
    EXPECT_EQ(Money::CurrentBalance(), 10000);
}

TEST_F(UserStatsTest, PlayTimeAddsTheGameTimeSinceTheLastUpdateAndLogsItInTheDevicesFormat) {
    useCulture("de-DE");
    // The log reports only the time since the last update: 50 steps of 0.05 s give 2.50, then 10
    // more give 0.50, while the stored total grows to 3.0. The decimal mark follows the culture.
    harness->step(50, 0.05f); // 2.5 s
    UserStats::IncrementTotalPlayTimeSeconds();
    EXPECT_TRUE(log().contains("saved user play time (2,50 s)"));
    useCulture("en-US");
    harness->step(10, 0.05f);
    UserStats::IncrementTotalPlayTimeSeconds();
    EXPECT_TRUE(log().contains("saved user play time (0.50 s)"));
    EXPECT_NEAR(UserStats::GetTotalPlayTimeSeconds(), 3.0f, 1e-3f);
    // The game clock starts again, so the mark of the last update has to start again as well. A
    // mark left at 3 s would make this update 1 - 3 = -2 s instead of adding 1 s to reach 4.
    restartApp();
    harness->step(20, 0.05f);
    UserStats::IncrementTotalPlayTimeSeconds();
    EXPECT_NEAR(UserStats::GetTotalPlayTimeSeconds(), 4.0f, 1e-3f)
        << "the next run counts from its own start";
}
