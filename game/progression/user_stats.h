// game/progression/user_stats.h — the player's identity and statistics for the score server, one
// plain-store value per key; absent numbers read 0 and absent texts the empty text.
#pragma once
#include "engine/core/static_state.h"

#include <string>
#include <string_view>

class UserStats {
public:
    UserStats() = delete;

    [[nodiscard]] static std::string GetPlayerID();
    static void SetPlayerID(std::string_view id);
    [[nodiscard]] static std::string GetPlayerName();
    static void SetPlayerName(std::string_view name);
    [[nodiscard]] static int GetPlayerAge();
    static void SetPlayerAge(int age);
    [[nodiscard]] static int GetPlayerSex();
    static void SetPlayerSex(int sex);
    [[nodiscard]] static int GetPlayerTestGroup();
    static void SetPlayerTestGroup(int group);
    [[nodiscard]] static std::string GetPlayerMail();
    static void SetPlayerMail(std::string_view name);

    [[nodiscard]] static int GetCarState(int carModelID, int carUnitID);
    static void SetCarState(int carModelID, int carUnitID, int carState);

    /// The statistics cash balance, apart from the money balance; it may go below 0.
    [[nodiscard]] static int GetCashBalance();
    static void IncreaseCashBalance(int amount);
    static void LowerCashBalance(int amount);

    /// Seconds, although the key says hours.
    [[nodiscard]] static float GetTotalPlayTimeSeconds();
    /// Adds the game time since the last update (the whole run at its first call) and logs it.
    static void IncrementTotalPlayTimeSeconds();
    [[nodiscard]] static float GetTotalDistance();
    static void IncrementTotalDistance(float distance);

    [[nodiscard]] static int GetTotalRaces();
    static void IncrementCountRaces();
    [[nodiscard]] static int GetTotalCleanRaces();
    static void IncrementCountCleanRaces();
    [[nodiscard]] static int GetTotalCarsBought();
    static void IncrementCountCarsBought();
    [[nodiscard]] static int GetTotalCarsSold();
    static void IncrementCountCarsSold();
    [[nodiscard]] static int GetAbsolvedQuests();
    static void IncrementAbsolvedQuests();

    [[nodiscard]] static int GetClicksOnTab(std::string_view selection);
    /// Counts one tap on the tab.
    static void SetClicksOnTab(std::string_view selection);

    [[nodiscard]] static int GetCurrentCarModel();
    static void SetCurrentCarModel(int carModelID);
    [[nodiscard]] static int GetCurrentCarUnit();
    static void SetCurrentCarUnit(int carUnitID);

    /// Not tracked: always -1.
    [[nodiscard]] static int GetTotalMasteredCars() { return -1; }

private:
    static inline float _lastTime = 0;
    static inline engine::StaticReset reset_{[] { _lastTime = 0; }};
};
