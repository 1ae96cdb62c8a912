/*
 * Tests how car and palette JSON becomes the game's catalogue, from the shipped data down to
 * single broken fields. Most cases start from one valid car, change a member with small JSON
 * helpers, hand the text to CarDataFiles and compare both the result and the logged errors. A bad
 * car is left out, while a bad colour stays as white so that colour indices keep their meaning.
 * Other tests serve the lists from an object that outlives its scene, round-trip the car database
 * and search for the data folder. Messages pile up in the fixture's log, so several loops clear it
 * before each case.
 */
#include "game/cars/car_data_files.h"
#include "game/cars/data_folder.h"
#include "tests/game/cars/catalogue_fixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The shipped files are read from the source tree; tests that need missing or damaged files use
// the fixture's own folder instead.
const fs::path SHIPPED = fs::path(VAROK_SOURCE_DIR) / "data";

// Builds the smallest useful car: optional members such as lockedatfirststart, body, drivetrain
// and the suspension values are left out so that their defaults can be tested. The model name
// joins the two arguments without a space, so "Beta" and "Y" give "BetaY", while the full name
// read back has one, as in "Alpha X1". Only the second child has a rotation.
json validCar(const std::string& manufacturer = "Alpha", const std::string& type = "X1") {
    return json::parse(R"({
        "carModel": "AlphaX1", "manufacturer": "Alpha", "type": "X1", "carprize": 45000,
        "carpriceUnit": "Money", "defaultColor": 1,
        "model": {"maxSpeedForward": 30, "maxSpeedReverse": 10, "maxDriveForce": 2000, "mass": 1200,
                  "tireFriction": 1.0, "wheelBase": 2.6, "trackWidth": 1.6, "wheelRadius": 0.38,
                  "bodySize": [1.8, 1.3, 4.2],
                  "children": [{"name": "FPView", "position": [0, 1.2, 0]},
                               {"name": "driver", "position": [-0.4, 0.7, 0], "rotation": [0, 90, 0]}]}
    })")
        .patch(json{{{"op", "replace"}, {"path", "/manufacturer"}, {"value", manufacturer}},
                    {{"op", "replace"}, {"path", "/type"}, {"value", type}},
                    {{"op", "replace"}, {"path", "/carModel"}, {"value", manufacturer + type}}});
}

/// `base` with the member at the JSON pointer `path` set to `value`.
json with(json base, const char* path, json value) {
    // Indexing with a JSON pointer creates a last member that is not there yet, so this can add an
    // optional field such as /model/body as well as replace one. The base is a copy, and the
    // caller's car stays as it was.
    base[json::json_pointer(path)] = std::move(value);
    return base;
}

// Takes a plain member name and not a pointer, so it removes top-level members only. Erasing a
// name that is absent changes nothing.
json without(json base, const char* member) {
    base.erase(member);
    return base;
}

// An empty vector still gives a "cars" list, only with nothing in it, which the reader must tell
// apart from a missing list. There is no "database" member, and that alone is not an error.
std::string catalogue(std::vector<json> cars) {
    return json{{"cars", cars}}.dump();
}

} // namespace

using CarDataFilesTest = CatalogueTest;

