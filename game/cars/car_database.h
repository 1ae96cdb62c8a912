// game/cars/car_database.h — the serialisable records of a car database and a saved-car list.
// The game keeps them with the catalogue but no rule reads or writes them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One paint unit of a car model and its driving record.
struct Unit {
    std::string color;
    std::string hex;
    float smoothness = 0;
    float metallic = 0;
    float highspeed = 0;
    float distance = 0;
    double time = 0;
    int mastery = 0;
};

struct CarData {
    std::string model;
    std::string details;
    std::vector<Unit> units;
    std::string maxpower;
    std::string maxtorque;
    std::string weight;
    std::string drivetrain;
    std::string gearbox;
};

struct CarSaved {
    std::string id;
    int ownership = 0;
    int mastery = 0;
    float highspeed = 0;
    float distance = 0;
    double time = 0;
};

struct Cars {
    std::vector<CarData> cars;
};

struct CarsSaved {
    std::vector<CarSaved> carsSaved;
};

/// JSON forms with the members in declaration order. Reading reports each broken entry with
/// its file and field and leaves it out; a text that is not JSON at all answers none.
class CarDatabaseJson {
public:
    CarDatabaseJson() = delete;
    [[nodiscard]] static std::string toJson(const Cars& record);
    [[nodiscard]] static std::string toJson(const CarsSaved& record);
    [[nodiscard]] static std::optional<Cars> carsFromJson(std::string_view text, std::string_view fileName);
    [[nodiscard]] static std::optional<CarsSaved> carsSavedFromJson(std::string_view text,
                                                                    std::string_view fileName);
};
