// game/cars/car_database_reader.h — reads the database records out of a larger data file.
#pragma once
#include "game/cars/car_database.h"
#include "game/data/field_reader.h"

/// How the car files' error lines look: `[cars] cars.json: "cars[1].carprize" must be ...`.
inline constexpr DataFileStyle CAR_FILES_STYLE{
    .prefix = "[cars]", .quoteFields = true, .spellCounts = true, .vectorsNeedList = true, .words = {}};

/// `value` is the JSON at `path` of the file `errors` reports for.
[[nodiscard]] Cars readCarsRecord(const nlohmann::json& value, const std::string& path,
                                  DataFileErrors& errors);
[[nodiscard]] CarsSaved readCarsSavedRecord(const nlohmann::json& value, const std::string& path,
                                            DataFileErrors& errors);