TEST_F(CarDataFilesTest, TheShippedCatalogueHasEverythingARaceCarNeeds) {
    const auto catalogue = CarDataFiles::readCars(SHIPPED / "cars.json");
    const auto palette = CarDataFiles::readPalette(SHIPPED / "palette.json");
    EXPECT_EQ(catalogue.errors, 0);
    EXPECT_EQ(palette.errors, 0);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
    // Three is the least that can work here, because the end of the test wants a money-priced, a
    // gold-priced and a free car, and one car can be only one of these.
    ASSERT_GE(catalogue.cars.size(), 3u);
    ASSERT_FALSE(palette.carColors.empty());

    // The flags collect over the whole loop. Price and lock have to agree for a car to count: a
    // priced one is locked at first start and a free one is not.
    bool money = false, gold = false, free = false;
    std::set<std::string> databaseModels;
    // Collected first so that each car can be matched by carModel; a car without a database record
    // fails the check below.
    for (const CarData& d : catalogue.database.cars)
        databaseModels.insert(d.model);
    for (const Car& car : catalogue.cars) {
        const std::string name = car.getFullName();
        money |= car.carpriceUnit == Car::carpriceUnits::Money && car.carprize > 0 && car.lockedatfirststart;
        gold |= car.carpriceUnit == Car::carpriceUnits::Gold && car.carprize > 0 && car.lockedatfirststart;
        free |= car.carprize == 0 && !car.lockedatfirststart;
        // The default colour is an index into the palette, so it must be below the palette's size:
        // with 8 colours the highest usable value is 7.
        EXPECT_LT(car.defaultColor, static_cast<int>(palette.carColors.size())) << name;
        EXPECT_FALSE(car.mainColorMaterial.empty()) << name;
        EXPECT_FALSE(car.previewImage.empty()) << name;
        EXPECT_TRUE(databaseModels.count(car.carModel)) << name;
        for (const char* child : {"FPView", "SmokeEffect", "SmallExplosionEffect", "driver"})
            EXPECT_NE(car.modelSetup.child(child), nullptr) << name << " lacks " << child;
        const CarModelSetup& m = car.modelSetup;
        // For the car in validCar, two wheels of radius 0.38 take 0.76 of the 2.6 between the
        // axles, which leaves room.
        EXPECT_GT(m.wheelBase, 2 * m.wheelRadius) << name << ": the wheels would overlap";
        EXPECT_LT(m.wheelBase, m.bodySize.z) << name << ": the axles stick out of the body";
        EXPECT_LE(m.trackWidth, m.bodySize.x) << name;
        // The garage bars fill value / 350 km/h, / 1100 Nm, / 3000 kg: a fully upgraded car stays inside.
        EXPECT_LE((m.performance.maxSpeedForward + 10) * 3.6f, 350) << name;
        // Speed is turned from m/s into km/h by 3.6, and force into torque by dividing by 10. A
        // car with speed 30 and force 2000 would end at (30 + 10) * 3.6 = 144 and (2000 + 450) /
        // 10 = 245.
        EXPECT_LE((m.performance.maxDriveForce + 450) / 10, 1100) << name;
        EXPECT_LE(m.performance.mass * 2, 3000) << name;
        EXPECT_GT(m.performance.mass - 75, 0) << name;
    }
    EXPECT_TRUE(money && gold && free) << "a money-priced, a gold-priced and a free car";
    EXPECT_EQ(catalogue.cars[0].carprize, 0) << "the first car, selected on a fresh install, is free";
}

