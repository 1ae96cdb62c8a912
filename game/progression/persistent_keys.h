// game/progression/persistent_keys.h — every persistent key of the game, with its value when absent.
// Composed keys are a literal directly followed by a name, with no separator.
#pragma once
#include <string>
#include <string_view>

namespace PersistentKeys {

// --- secure store (through XPlayerPrefs and the cells of Storage)
inline constexpr const char* DEV_MODE = "dev_mode";                             // int, 0; on when non-zero
inline constexpr const char* MONEY = "money";                                   // int, 10000
inline constexpr const char* GOLD = "gold";                                     // int, 10
inline constexpr const char* XP = "xp";                                         // int, 0
inline constexpr const char* NR_FINISH_LINE_REACHED = "nr_finish_line_reached"; // int, 0
inline constexpr const char* TOTAL_TIME = "total_time";                         // float seconds, 0
inline constexpr const char* LAST_SELECTED_CAR = "lastSelectedCar";             // int catalogue index, 0
inline constexpr const char* INFO_MESSAGE_COUNT = "INFO_MESSAGE_COUNT";         // int, 0
// date-time; absent: the moment the store screen's class was first used
inline constexpr const char* LAST_DAY_GOLD_AD = "last_day_gold_ad";
inline constexpr const char* GOLD_ADS_CNT = "gold_ads_cnt"; // int, 0
// float seconds; absent: the engine clock when the advert class was first used
inline constexpr const char* TIME_OF_LAST_AD = "time_of_last_ad";

inline constexpr int MONEY_DEFAULT = 10000;
inline constexpr int GOLD_DEFAULT = 10;
inline constexpr int LOCKSTATE_LOCKED = 1;
inline constexpr int LOCKSTATE_UNLOCKED = 2;

/// int: 1 locked, 2 unlocked; absent: 1 when the car is locked at first start, else 2.
inline std::string lockstate(std::string_view carFullName) {
    return "lockstate" + std::string(carFullName);
}
/// int palette index; absent: the car's default colour.
inline std::string color(std::string_view carFullName) {
    return "color" + std::string(carFullName);
}
/// int 0 to 10, absent 0; `category` is "engine", "transmission", "chassis" or "tyre".
inline std::string upgradeLevel(std::string_view category, std::string_view carFullName) {
    return std::string(category) + "LevelOf" + std::string(carFullName);
}
/// int best points of an event, absent 0.
inline std::string rank(std::string_view eventMemoryName) {
    return "rank" + std::string(eventMemoryName);
}
/// float best time of an event in seconds, absent 0.
inline std::string besttime(std::string_view eventMemoryName) {
    return "besttime" + std::string(eventMemoryName);
}

// --- plain store (the engine's preferences store)
inline constexpr const char* FIRST_START = "FIRST_START";   // int presence marker, written as 0
inline constexpr const char* STEERINGMODE = "STEERINGMODE"; // int 0 tilt, 1 joystick, 2 buttons; 0
inline constexpr const char* STEERING_AMPLIFICATION = "steeringamplification1";          // float, 0.82
inline constexpr const char* SOUND_ENABLED = "SOUND_ENABLED";                            // int 1 on, 1
inline constexpr const char* MUSIC_ENABLED = "MUSIC_ENABLED";                            // int 1 on, 1
inline constexpr const char* QUALITY_LEVEL = "xcvpeqwrnmmyefioajsdpfolxcvmasdkjfweokrl"; // int 0 to 2, 3
// float 0..1 each, 1: the desktop's volume sliders and the tilt mode's resting x acceleration in g, 0
inline constexpr const char* MASTER_VOLUME = "MASTER_VOLUME";
inline constexpr const char* EFFECTS_VOLUME = "EFFECTS_VOLUME";
inline constexpr const char* MUSIC_VOLUME = "MUSIC_VOLUME";
inline constexpr const char* TILT_ZERO = "TILT_ZERO_X";
inline constexpr float STEERING_AMPLIFICATION_DEFAULT = 0.82f;
inline constexpr int QUALITY_LEVEL_DEFAULT = 3;

/// float position of a dragged touch control: its configured prefix + "x" and + "y".
inline std::string controlX(std::string_view prefix) {
    return std::string(prefix) + "x";
}
inline std::string controlY(std::string_view prefix) {
    return std::string(prefix) + "y";
}
/// float seconds of the stored ghost run; `eventType` is the type's text.
inline std::string ghosttime(std::string_view eventType, std::string_view eventName) {
    return "ghosttime" + std::string(eventType) + std::string(eventName);
}
/// int checkpoint progress of the stored ghost run.
inline std::string currentCheckpointToUnlock(std::string_view eventType, std::string_view eventName) {
    return "currentCheckpointToUnlock" + std::string(eventType) + std::string(eventName);
}
/// string JSON of the ghost run's per-checkpoint records: "[Checkpointvalues, type, name]".
inline std::string checkpointValues(std::string_view eventType, std::string_view eventName) {
    return "[Checkpointvalues, " + std::string(eventType) + ", " + std::string(eventName) + "]";
}

// Player statistics for the score server (UserStats).
inline constexpr const char* USER_PLAYER_ID = "user_PlayerID";
inline constexpr const char* USER_PLAYER_NAME = "user_PlayerName";
inline constexpr const char* USER_PLAYER_AGE = "user_PlayerAge";
inline constexpr const char* USER_PLAYER_SEX = "user_PlayerSex";
inline constexpr const char* USER_PLAYER_TEST_GROUP = "user_PlayerTestGroup";
inline constexpr const char* USER_PLAYER_MAIL = "user_PlayerMail";
inline constexpr const char* STATS_CASH_BALANCE = "Money";         // not the money balance of "money"
inline constexpr const char* USER_TOTAL_HOURS = "user_TotalHours"; // seconds despite the name
inline constexpr const char* USER_TOTAL_DISTANCE = "user_TotalDistance";
inline constexpr const char* USER_TOTAL_RACES = "user_TotalRaces";
inline constexpr const char* USER_TOTAL_CLEAN_RACES = "user_TotalCleanRaces";
inline constexpr const char* USER_TOTAL_CARS_BOUGHT = "user_TotalCarsBought";
inline constexpr const char* USER_TOTAL_CARS_SOLD = "user_TotalCarsSold";
inline constexpr const char* QUEST = "Quest";
inline constexpr const char* CURRENT_CAR_MODEL = "currentCarModel";
inline constexpr const char* CURRENT_CAR_UNIT = "currentCarUnit";
inline constexpr const char* STUDY_ANSWERS = "studyanswers"; // string, forwarded, never written
/// int state of one car unit; ids in plain decimal.
inline std::string carState(int carModelID, int carUnitID) {
    return "car_" + std::to_string(carModelID) + "_" + std::to_string(carUnitID);
}
/// int taps on a header or menu tab.
inline std::string clicksOnTab(std::string_view tabName) {
    return "ClicksOnTab_" + std::string(tabName);
}

} // namespace PersistentKeys
