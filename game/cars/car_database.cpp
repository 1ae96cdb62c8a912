/*
 * Turns the car records into JSON text and back. Writing builds ordered_json objects from the
 * inside out, unit into car into list, and dumps them. Reading parses the text, then gives each
 * JSON object its own FieldReader; an entry whose reader is not ok answers none, and the loop over
 * the list skips it. One DataFileErrors is passed by reference through every level, so all
 * complaints about a text gather in one place, each with its path.
 */
#include "game/cars/car_database.h"

#include "game/cars/car_database_reader.h"

#include <cfloat>

namespace {

using ordered = nlohmann::ordered_json;

// ordered_json keeps members in the order they are first assigned, so the order of these lines is
// the order in the text. A new member of Unit needs a line here and one in readUnit, or it is lost
// on a round trip.
ordered unitJson(const Unit& u) {
    ordered j;
    j["color"] = u.color;
    j["hex"] = u.hex;
    j["smoothness"] = u.smoothness;
    j["metallic"] = u.metallic;
    j["highspeed"] = u.highspeed;
    j["distance"] = u.distance;
    j["time"] = u.time;
    j["mastery"] = u.mastery;
    return j;
}

ordered carDataJson(const CarData& c) {
    ordered j;
    j["model"] = c.model;
    j["details"] = c.details;
    // Set before the loop so that a car without units still writes an empty array instead of
    // lacking the member.
    j["units"] = ordered::array();
    for (const Unit& u : c.units)
        j["units"].push_back(unitJson(u));
    j["maxpower"] = c.maxpower;
    j["maxtorque"] = c.maxtorque;
    j["weight"] = c.weight;
    j["drivetrain"] = c.drivetrain;
    j["gearbox"] = c.gearbox;
    return j;
}

ordered carSavedJson(const CarSaved& c) {
    ordered j;
    j["id"] = c.id;
    j["ownership"] = c.ownership;
    j["mastery"] = c.mastery;
    j["highspeed"] = c.highspeed;
    j["distance"] = c.distance;
    j["time"] = c.time;
    return j;
}

// Records carry measured values, so any finite number is taken; floats must fit a float.
float floatField(FieldReader& r, const char* name) {
    // The lower bound admits negative values too, as it is the smallest finite double. The float
    // range needs its own check below: 1e39 is a valid double but lies above FLT_MAX, about
    // 3.4e38.
    const double v = r.number(name, 0.0, Bounds::atLeast(-DBL_MAX));
    if (v > FLT_MAX || v < -FLT_MAX) {
        // Returns before the cast, because converting a double outside the float range is
        // undefined behaviour.
        r.errors().report(r.pathOf(name), "is too large");
        return 0;
    }
    return static_cast<float>(v);
}

// Reads every field before asking ok(), so one pass can report several broken fields of the same
// unit.
std::optional<Unit> readUnit(const nlohmann::json& value, const std::string& path, DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    Unit u;
    u.color = r.text("color", Need::Required);
    u.hex = r.text("hex", Need::Required);
    u.smoothness = floatField(r, "smoothness");
    u.metallic = floatField(r, "metallic");
    u.highspeed = floatField(r, "highspeed");
    u.distance = floatField(r, "distance");
    // Stays a double in the record, so it skips floatField and its range check.
    u.time = r.number("time", 0.0, Bounds::atLeast(-DBL_MAX));
    u.mastery = r.integer("mastery", 0, INT_MIN, INT_MAX);
    return r.ok() ? std::optional<Unit>(u) : std::nullopt;
}

std::optional<CarData> readCarData(const nlohmann::json& value, const std::string& path,
                                   DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    CarData c;
    c.model = r.text("model", Need::Required);
    c.details = r.text("details", "");
    // The list may be absent: a null pointer skips the loop and leaves `units` empty. The index in
    // each path is the position in the file, not in `c.units`, so paths stay right after a unit
    // has been dropped.
    if (const nlohmann::json* units = r.list("units"))
        for (std::size_t i = 0; i < units->size(); ++i)
            if (auto u = readUnit((*units)[i], indexedPath(r.pathOf("units"), i), errors))
                c.units.push_back(*u);
    c.maxpower = r.text("maxpower", "");
    c.maxtorque = r.text("maxtorque", "");
    c.weight = r.text("weight", "");
    c.drivetrain = r.text("drivetrain", "");
    c.gearbox = r.text("gearbox", "");
    return r.ok() ? std::optional<CarData>(c) : std::nullopt;
}

std::optional<CarSaved> readCarSaved(const nlohmann::json& value, const std::string& path,
                                     DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    CarSaved c;
    c.id = r.text("id", Need::Required);
    c.ownership = r.integer("ownership", 0, INT_MIN, INT_MAX);
    c.mastery = r.integer("mastery", 0, INT_MIN, INT_MAX);
    c.highspeed = floatField(r, "highspeed");
    c.distance = floatField(r, "distance");
    c.time = r.number("time", 0.0, Bounds::atLeast(-DBL_MAX));
    return r.ok() ? std::optional<CarSaved>(c) : std::nullopt;
}

} // namespace

// Answers a record in every case: without a usable list it is empty, and only `errors` tells that
// apart from a list with no entries.
Cars readCarsRecord(const nlohmann::json& value, const std::string& path, DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    Cars record;
    if (const nlohmann::json* list = r.list("cars", Need::Required))
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto c = readCarData((*list)[i], indexedPath(r.pathOf("cars"), i), errors))
                record.cars.push_back(*c);
    return record;
}

CarsSaved readCarsSavedRecord(const nlohmann::json& value, const std::string& path, DataFileErrors& errors) {
    FieldReader r(value, path, errors);
    CarsSaved record;
    if (const nlohmann::json* list = r.list("carsSaved", Need::Required))
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto c = readCarSaved((*list)[i], indexedPath(r.pathOf("carsSaved"), i), errors))
                record.carsSaved.push_back(*c);
    return record;
}

// An empty record gives {"cars":[]}. dump() without arguments writes compact text on one line and
// throws if a string is not valid UTF-8.
std::string CarDatabaseJson::toJson(const Cars& record) {
    ordered j;
    j["cars"] = ordered::array();
    for (const CarData& c : record.cars)
        j["cars"].push_back(carDataJson(c));
    return j.dump();
}

std::string CarDatabaseJson::toJson(const CarsSaved& record) {
    ordered j;
    j["carsSaved"] = ordered::array();
    for (const CarSaved& c : record.carsSaved)
        j["carsSaved"].push_back(carSavedJson(c));
    return j.dump();
}

// None means only that parsing failed; JSON with broken entries still answers a record holding the
// good ones. The error collector is local, so a caller that needs it afterwards calls
// readCarsRecord with its own.
std::optional<Cars> CarDatabaseJson::carsFromJson(std::string_view text, std::string_view fileName) {
    DataFileErrors errors{CAR_FILES_STYLE, std::string(fileName)};
    const auto json = parseDataFile(text, errors);
    if (!json) return std::nullopt;
    return readCarsRecord(*json, "", errors);
}

std::optional<CarsSaved> CarDatabaseJson::carsSavedFromJson(std::string_view text,
                                                            std::string_view fileName) {
    DataFileErrors errors{CAR_FILES_STYLE, std::string(fileName)};
    const auto json = parseDataFile(text, errors);
    if (!json) return std::nullopt;
    return readCarsSavedRecord(*json, "", errors);
}