TEST_F(CarDataFilesTest, TheAppWideObjectServesTheShippedData) {
    // Starts as false, so the test also fails if the scene callback is not run.
    bool read = false;
    harness->loadScene("Loading", [&](engine::Scene& scene) {
        auto& app = scene.createObject("App");
        read = CarDataFiles::addTo(app, SHIPPED);
        // The Menu scene replaces Loading below. Without this the object holding the lists would
        // go with its scene, and the getters would have nothing to serve.
        engine::SceneManager::current()->dontDestroyOnLoad(app);
    });
    harness->step();
    harness->loadScene("Menu", [](engine::Scene&) {});
    harness->step();
    EXPECT_TRUE(read);
    ASSERT_EQ(cardata::getCars().size(), 8u);
    EXPECT_EQ(customCarColors::getCarColors().size(), 8u);
    const Car& money = cardata::getCars()[1];
    EXPECT_EQ(money.getFullName(), "Brenner Ridge 45");
    // The price is shown with a dot between thousands and a fixed ending, so 45000 becomes
    // "45.000,-".
    EXPECT_EQ(money.carprizeAsString(), "45.000,-");
    // Nothing in this test picks a colour for the car, so the answer is the palette entry at index
    // 3.
    EXPECT_EQ(money.getSelectedColor(), customCarColors::getCarColors()[3]);
    EXPECT_EQ(cardata::getNumberOfOwnedCars(), 1);
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(CarDataFilesTest, AReadCarKeepsEveryField) {
    json car = validCar();
    // The values set here differ from the default or from validCar, so a reader that skipped one
    // of these fields would be noticed: the lock defaults to true and the base unit is Money.
    car["lockedatfirststart"] = false;
    car["carpriceUnit"] = "Gold";
    car["mainColorMaterial"] = "paint/a";
    car["previewImage"] = "cars/a";
    const auto read = CarDataFiles::parseCars(catalogue({car}), "test.json");
    ASSERT_EQ(read.cars.size(), 1u);
    const Car& c = read.cars[0];
    EXPECT_EQ(c.carModel, "AlphaX1");
    EXPECT_EQ(c.getFullName(), "Alpha X1");
    EXPECT_EQ(c.carprize, 45000);
    EXPECT_EQ(c.carpriceUnit, Car::carpriceUnits::Gold);
    EXPECT_FALSE(c.lockedatfirststart);
    EXPECT_EQ(c.mainColorMaterial, "paint/a");
    EXPECT_EQ(c.previewImage, "cars/a");
    EXPECT_EQ(c.defaultColor, 1);
    const CarModelSetup& m = c.modelSetup;
    // Exact comparison works because the JSON number 2.6, narrowed to float, is the same value as
    // the literal 2.6f.
    EXPECT_EQ((std::vector<float>{m.performance.maxSpeedForward, m.performance.maxSpeedReverse,
                                  m.performance.maxDriveForce, m.performance.mass, m.performance.tireFriction,
                                  m.wheelBase, m.trackWidth, m.wheelRadius}),
              (std::vector<float>{30, 10, 2000, 1200, 1, 2.6f, 1.6f, 0.38f}));
    EXPECT_EQ(m.bodySize, engine::Vec3(1.8f, 1.3f, 4.2f));
    ASSERT_EQ(m.children.size(), 2u);
    EXPECT_EQ(m.children[1].name, "driver");
    EXPECT_EQ(m.children[1].position, engine::Vec3(-0.4f, 0.7f, 0));
    EXPECT_EQ(m.children[1].rotation, engine::Vec3(0, 90, 0));
    // The first child gives no rotation, which reads as zero on all three axes.
    EXPECT_EQ(m.children[0].rotation, engine::Vec3(0, 0, 0));

    json handling = validCar();
    // update() merges these members into the model and keeps the required ones already there;
    // assigning a new object would drop mass, wheelBase and the rest.
    handling["model"].update(json{{"body", "trophyTruck"},
                                  {"drivetrain", "RWD"},
                                  {"suspensionTravel", 0.6},
                                  {"springStiffness", 30000},
                                  {"damping", 0.45},
                                  {"maxSteerAngle", 32},
                                  {"wheelWidth", 0.4},
                                  {"centerOfMass", {0, 0.05, -0.2}}});
    const auto tuned = CarDataFiles::parseCars(catalogue({handling}), "test.json");
    ASSERT_EQ(tuned.cars.size(), 1u);
    const CarModelSetup& t = tuned.cars[0].modelSetup;
    EXPECT_EQ(t.bodyStyle, BodyStyle::TrophyTruck);
    EXPECT_EQ(t.driveWheels, DriveWheels::Rear);
    EXPECT_EQ((std::vector<float>{t.suspension.travel, t.suspension.springStiffness, t.suspension.damping,
                                  t.maxSteerAngle, t.wheelWidth}),
              (std::vector<float>{0.6f, 30000, 0.45f, 32, 0.4f}));
    // The flag separates a centre of mass given in the data from the zero vector of a car that
    // gives none.
    EXPECT_TRUE(t.hasCenterOfMass);
    EXPECT_EQ(t.centerOfMass, engine::Vec3(0, 0.05f, -0.2f));

    const auto withDefaults = CarDataFiles::parseCars(catalogue({validCar()}), "test.json");
    ASSERT_EQ(withDefaults.cars.size(), 1u);
    const CarModelSetup& d = withDefaults.cars[0].modelSetup;
    EXPECT_EQ(d.bodyStyle, BodyStyle::Heavy4x4);
    EXPECT_EQ(d.driveWheels, DriveWheels::All);
    EXPECT_FALSE(d.hasCenterOfMass);
    // Zero stands for "not given". It cannot come from the data, because a written
    // suspensionTravel must be from 0.05 to 1.5.
    EXPECT_EQ(d.suspension.travel, 0) << "the vehicle layer's own travel";
    EXPECT_TRUE(withDefaults.cars[0].lockedatfirststart) << "locked at first start unless the data says not";
    EXPECT_EQ(withDefaults.errors, 0);
}

// A fault in the document itself keeps no car, while a fault in one entry costs that entry alone.
// The message has to name the full path to the field, such as cars[0].model.mass, with indices
// counted as in the file. The rows cover absent members, wrong types, values outside their range
// and names used twice.
TEST_F(CarDataFilesTest, MalformedCarsAreNamedByFileAndFieldAndLeftOut) {
    // The text is a function, so each document is built only when its row runs. The error is a
    // part of the expected message, not the whole line.
    const struct {
        const char* what;
        std::function<std::string()> text;
        const char* error;
        std::size_t carsKept;
    } cases[] = {
        {"not JSON", [] { return std::string("{\"cars\": [ {"); }, "test.json: is not valid JSON", 0},
        {"no list",
         [] {
             return json{{"cars", 5}}.dump();
         },
         "test.json: \"cars\" must be a list", 0},
        {"no cars", [] { return json::object().dump(); }, "test.json: \"cars\" is missing", 0},
        {"top level", [] { return json::array().dump(); }, "test.json: \"(top level)\" must be an object", 0},
        {"empty list", [] { return catalogue({}); }, "\"cars\" holds no car", 0},
        {"entry",
         [] {
             // The number takes index 0 and is refused; the valid car behind it is still read.
             return catalogue({1, validCar()});
         },
         "\"cars[0]\" must be an object", 1},
        {"price text",
         [] {
             // The bad car comes first, which shows that reading goes on after an error: B is
             // dropped and Alpha is kept.
             return catalogue({with(validCar("B", "1"), "/carprize", "cheap"), validCar()});
         },
         "test.json: \"cars[0].carprize\" must be a whole number", 1},
        {"price fraction", [] { return catalogue({with(validCar(), "/carprize", 10.5)}); },
         "\"cars[0].carprize\" must be a whole number", 0},
        {"price negative", [] { return catalogue({with(validCar(), "/carprize", -5)}); },
         "\"cars[0].carprize\" must be from 0 to 2147483647", 0},
        {"price huge", [] { return catalogue({with(validCar(), "/carprize", 99999999999LL)}); },
         "\"cars[0].carprize\" must be from 0 to 2147483647", 0},
        {"unit", [] { return catalogue({with(validCar(), "/carpriceUnit", "Euro")}); },
         "\"cars[0].carpriceUnit\" must be \"Money\" or \"Gold\"", 0},
        {"unit as number", [] { return catalogue({with(validCar(), "/carpriceUnit", 1)}); },
         "\"cars[0].carpriceUnit\" must be a text", 0},
        {"no maker", [] { return catalogue({without(validCar(), "manufacturer")}); },
         "\"cars[0].manufacturer\" is missing", 0},
        {"empty model name", [] { return catalogue({with(validCar(), "/carModel", "")}); },
         "\"cars[0].carModel\" must not be empty", 0},
        {"flag", [] { return catalogue({with(validCar(), "/lockedatfirststart", "yes")}); },
         "\"cars[0].lockedatfirststart\" must be true or false", 0},
        {"colour", [] { return catalogue({with(validCar(), "/defaultColor", -1)}); },
         "\"cars[0].defaultColor\" must be from 0 to", 0},
        {"no model", [] { return catalogue({without(validCar(), "model")}); }, "\"cars[0].model\" is missing",
         0},
        {"mass", [] { return catalogue({with(validCar(), "/model/mass", 0)}); },
         "\"cars[0].model.mass\" must be above 0", 0},
        {"speed text", [] { return catalogue({with(validCar(), "/model/maxSpeedForward", "fast")}); },
         "\"cars[0].model.maxSpeedForward\" must be a number", 0},
        {"body too big",
         [] {
             // 1e39 fits a double but is beyond the largest float, about 3.4e38, so it has to be
             // refused before it is narrowed.
             return catalogue({with(validCar(), "/model/bodySize", {1, 1e39, 1})});
         },
         "\"cars[0].model.bodySize\" must be three numbers above 0", 0},
        {"mass too big", [] { return catalogue({with(validCar(), "/model/mass", 1e39)}); },
         "\"cars[0].model.mass\" is too large", 0},
        {"body",
         [] {
             // Two numbers instead of three draw the same message as a size that is too large.
             return catalogue({with(validCar(), "/model/bodySize", {1, 2})});
         },
         "\"cars[0].model.bodySize\" must be three numbers above 0", 0},
        {"body style", [] { return catalogue({with(validCar(), "/model/body", "tank")}); },
         "\"cars[0].model.body\" must be one of \"heavy4x4\", \"buggy\"", 0},
        {"body style number", [] { return catalogue({with(validCar(), "/model/body", 2)}); },
         "\"cars[0].model.body\" must be a text", 0},
        {"drivetrain", [] { return catalogue({with(validCar(), "/model/drivetrain", "4WD")}); },
         "\"cars[0].model.drivetrain\" must be one of \"AWD\", \"FWD\" or \"RWD\"", 0},
        {"no travel", [] { return catalogue({with(validCar(), "/model/suspensionTravel", 0)}); },
         "\"cars[0].model.suspensionTravel\" must be from 0.05 to 1.5", 0},
        {"spring text", [] { return catalogue({with(validCar(), "/model/springStiffness", "soft")}); },
         "\"cars[0].model.springStiffness\" must be a number", 0},
        {"damping", [] { return catalogue({with(validCar(), "/model/damping", -1)}); },
         "\"cars[0].model.damping\" must be from 0.05 to 3", 0},
        {"steering", [] { return catalogue({with(validCar(), "/model/maxSteerAngle", 90)}); },
         "\"cars[0].model.maxSteerAngle\" must be from 5 to 60", 0},
        {"centre of mass",
         [] {
             // The message here has no "above 0", unlike the one for bodySize, since a centre of
             // mass may lie on either side of the origin, as -0.2 does in the tuned car.
             return catalogue({with(validCar(), "/model/centerOfMass", {0, 1})});
         },
         "\"cars[0].model.centerOfMass\" must be three numbers", 0},
        {"child position", [] { return catalogue({with(validCar(), "/model/children/1/position", "x")}); },
         "\"cars[0].model.children[1].position\" must be a list", 0},
        {"child name", [] { return catalogue({with(validCar(), "/model/children/1/name", "FPView")}); },
         "\"cars[0].model.children[1].name\" repeats the child name \"FPView\"", 0},
        {"same full name",
         [] {
             // The models differ but both full names are "Alpha X1". The first car wins and the
             // later one is left out.
             return catalogue({validCar(), with(validCar(), "/carModel", "Other")});
         },
         "\"cars[1]\" repeats the full name or model of \"Alpha X1\"", 1},
        {"same model",
         [] {
             // The reverse case: "Beta Y" is a new full name, but its model is taken. The message
             // names the car that already holds it.
             return catalogue({validCar(), with(validCar("Beta", "Y"), "/carModel", "AlphaX1")});
         },
         "\"cars[1]\" repeats the full name or model of \"Alpha X1\"", 1},
        {"database",
         [] {
             // The database is judged apart from the car list, so a bad record in it counts as an
             // error and the car is still kept.
             return json{{"cars", {validCar()}}, {"database", {{"cars", {{{"model", 5}}}}}}}.dump();
         },
         "\"database.cars[0].model\" must be a text", 1},
    };
    for (const auto& c : cases) {
        // Several rows expect the same text. Without this, the message from "price text" would
        // also satisfy "price fraction" when that row logged nothing.
        log().clear();
        const auto read = CarDataFiles::parseCars(c.text(), "test.json");
        EXPECT_EQ(read.cars.size(), c.carsKept) << c.what;
        EXPECT_GE(read.errors, 1) << c.what;
        // Checked separately because many rows leave the file name out of their expected text.
        EXPECT_TRUE(log().contains(engine::LogLevel::Error, std::string("[cars] ") + "test.json")) << c.what;
        EXPECT_TRUE(log().contains(engine::LogLevel::Error, c.error)) << c.what << ": wanted " << c.error;
    }
}

TEST_F(CarDataFilesTest, ABrokenPaletteColourKeepsItsPlaceAsWhite) {
    // Entry 1 has a component above 1, entry 2 is a text and entry 3 lacks its alpha. Entries 0
    // and 4 are valid.
    const std::string text =
        R"({"carColors": [[1, 0, 0, 1], [2, 0, 0, 1], "red", [0, 1, 0], [0, 0, 1, 0.5]]})";
    const auto palette = CarDataFiles::parsePalette(text, "palette.json");
    const auto white = engine::Color::white();
    // Cars refer to colours by index. If the three bad entries were dropped, the half-transparent
    // blue would move from index 4 to index 1 and cars would change colour.
    EXPECT_EQ(palette.carColors, (std::vector<engine::Color>{engine::Color::red(), white, white, white,
                                                             engine::Color(0, 0, 1, 0.5f)}));
    EXPECT_EQ(palette.errors, 3);
    for (const char* field : {"carColors[1]", "carColors[2]", "carColors[3]"})
        EXPECT_TRUE(log().contains(engine::LogLevel::Error, std::string("[cars] palette.json: \"") + field +
                                                                "\" must be four numbers"))
            << field;

    // When the list itself is empty, absent or unreadable there are no places to keep, so the
    // result is empty and not filled with white. The three messages differ, so the log need not be
    // cleared between rows.
    const struct {
        const char* text;
        const char* error;
    } broken[] = {{R"({"carColors": []})", "\"carColors\" holds no colour"},
                  {R"({"colors": []})", "\"carColors\" is missing"},
                  {"[1, 2", "palette.json: is not valid JSON"}};
    for (const auto& c : broken) {
        EXPECT_TRUE(CarDataFiles::parsePalette(c.text, "palette.json").carColors.empty()) << c.text;
        EXPECT_TRUE(log().contains(engine::LogLevel::Error, c.error)) << c.text;
    }
}

TEST_F(CarDataFilesTest, MissingFilesLeaveAnEmptyCatalogueAndTheGameGoesOn) {
    // Starts as true, so the false expected below can only come from addTo.
    bool read = true;
    harness->loadScene("Loading", [&](engine::Scene& scene) {
        auto& app = scene.createObject("App");
        // The fixture's folder holds neither file here. Both must be reported, which shows that a
        // missing car file does not stop the palette from being tried.
        read = CarDataFiles::addTo(app, dir.path());
        engine::SceneManager::current()->dontDestroyOnLoad(app);
    });
    harness->step();
    EXPECT_FALSE(read);
    EXPECT_TRUE(cardata::getCars().empty());
    EXPECT_TRUE(customCarColors::getCarColors().empty());
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Error, (dir.path() / "cars.json").string() + ": cannot be read"));
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Error, (dir.path() / "palette.json").string() + ": cannot be read"));
    EXPECT_EQ(log().count(engine::LogLevel::Error, "[Singleton]"), 0) << "the resources exist, only empty";
}

