/*
 * Reads and writes player details, car states and running totals directly in `PlayerPrefs`, so no
 * total is cached here. Whole-number totals go through `addTo`, which reads, adds, limits and
 * writes back. Distance and play time are floats and are added without that limit. Play time alone
 * needs state between calls: `_lastTime` holds the game time of the previous update, and the
 * static reset puts it back to 0.
 */
#include "game/progression/user_stats.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/culture.h"
#include "engine/storage/store_session.h"
#include "game/progression/persistent_keys.h"

#include <cstdint>
#include <limits>

using engine::PlayerPrefs;
namespace keys = PersistentKeys;

namespace {

int clampToInt(std::int64_t v) {
    // The limits are 64-bit so that the comparison happens before narrowing: 2147483648 becomes
    // 2147483647 rather than a negative number.
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

/// Adds `amount` in 64 bits so a counter at its limit stays there instead of wrapping.
int addTo(std::string_view key, std::int64_t amount) {
    // Reading and writing are separate store calls, so two calls for one key must not overlap, or
    // one of the amounts is lost.
    const int value = clampToInt(PlayerPrefs::getInt(key, 0) + amount);
    PlayerPrefs::setInt(key, value);
    return value;
}

} // namespace

std::string UserStats::GetPlayerID() {
    return PlayerPrefs::getString(keys::USER_PLAYER_ID, "");
}
void UserStats::SetPlayerID(std::string_view id) {
    PlayerPrefs::setString(keys::USER_PLAYER_ID, id);
}
std::string UserStats::GetPlayerName() {
    return PlayerPrefs::getString(keys::USER_PLAYER_NAME, "");
}
void UserStats::SetPlayerName(std::string_view name) {
    PlayerPrefs::setString(keys::USER_PLAYER_NAME, name);
}
int UserStats::GetPlayerAge() {
    return PlayerPrefs::getInt(keys::USER_PLAYER_AGE, 0);
}
void UserStats::SetPlayerAge(int age) {
    PlayerPrefs::setInt(keys::USER_PLAYER_AGE, age);
}
int UserStats::GetPlayerSex() {
    return PlayerPrefs::getInt(keys::USER_PLAYER_SEX, 0);
}
void UserStats::SetPlayerSex(int sex) {
    PlayerPrefs::setInt(keys::USER_PLAYER_SEX, sex);
}
int UserStats::GetPlayerTestGroup() {
    return PlayerPrefs::getInt(keys::USER_PLAYER_TEST_GROUP, 0);
}
void UserStats::SetPlayerTestGroup(int group) {
    PlayerPrefs::setInt(keys::USER_PLAYER_TEST_GROUP, group);
}
std::string UserStats::GetPlayerMail() {
    return PlayerPrefs::getString(keys::USER_PLAYER_MAIL, "");
}
// The parameter is called `name`, but the text goes under the mail key, apart from the player
// name.
void UserStats::SetPlayerMail(std::string_view name) {
    PlayerPrefs::setString(keys::USER_PLAYER_MAIL, name);
}

int UserStats::GetCarState(int carModelID, int carUnitID) {
    return PlayerPrefs::getInt(keys::carState(carModelID, carUnitID), 0);
}
void UserStats::SetCarState(int carModelID, int carUnitID, int carState) {
    PlayerPrefs::setInt(keys::carState(carModelID, carUnitID), carState);
}

int UserStats::GetCashBalance() {
    return PlayerPrefs::getInt(keys::STATS_CASH_BALANCE, 0);
}
void UserStats::IncreaseCashBalance(int amount) {
    // A negative `amount` is accepted and lowers the balance. The log shows the requested amount,
    // which can differ from the real change once the limit is reached.
    const int balance = addTo(keys::STATS_CASH_BALANCE, amount);
    engine::logInfo("Money Balance increased by " + std::to_string(amount) + " to " +
                    std::to_string(balance));
}
void UserStats::LowerCashBalance(int amount) {
    // Widened before the sign changes, because negating the smallest int overflows in 32 bits.
    // Nothing stops at 0: 50 lowered by 80 stores -30.
    const int balance = addTo(keys::STATS_CASH_BALANCE, -std::int64_t{amount});
    engine::logInfo("Money Balance lowered by " + std::to_string(amount) + " to " + std::to_string(balance));
}

float UserStats::GetTotalPlayTimeSeconds() {
    return PlayerPrefs::getFloat(keys::USER_TOTAL_HOURS, 0);
}
void UserStats::IncrementTotalPlayTimeSeconds() {
    (void)&reset_;
    const float now = static_cast<float>(engine::Time::time());
    // With the last update at 10 s and the time now 25 s, 15 s are added. `_lastTime` then moves
    // on, so no span is counted twice.
    const float delta = now - _lastTime;
    _lastTime = now;
    PlayerPrefs::setFloat(keys::USER_TOTAL_HOURS, GetTotalPlayTimeSeconds() + delta);
    engine::logInfo("saved user play time (" + engine::Culture::current().fixed(delta, 2) + " s)");
}
float UserStats::GetTotalDistance() {
    return PlayerPrefs::getFloat(keys::USER_TOTAL_DISTANCE, 0);
}
void UserStats::IncrementTotalDistance(float distance) {
    PlayerPrefs::setFloat(keys::USER_TOTAL_DISTANCE, GetTotalDistance() + distance);
}

int UserStats::GetTotalRaces() {
    return PlayerPrefs::getInt(keys::USER_TOTAL_RACES, 0);
}
void UserStats::IncrementCountRaces() {
    addTo(keys::USER_TOTAL_RACES, 1);
}
int UserStats::GetTotalCleanRaces() {
    return PlayerPrefs::getInt(keys::USER_TOTAL_CLEAN_RACES, 0);
}
void UserStats::IncrementCountCleanRaces() {
    addTo(keys::USER_TOTAL_CLEAN_RACES, 1);
}
int UserStats::GetTotalCarsBought() {
    return PlayerPrefs::getInt(keys::USER_TOTAL_CARS_BOUGHT, 0);
}
void UserStats::IncrementCountCarsBought() {
    addTo(keys::USER_TOTAL_CARS_BOUGHT, 1);
}
int UserStats::GetTotalCarsSold() {
    return PlayerPrefs::getInt(keys::USER_TOTAL_CARS_SOLD, 0);
}
void UserStats::IncrementCountCarsSold() {
    addTo(keys::USER_TOTAL_CARS_SOLD, 1);
}
int UserStats::GetAbsolvedQuests() {
    return PlayerPrefs::getInt(keys::QUEST, 0);
}
void UserStats::IncrementAbsolvedQuests() {
    addTo(keys::QUEST, 1);
}

int UserStats::GetClicksOnTab(std::string_view selection) {
    return PlayerPrefs::getInt(keys::clicksOnTab(selection), 0);
}
void UserStats::SetClicksOnTab(std::string_view selection) {
    // Adds one to the stored count despite the `Set` in the name; `selection` picks the counter
    // through its key.
    addTo(keys::clicksOnTab(selection), 1);
}

int UserStats::GetCurrentCarModel() {
    return PlayerPrefs::getInt(keys::CURRENT_CAR_MODEL, 0);
}
void UserStats::SetCurrentCarModel(int carModelID) {
    PlayerPrefs::setInt(keys::CURRENT_CAR_MODEL, carModelID);
}
int UserStats::GetCurrentCarUnit() {
    return PlayerPrefs::getInt(keys::CURRENT_CAR_UNIT, 0);
}
// Model and unit have separate keys, so until both setters have run the stored pair can mix two
// cars.
void UserStats::SetCurrentCarUnit(int carUnitID) {
    PlayerPrefs::setInt(keys::CURRENT_CAR_UNIT, carUnitID);
}
