#include "game/cars/car_data_files.h"

#include "engine/scene/scene_object.h"
#include "game/cars/car_database_reader.h"
#include "game/cars/cardata.h"
#include "game/cars/custom_car_colors.h"
#include "game/cars/json_fields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <new>
#include <string>

namespace {

// Three finite numbers; `positive` asks each to be above 0.
engine::Vec3 readVec3(FieldReader& r, const char* name, bool required, bool positive) {
    const nlohmann::json* list = r.array(name, required);
    if (!list) return {0, 0, 0};
    if (list->size() != 3 || !std::all_of(list->begin(), list->end(), [&](const nlohmann::json& v) {
            return v.is_number() && std::abs(v.get<double>()) <= FLT_MAX &&
                   (!positive || v.get<double>() > 0);
        })) {
        r.errors().report(r.pathOf(name),
                          positive ? "must be three numbers above 0" : "must be three numbers");
        return {0, 0, 0};
    }
    return {(*list)[0].get<float>(), (*list)[1].get<float>(), (*list)[2].get<float>()};
}

float positive(FieldReader& r, const char* name) {
    const double v = r.number(name, 0.0, true);
    if (v > FLT_MAX) {
        r.errors().report(r.pathOf(name), "is too large");
        return 0;
    }
    return static_cast<float>(v);
}

CarModelSetup readModel(const nlohmann::json& value, const std::string& path, DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    CarModelSetup m;
    m.performance.maxSpeedForward = positive(r, "maxSpeedForward");
    m.performance.maxSpeedReverse = positive(r, "maxSpeedReverse");
    m.performance.maxDriveForce = positive(r, "maxDriveForce");
    m.performance.mass = positive(r, "mass");
    m.performance.tireFriction = positive(r, "tireFriction");
    m.wheelBase = positive(r, "wheelBase");
    m.trackWidth = positive(r, "trackWidth");
    m.wheelRadius = positive(r, "wheelRadius");
    m.bodySize = readVec3(r, "bodySize", true, true);
    if (const nlohmann::json* children = r.array("children"))
        for (std::size_t i = 0; i < children->size(); ++i) {
            FieldReader c((*children)[i], indexedPath(r.pathOf("children"), i), errors);
            CarChildObject child;
            child.name = c.text("name");
            child.position = readVec3(c, "position", true, false);
            child.rotation = readVec3(c, "rotation", false, false);
            if (!c.ok()) continue;
            if (m.child(child.name)) {
                errors.report(c.pathOf("name"), "repeats the child name \"" + child.name + "\"");
                continue;
            }
            m.children.push_back(std::move(child));
        }
    return m;
}

std::optional<Car> readCar(const nlohmann::json& value, const std::string& path, DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    Car car;
    int before = errors.count();
    car.carModel = r.text("carModel");
    if (errors.count() == before && car.carModel.empty())
        errors.report(r.pathOf("carModel"), "must not be empty");
    car.manufacturer = r.text("manufacturer");
    car.type = r.text("type");
    car.carprize = r.integer("carprize", 0, INT_MAX);
    before = errors.count();
    const std::string unit = r.text("carpriceUnit");
    if (unit == "Gold")
        car.carpriceUnit = Car::carpriceUnits::Gold;
    else if (unit != "Money" && errors.count() == before)
        errors.report(r.pathOf("carpriceUnit"), "must be \"Money\" or \"Gold\"");
    car.lockedatfirststart = r.flag("lockedatfirststart", true);
    car.mainColorMaterial = r.text("mainColorMaterial", "");
    car.previewImage = r.text("previewImage", "");
    car.defaultColor = r.integer("defaultColor", 0, INT_MAX);
    if (const nlohmann::json* model = r.object("model"))
        car.modelSetup = readModel(*model, r.pathOf("model"), errors);
    if (!r.ok()) return std::nullopt;
    return car;
}

} // namespace

namespace {

/// `read` answers its result; an exception it throws (out of memory on a huge file, a JSON value
/// of a surprising type) becomes one error line and an empty result.
template <class Result, class Read> Result guarded(DataFileErrors& errors, Read read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        errors.reportFile("does not fit in memory");
    } catch (const std::exception& e) {
        errors.reportFile(std::string("cannot be read: ") + e.what());
    }
    Result none;
    none.errors = errors.count();
    return none;
}