// A huge file is refused unread (a 200 MB list once took gigabytes and ended in bad_alloc), and a
// pipe in a file's place is not waited on.
TEST_F(CarDataFilesTest, OversizedOrNonRegularFilesAreRefusedWithTheirName) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* problem;
    } cases[] = {
        {"200 MB",
         [](const fs::path& f) {
             // The stream is a temporary that closes at the end of this statement, so its text is
             // on disk before the file is stretched. The same start serves both file names,
             // because the size is refused before the content matters.
             std::ofstream(f) << "{\"carColors\": [";
             // Stretching fills the rest with zero bytes, 200 * 1048576 = 209715200 in total,
             // without the test having to write them.
             fs::resize_file(f, 200u << 20);
         },
         "is larger than"},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "is not a regular file"},
    };
    for (const auto& c : cases) {
        for (const char* name : {CarDataFiles::CARS_FILE, CarDataFiles::PALETTE_FILE}) {
            const fs::path file = dir.path() / name;
            // The first case leaves a file under this name, and mkfifo fails when the path exists.
            // Removing a path that is not there is no error.
            fs::remove(file);
            // A failed assertion inside the lambda leaves only the lambda, so the loop would go on
            // to the checks below.
            c.make(file);
            log().clear();
            const bool cars = std::string(name) == CarDataFiles::CARS_FILE;
            // Nothing opens the pipe for writing, so an ordinary blocking open would hang the test
            // here instead of returning one error.
            const int errors =
                cars ? CarDataFiles::readCars(file).errors : CarDataFiles::readPalette(file).errors;
            EXPECT_EQ(errors, 1) << c.what << " " << name;
            EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[cars] " + file.string() + ": " + c.problem))
                << c.what << " " << name;
        }
    }
}

