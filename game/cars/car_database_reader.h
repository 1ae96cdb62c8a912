// game/cars/car_database_reader.h — reads the database records out of a larger data file.
#pragma once
#include "game/cars/car_database.h"
#include "game/cars/json_fields.h"

/// `value` is the JSON at `path` of the file `errors` reports for.
[[nodiscard]] Cars readCarsRecord(const nlohmann::json& value, const std::string& path,
                                  DataFileErrors& errors);
[[nodiscard]] CarsSaved readCarsSavedRecord(const nlohmann::json& value, const std::string& path,
                                            DataFileErrors& errors);