CarDataFiles::Catalogue readCatalogue(std::string_view text, DataFileErrors& errors) {
    CarDataFiles::Catalogue catalogue;
    if (const auto json = parseDataFile(text, errors)) {
        FieldReader top(*json, "", errors);
        if (const nlohmann::json* list = top.array("cars")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string path = indexedPath("cars", i);
                auto car = readCar((*list)[i], path, errors);
                if (!car) {
                    errors.report(path, "left out of the catalogue");
                    continue;
                }
                // Lock state, colour and upgrades are keyed by the full name, models by carModel.
                const auto clash =
                    std::find_if(catalogue.cars.begin(), catalogue.cars.end(), [&](const Car& c) {
                        return c.getFullName() == car->getFullName() || c.carModel == car->carModel;
                    });
                if (clash != catalogue.cars.end()) {
                    errors.report(path, "repeats the full name or model of \"" + clash->getFullName() +
                                            "\"; left out of the catalogue");
                    continue;
                }
                catalogue.cars.push_back(std::move(*car));
            }
            if (list->empty()) errors.report("cars", "holds no car");
        }
        if (const nlohmann::json* database = top.object("database", false))
            catalogue.database = readCarsRecord(*database, "database", errors);
    }
    catalogue.errors = errors.count();
    return catalogue;
}

CarDataFiles::Palette readColours(std::string_view text, DataFileErrors& errors) {
    CarDataFiles::Palette palette;
    if (const auto json = parseDataFile(text, errors)) {
        FieldReader top(*json, "", errors);
        if (const nlohmann::json* list = top.array("carColors")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const nlohmann::json& c = (*list)[i];
                const bool valid = c.is_array() && c.size() == 4 &&
                                   std::all_of(c.begin(), c.end(), [](const nlohmann::json& v) {
                                       return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1;
                                   });
                if (!valid) {
                    errors.report(
                        indexedPath("carColors", i),
                        "must be four numbers from 0 to 1 (red, green, blue, alpha); shown as white");
                    palette.carColors.push_back(engine::Color::white());
                    continue;
                }
                palette.carColors.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                               c[3].get<float>());
            }
            if (list->empty()) errors.report("carColors", "holds no colour");
        }
    }
    palette.errors = errors.count();
    return palette;
}

} // namespace

CarDataFiles::Catalogue CarDataFiles::parseCars(std::string_view text, std::string_view fileName) {
    DataFileErrors errors{std::string(fileName)};
    return guarded<Catalogue>(errors, [&] { return readCatalogue(text, errors); });
}

CarDataFiles::Palette CarDataFiles::parsePalette(std::string_view text, std::string_view fileName) {
    DataFileErrors errors{std::string(fileName)};
    return guarded<Palette>(errors, [&] { return readColours(text, errors); });
}

CarDataFiles::Catalogue CarDataFiles::readCars(const std::filesystem::path& file) {
    DataFileErrors errors{file.string()};
    const auto text = readDataFile(file.string(), errors, MAX_CARS_FILE_SIZE);
    if (!text) {
        Catalogue none;
        none.errors = errors.count();
        return none;
    }
    return parseCars(*text, file.string());
}

CarDataFiles::Palette CarDataFiles::readPalette(const std::filesystem::path& file) {
    DataFileErrors errors{file.string()};
    const auto text = readDataFile(file.string(), errors, MAX_PALETTE_FILE_SIZE);
    if (!text) {
        Palette none;
        none.errors = errors.count();
        return none;
    }
    return parsePalette(*text, file.string());
}

bool CarDataFiles::addTo(engine::SceneObject& appWideObject, const std::filesystem::path& dataFolder) {
    Catalogue catalogue = readCars(dataFolder / CARS_FILE);
    Palette palette = readPalette(dataFolder / PALETTE_FILE);
    auto& data = appWideObject.addComponent<cardata>();
    data.cars = std::move(catalogue.cars);
    data.carDatabase = std::move(catalogue.database);
    appWideObject.addComponent<customCarColors>().carColors = std::move(palette.carColors);
    return catalogue.errors == 0 && palette.errors == 0;
}