TEST_F(CarDataFilesTest, DatabaseRecordsKeepTheirFieldOrderAndRoundTrip) {
    Cars cars;
    // The fractions used here, such as 0.25 and 180.5, are exact in binary, so they print in short
    // form and can be compared with == after the round trip.
    cars.cars.push_back({"AlphaX1",
                         "desc",
                         {{"Red", "#FF0000", 0.5f, 0.25f, 180.5f, 1200, 3600.5, 3}},
                         "100 kW",
                         "200 Nm",
                         "1200 kg",
                         "AWD",
                         "manual"});
    const std::string text = CarDatabaseJson::toJson(cars);
    // Comparing the text pins the order of the fields, which comparing parsed objects would not.
    // The distance was given as 1200 but is written as 1200.0, because the field is a
    // floating-point number.
    EXPECT_EQ(text, R"({"cars":[{"model":"AlphaX1","details":"desc","units":[{"color":"Red","hex":"#FF0000",)"
                    R"("smoothness":0.5,"metallic":0.25,"highspeed":180.5,"distance":1200.0,"time":3600.5,)"
                    R"("mastery":3}],"maxpower":"100 kW","maxtorque":"200 Nm","weight":"1200 kg",)"
                    R"("drivetrain":"AWD","gearbox":"manual"}]})");
    const auto back = CarDatabaseJson::carsFromJson(text, "db.json");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->cars.size(), 1u);
    // at() throws if the units were lost on the way, where plain indexing would read past the end.
    const Unit& u = back->cars[0].units.at(0);
    EXPECT_EQ(back->cars[0].gearbox, "manual");
    EXPECT_EQ(u.hex, "#FF0000");
    EXPECT_EQ(u.metallic, 0.25f);
    EXPECT_EQ(u.time, 3600.5);
    EXPECT_EQ(u.mastery, 3);

    CarsSaved saved;
    saved.carsSaved.push_back({"car-1", 2, 4, 99.5f, 12.25f, 61.5});
    const std::string savedText = CarDatabaseJson::toJson(saved);
    EXPECT_EQ(savedText, R"({"carsSaved":[{"id":"car-1","ownership":2,"mastery":4,"highspeed":99.5,)"
                         R"("distance":12.25,"time":61.5}]})");
    const auto savedBack = CarDatabaseJson::carsSavedFromJson(savedText, "saved.json");
    ASSERT_TRUE(savedBack);
    ASSERT_EQ(savedBack->carsSaved.size(), 1u);
    EXPECT_EQ(savedBack->carsSaved[0].id, "car-1");
    EXPECT_EQ(savedBack->carsSaved[0].ownership, 2);
    EXPECT_EQ(savedBack->carsSaved[0].distance, 12.25f);

    // The first record has a text for its ownership and is dropped, so "b" moves from index 1 to
    // index 0 in the result. The error still gives the place in the file, carsSaved[0].
    const auto broken = CarDatabaseJson::carsSavedFromJson(
        R"({"carsSaved":[{"id":"a","ownership":"x","mastery":0,"highspeed":0,"distance":0,"time":0},)"
        R"({"id":"b","ownership":1,"mastery":0,"highspeed":0,"distance":0,"time":0}]})",
        "saved.json");
    ASSERT_TRUE(broken);
    ASSERT_EQ(broken->carsSaved.size(), 1u);
    EXPECT_EQ(broken->carsSaved[0].id, "b");
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "[cars] saved.json: \"carsSaved[0].ownership\" must be a whole number"));
    // Text that is not JSON gives no value at all, unlike the case above, where one bad record
    // still leaves a usable list.
    EXPECT_FALSE(CarDatabaseJson::carsFromJson("nope", "db.json"));
}

