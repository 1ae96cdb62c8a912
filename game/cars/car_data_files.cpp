/*
 * Turns the JSON texts of the car catalogue and the paint palette into cars, a database record and
 * colours. The file readers load a text within a size limit and pass it to the parsers, which run
 * the actual reading under a guard for failed reads. One error list travels down through the field
 * helpers, and its count also tells them whether the last read failed. A bad car is left out and a
 * bad colour replaced, so the rest of the file still counts. addTo gives the results to components
 * of the app-wide object.
 */
#include "game/cars/car_data_files.h"

#include "engine/scene/scene_object.h"
#include "game/cars/car_database_reader.h"
#include "game/cars/cardata.h"
#include "game/cars/custom_car_colors.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace {

float positive(FieldReader& r, const char* name) {
    const double v = r.number(name, 0.0, Bounds::above(0), Need::Required);
    // Tested as a double, before narrowing: 1e39 is a valid double but beyond the largest float,
    // about 3.4e38. The returned 0 is only filler beside the reported error.
    if (v > FLT_MAX) {
        r.fail(name, "is too large");
        return 0;
    }
    return static_cast<float>(v);
}

constexpr VectorBounds POSITIVE{.positive = true};

/// An optional number in `bounds`, 0 when absent.
float optionalPositive(FieldReader& r, const char* name, Bounds bounds) {
    // Absent gives 0, which lies below every range readModel passes, so it stays distinct from a
    // given value.
    return static_cast<float>(r.number(name, 0.0, bounds));
}

constexpr const char* DRIVETRAIN_NAMES[] = {"AWD", "FWD", "RWD"}; // in the order of `DriveWheels`

/// The member as one of `names`, answered as the enum value of the same position.
template <class Enum, std::size_t N>
Enum choice(FieldReader& r, const char* name, const char* const (&names)[N], Enum fallback) {
    // Lets a failed read be told from an unknown name: both give the fallback, but a failed read
    // has already been reported and must not be reported twice. An absent member gives the
    // fallback silently.
    const int before = r.errors().count();
    const std::string value = r.text(name, "");
    if (r.errors().count() != before || !r.has(name)) return fallback;
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i]) return static_cast<Enum>(i);
    std::string all;
    // For the drivetrains this builds "AWD", "FWD" or "RWD", the last quote being added below.
    for (std::size_t i = 0; i < N; ++i)
        all += std::string(i == 0 ? "\"" : i + 1 == N ? "\" or \"" : "\", \"") + names[i];
    r.fail(name, "must be one of " + all + "\"");
    return fallback;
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
    m.bodySize = r.vec3("bodySize", {0, 0, 0}, Need::Required, POSITIVE);
    m.bodyStyle = choice(r, "body", BODY_STYLE_NAMES, BodyStyle::Heavy4x4);
    m.driveWheels = choice(r, "drivetrain", DRIVETRAIN_NAMES, DriveWheels::All);
    m.suspension.travel = optionalPositive(r, "suspensionTravel", Bounds::between(0.05, 1.5));
    m.suspension.springStiffness = optionalPositive(r, "springStiffness", Bounds::between(1000, 1e6));
    m.suspension.damping = optionalPositive(r, "damping", Bounds::between(0.05, 3));
    m.maxSteerAngle = optionalPositive(r, "maxSteerAngle", Bounds::between(5, 60));
    m.wheelWidth = optionalPositive(r, "wheelWidth", Bounds::between(0.1, 1));
    // The flag keeps a given centre of (0, 0, 0) apart from an absent one.
    if (r.has("centerOfMass")) {
        m.hasCenterOfMass = true;
        m.centerOfMass = r.vec3("centerOfMass", {0, 0, 0}, Need::Optional, {.limit = 3});
    }
    if (const nlohmann::json* children = r.list("children", Need::Required))
        for (std::size_t i = 0; i < children->size(); ++i) {
            FieldReader c((*children)[i], indexedPath(r.pathOf("children"), i), errors);
            CarChildObject child;
            child.name = c.text("name", Need::Required);
            child.position = c.vec3("position", {0, 0, 0}, Need::Required);
            child.rotation = c.vec3("rotation", {0, 0, 0});
            if (!c.ok()) continue;
            // The first child with a name stays and later ones are reported and dropped, so names
            // are unique in the model.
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
    car.carModel = r.text("carModel", Need::Required);
    // An empty name is reported only if the read itself succeeded, so a missing one gives a single
    // error.
    if (errors.count() == before && car.carModel.empty())
        errors.report(r.pathOf("carModel"), "must not be empty");
    car.manufacturer = r.text("manufacturer", Need::Required);
    car.type = r.text("type", Need::Required);
    car.carprize = r.integer("carprize", 0, 0, INT_MAX, Need::Required);
    // Taken again because errors from the fields above must not hide a wrong unit. "Money" needs
    // no assignment, being the initial value.
    before = errors.count();
    const std::string unit = r.text("carpriceUnit", Need::Required);
    if (unit == "Gold")
        car.carpriceUnit = Car::carpriceUnits::Gold;
    else if (unit != "Money" && errors.count() == before)
        errors.report(r.pathOf("carpriceUnit"), "must be \"Money\" or \"Gold\"");
    car.lockedatfirststart = r.flag("lockedatfirststart", true);
    car.mainColorMaterial = r.text("mainColorMaterial", "");
    car.previewImage = r.text("previewImage", "");
    car.defaultColor = r.integer("defaultColor", 0, 0, INT_MAX, Need::Required);
    if (const nlohmann::json* model = r.object("model", Need::Required))
        car.modelSetup = readModel(*model, r.pathOf("model"), errors);
    // Decided once at the end, after the other fields have been read, so one run can list more
    // than the first problem of a car.
    if (!r.ok()) return std::nullopt;
    return car;
}

} // namespace