TEST_F(CarDataFilesTest, TheDataFolderIsFoundByOverrideOrAboveTheExecutable) {
    const fs::path root = dir.path();
    fs::create_directories(root / "game" / "data");
    fs::create_directories(root / "game" / "build" / "bin");
    fs::create_directories(root / "empty");
    // An empty object is enough, because the search asks only whether cars.json is there and does
    // not read cars from it.
    testing_storage::writeFile(root / "game" / "data" / "cars.json", "{}");
    // No file is created at this path; only its parent folders matter. The search goes up from bin
    // through build to game, where data is found.
    const fs::path exe = root / "game" / "build" / "bin" / "varok";

    // A null error means that the row must log no error at all. The working override runs from the
    // empty folder, so only the variable can lead to the data. The override without files runs
    // from a place where the upward search would succeed, so its empty result shows that a wrong
    // override is not replaced by that search.
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        fs::path executable;
        std::optional<fs::path> found;
        const char* error;
    } cases[] = {
        {"above the executable", {}, exe, root / "game" / "data", nullptr},
        {"beside the executable", {}, root / "game" / "varok", root / "game" / "data", nullptr},
        {"override",
         {{"VAROK_CONTENT_DIR", (root / "game" / "data").string()}},
         root / "empty" / "x",
         root / "game" / "data",
         nullptr},
        {"empty override ignored", {{"VAROK_CONTENT_DIR", ""}}, exe, root / "game" / "data", nullptr},
        {"override without files",
         {{"VAROK_CONTENT_DIR", (root / "empty").string()}},
         exe,
         std::nullopt,
         "which holds no cars.json"},
        {"nothing found", {}, root / "empty" / "varok", std::nullopt, "set VAROK_CONTENT_DIR"},
        {"saved-data variable is not the content folder",
         {{"VAROK_DATA_DIR", (root / "game" / "data").string()}},
         root / "empty" / "varok",
         std::nullopt,
         "no data folder with cars.json"},
    };
    for (const auto& c : cases) {
        log().clear();
        // Behaves like getenv: null for a name that is not set, and an empty text for one set to
        // nothing. The pointer stays valid because the map belongs to the table, which outlives
        // the call.
        const auto env = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DataFolder::find(env, c.executable), c.found) << c.what;
        if (c.error)
            EXPECT_TRUE(log().contains(engine::LogLevel::Error, c.error)) << c.what;
        else
            EXPECT_EQ(log().count(engine::LogLevel::Error), 0) << c.what;
    }
}