namespace {

// A failed read keeps what it counted: the result is empty but its error count is right.
template <class Result, class Read> Result guarded(DataFileErrors& errors, Read read) {
    // The count is taken inside the lambda, when the fallback is built, so it includes what was
    // reported before the read broke off.
    return guardedRead(errors, read, [&] {
        Result none;
        none.errors = errors.count();
        return none;
    });
}

CarDataFiles::Catalogue readCatalogue(std::string_view text, DataFileErrors& errors) {
    CarDataFiles::Catalogue catalogue;
    if (const auto json = parseDataFile(text, errors)) {
        FieldReader top(*json, "", errors);
        if (const nlohmann::json* list = top.list("cars", Need::Required)) {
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
                        // Either match is a clash, and the earlier entry stays. Full names can
                        // meet even when their parts differ: "A" with "B C" and "A B" with "C"
                        // both give "A B C".
                        return c.getFullName() == car->getFullName() || c.carModel == car->carModel;
                    });
                if (clash != catalogue.cars.end()) {
                    errors.report(path, "repeats the full name or model of \"" + clash->getFullName() +
                                            "\"; left out of the catalogue");
                    continue;
                }
                catalogue.cars.push_back(std::move(*car));
            }
            // Tests the list in the file, not the catalogue, so a list whose cars were all left
            // out does not get this line.
            if (list->empty()) errors.report("cars", "holds no car");
        }
        // Read even when the car list is missing; an absent database leaves the record as
        // constructed.
        if (const nlohmann::json* database = top.object("database"))
            catalogue.database = readCarsRecord(*database, "database", errors);
    }
    catalogue.errors = errors.count();
    return catalogue;
}

CarDataFiles::Palette readColours(std::string_view text, DataFileErrors& errors) {
    CarDataFiles::Palette palette;
    if (const auto json = parseDataFile(text, errors)) {
        FieldReader top(*json, "", errors);
        if (const nlohmann::json* list = top.list("carColors", Need::Required)) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const nlohmann::json& c = (*list)[i];
                const std::vector<float> rgba = numbersOf(c, 4, {});
                // all_of is true for an empty range, so the empty test is needed to turn away an
                // entry that yielded no numbers.
                const bool valid = !rgba.empty() && std::all_of(rgba.begin(), rgba.end(),
                                                                [](float v) { return v >= 0 && v <= 1; });
                if (!valid) {
                    errors.report(
                        indexedPath("carColors", i),
                        "must be four numbers from 0 to 1 (red, green, blue, alpha); shown as white");
                    // White holds the place. Cars store their colour as an index, so dropping
                    // entry 2 would shift colour 5 to index 4 and repaint the cars that chose it.
                    palette.carColors.push_back(engine::Color::white());
                    continue;
                }
                palette.carColors.emplace_back(rgba[0], rgba[1], rgba[2], rgba[3]);
            }
            if (list->empty()) errors.report("carColors", "holds no colour");
        }
    }
    palette.errors = errors.count();
    return palette;
}

} // namespace

CarDataFiles::Catalogue CarDataFiles::parseCars(std::string_view text, std::string_view fileName) {
    DataFileErrors errors{CAR_FILES_STYLE, std::string(fileName)};
    return guarded<Catalogue>(errors, [&] { return readCatalogue(text, errors); });
}

CarDataFiles::Palette CarDataFiles::parsePalette(std::string_view text, std::string_view fileName) {
    DataFileErrors errors{CAR_FILES_STYLE, std::string(fileName)};
    return guarded<Palette>(errors, [&] { return readColours(text, errors); });
}

CarDataFiles::Catalogue CarDataFiles::readCars(const std::filesystem::path& file) {
    DataFileErrors errors{CAR_FILES_STYLE, file.string()};
    // This error list covers reading the file; parseCars starts a new one under the same name. If
    // the read fails, the empty catalogue carries the count.
    const auto text = readDataFile(file.string(), errors, MAX_CARS_FILE_SIZE);
    if (!text) {
        Catalogue none;
        none.errors = errors.count();
        return none;
    }
    return parseCars(*text, file.string());
}

CarDataFiles::Palette CarDataFiles::readPalette(const std::filesystem::path& file) {
    DataFileErrors errors{CAR_FILES_STYLE, file.string()};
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
    // Both components are added even after errors, with whatever could be read, so a false result
    // is a notice, not a sign that nothing was added.
    auto& data = appWideObject.addComponent<cardata>();
    data.cars = std::move(catalogue.cars);
    data.carDatabase = std::move(catalogue.database);
    appWideObject.addComponent<customCarColors>().carColors = std::move(palette.carColors);
    return catalogue.errors == 0 && palette.errors == 0;
}
