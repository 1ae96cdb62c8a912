/*
 * Turns the JSON text of a map file into a `MapData`, carrying on after a problem so that one pass
 * can report many. Control runs from `read` through `parse` and `parseFields` to small reader
 * functions, each given a `FieldReader` for its object; they share one `DataFileErrors`, which
 * counts the lines written. List entries whose reader is not ok are dropped. Layouts are the
 * exception: they keep their index and carry a `usable` flag, which the later checks only ever
 * clear. `refuseUnraceable` needs a finished result, because it compares layouts with the terrain,
 * and it may drop the whole map.
 */
#include "game/scenes/map_file.h"

#include "game/data/field_reader.h"
#include "game/events/build_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

using nlohmann::json;

namespace {

// Samples along one side of a grid, for terrain and mud alike. A full terrain square is 1025 ×
// 1025 = 1,050,625 values, which bounds what `samples` allocates for a parsed map.
constexpr int MAX_RESOLUTION = 1025;
// Far past any hand-built map, and small enough that positions keep centimetres in a float.
constexpr float MAX_COORDINATE = 100000; // m
// Ten full turns, so an angle past 360 is still accepted.
constexpr float MAX_ROTATION = 3600;     // degrees
constexpr float MAX_SCALE = 1000;
// How far above the highest ground a start point may float; the car drops onto the track.
constexpr float MAX_SPAWN_HEIGHT = 100; // m

// Map lines name fields bare and say the range a value must lie in, whatever was wrong with it.
constexpr DataFileStyle MAP_FILES_STYLE{.prefix = "[maps]",
                                        .topLevel = "(file)",
                                        .fileField = "(file)",
                                        .rangeNamesType = true,
                                        .words = {.notText = "must be a non-empty text"}};

// Only the position is required; rotation and scale fall back to what a new `MapPose` holds.
// Problems are recorded on the caller's reader, which is how `readLayout` learns from `s.ok()`
// whether a start point can be used.
MapPose readPose(FieldReader& r) {
    MapPose p;
    p.position = r.vec3("position", p.position, Need::Required, {.positive = false, .limit = MAX_COORDINATE});
    p.rotation = r.vec3("rotation", p.rotation, Need::Optional, {.positive = false, .limit = MAX_ROTATION});
    p.scale = r.vec3("scale", p.scale, Need::Optional, {.positive = true, .limit = MAX_SCALE});
    return p;
}

// The pose has no object of its own in the file: position, rotation and scale sit beside the name
// and size, so the same reader serves `readPose`.
MapBox readBox(FieldReader& r, const std::string& defaultName) {
    MapBox b;
    b.name = r.text("name", defaultName, Need::Optional, true);
    b.pose = readPose(r);
    b.size = r.vec3("size", b.size, Need::Optional, {.positive = true, .limit = MAX_COORDINATE});
    return b;
}

// Each entry of a list of boxes; a broken entry is left out.
template <class Entry, class ReadOne>
std::vector<Entry> readList(FieldReader& parent, const char* name, DataFileErrors& errors, ReadOne readOne) {
    std::vector<Entry> out;
    // A null list means there is nothing to read, and the caller gets an empty vector.
    const json* list = parent.list(name);
    if (!list) return out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Each entry gets its own reader, so one broken entry does not condemn its neighbours.
        FieldReader r((*list)[i], indexedPath(parent.pathOf(name), i), errors);
        Entry e = readOne(r, i);
        // The index handed to `readOne` is the place in the file, not in `out`. If entry 0 is
        // dropped, entry 1 is stored first but still gets a default name ending in 1, matching the
        // index in the error lines.
        if (r.ok()) out.push_back(std::move(e));
    }
    return out;
}

MapTerrain readTerrain(FieldReader& r, DataFileErrors& errors) {
    MapTerrain t;
    // Set before any field is read, so a terrain with broken fields still counts as present; only
    // a map without the object fails the terrain check in `refuseUnraceable`.
    t.present = true;
    t.resolution = r.integer("resolution", t.resolution, 2, MAX_RESOLUTION, Need::Required);
    t.size = r.vec3("size", t.size, Need::Required, {.positive = true, .limit = MAX_COORDINATE});
    // The default centres the ground on x = 0 and z = 0: a size of (1000, 50, 1000) gives an
    // origin of (-500, 0, -500). The size must therefore be read first.
    t.origin = r.vec3("origin", -0.5f * engine::Vec3(t.size.x, 0, t.size.z), Need::Optional,
                      {.positive = false, .limit = MAX_COORDINATE});
    // Base, wave amplitudes and listed heights all use the same scale from 0 to 1.
    t.base = r.number("base", 0, Bounds::between(0, 1));
    t.waves = readList<MapWave>(r, "waves", errors, [](FieldReader& w, std::size_t) {
        MapWave wave;
        wave.amplitude = w.number("amplitude", 0, Bounds::between(0, 1), Need::Required);
        // The lower bound stays above zero because `samples` divides by the wavelength.
        wave.wavelength = w.number("wavelength", 100, Bounds::between(0.001f, FLT_MAX), Need::Required);
        return wave;
    });
    if (const json* heights = r.list("heights")) {
        // One number for each grid point: a resolution of 3 wants exactly 9.
        const std::size_t wanted =
            static_cast<std::size_t>(t.resolution) * static_cast<std::size_t>(t.resolution);
        bool good = heights->size() == wanted;
        // Once `good` is false the rest of the test is skipped, and `is_number` comes before
        // `get`, which throws on a text or an object.
        for (const json& h : *heights)
            good = good && h.is_number() && h.get<double>() >= 0 && h.get<double>() <= 1;
        // The list is taken whole or not at all. After an error `heights` stays empty, and that
        // emptiness is what makes `samples` build the ground from the waves.
        if (!good)
            errors.report(r.pathOf("heights"), "must hold resolution × resolution (" +
                                                   std::to_string(wanted) +
                                                   ") numbers from 0 to 1; the waves are used instead");
        else
            for (const json& h : *heights)
                t.heights.push_back(h.get<float>());
    }
    return t;
}

// The camera has two forms: the text "race", or an object with a position and a point to look at.
// The text form is tested first, so the second branch only sees values that are not text. Without
// a camera both flags keep their defaults.
MapTutorialScreen readTutorialScreen(FieldReader& r, DataFileErrors& errors) {
    MapTutorialScreen screen;
    screen.text = r.text("text", Need::Required);
    if (r.has("camera") && r.member("camera")->is_string()) {
        screen.raceCamera = r.text("camera") == "race";
        if (!screen.raceCamera)
            r.fail("camera", "must be \"race\" or an object with a position and a lookAt");
    } else if (const json* camera = r.member("camera")) {
        FieldReader c(*camera, r.pathOf("camera"), errors);
        const VectorBounds inMap{.positive = false, .limit = MAX_COORDINATE};
        screen.cameraPosition = c.vec3("position", screen.cameraPosition, Need::Required, inMap);
        screen.lookAt = c.vec3("lookAt", screen.lookAt, Need::Required, inMap);
        // Both vectors are required, so a camera with only one good half is not used.
        screen.hasCamera = c.ok();
    }
    return screen;
}

MapTutorial readTutorial(FieldReader& r, DataFileErrors& errors) {
    MapTutorial t;
    t.firstStartKey = r.text("firstStartKey", "", Need::Required, true);
    t.everyTime = r.flag("everyTime", false);
    t.screens = readList<MapTutorialScreen>(
        r, "screens", errors, [&](FieldReader& s, std::size_t) { return readTutorialScreen(s, errors); });
    if (const json* after = r.member("afterRace")) {
        FieldReader a(*after, r.pathOf("afterRace"), errors);
        t.afterRace = readTutorialScreen(a, errors);
    }
    // Without its key the tutorial could not tell whether it ran, so it would run every time.
    t.present = !t.firstStartKey.empty();
    return t;
}

// Hazards, scenery and the computer car of a layout; every key is optional. A box is
// {"name", "position", "rotation", "scale", "size"}.
// - "breakables": [{box, "parts": [box...], "impactOnlyFromCar": bool}]
// - "rockfalls": [{box (the zone), "rocks": [box...], "bridge": [box...], "bridgeDelay": s}]
// - "mud": [{"name", "position" (surface centre), "size": [x, z], "resolution", "heightRange", "frequency"}]
// - "water": [{box (the zone), "surface": y, "clearance": m}]
// - "scenery": [{"kind": "blink" or "copyZone", box, "zone": box}]
// - "computerCar": {"spawn": pose, "path": [[x, y, z]...] (2 or more, looped), "gears": [ratio...]}
void readHazards(FieldReader& r, DataFileErrors& errors, MapLayout& l) {
    // Reads a list of plain boxes inside another entry. The prefix and index make the default
    // names, such as "Part0" and "Part1", and numbering restarts in each parent.
    const auto boxes = [&errors](FieldReader& parent, const char* name, const char* prefix) {
        return readList<MapBox>(parent, name, errors, [prefix](FieldReader& o, std::size_t i) {
            return readBox(o, prefix + std::to_string(i));
        });
    };
    l.breakables = readList<MapBreakable>(r, "breakables", errors, [&](FieldReader& o, std::size_t i) {
        MapBreakable b;
        b.box = readBox(o, "Breakable" + std::to_string(i));
        b.parts = boxes(o, "parts", "Part");
        b.impactOnlyFromCar = o.flag("impactOnlyFromCar", true);
        return b;
    });
    l.rockfalls = readList<MapRockfall>(r, "rockfalls", errors, [&](FieldReader& o, std::size_t i) {
        MapRockfall f;
        f.zone = readBox(o, "Rockfall" + std::to_string(i));
        f.rocks = boxes(o, "rocks", "Rock");
        f.bridge = boxes(o, "bridge", "BridgePart");
        // At most one hour, in seconds.
        f.bridgeDelay = static_cast<float>(o.number("bridgeDelay", f.bridgeDelay, Bounds::between(0, 3600)));
        return f;
    });
    l.mud = readList<MapMud>(r, "mud", errors, [](FieldReader& o, std::size_t i) {
        MapMud m;
        m.name = o.text("name", "Mud" + std::to_string(i), Need::Optional, true);
        m.position =
            o.vec3("position", m.position, Need::Required, {.positive = false, .limit = MAX_COORDINATE});
        // The two numbers run along x and z. An empty answer leaves the default size, and the test
        // keeps the indexing below within the vector.
        const std::vector<float> size =
            o.numbers("size", 2, Need::Optional, {.positive = true, .limit = 10000});
        if (!size.empty()) m.size = engine::Vec2(size[0], size[1]);
        m.resolution = o.integer("resolution", m.resolution, 3, MAX_RESOLUTION);
        m.heightRange =
            static_cast<float>(o.number("heightRange", m.heightRange, Bounds::between(0.01, 10000)));
        m.frequency = o.integer("frequency", m.frequency, 1, 1000);
        return m;
    });
    l.water = readList<MapWater>(r, "water", errors, [](FieldReader& o, std::size_t i) {
        MapWater w;
        w.zone = readBox(o, "Water" + std::to_string(i));
        // Without a "surface" the water lies at the height of the zone's position, so the zone has
        // to be read before this line.
        w.surface = static_cast<float>(
            o.number("surface", w.zone.pose.position.y, Bounds::between(-MAX_COORDINATE, MAX_COORDINATE)));
        w.clearance = static_cast<float>(o.number("clearance", w.clearance, Bounds::between(0, 1000)));
        return w;
    });
    l.scenery = readList<MapScenery>(r, "scenery", errors, [&](FieldReader& o, std::size_t i) {
        MapScenery s;
        s.kind = o.text("kind", "", Need::Required, true);
        // An empty kind is passed over here, since the required read above already deals with a
        // missing one; a second line would only repeat it.
        if (!s.kind.empty() && s.kind != "blink" && s.kind != "copyZone")
            o.fail("kind", "must be \"blink\" or \"copyZone\", not \"" + s.kind + "\"");
        s.box = readBox(o, "Scenery" + std::to_string(i));
        // The kind decides whether a zone is needed, so it must be read first: "copyZone" requires
        // one, "blink" may go without.
        if (const json* zone = o.member("zone", s.kind == "copyZone" ? Need::Required : Need::Optional)) {
            FieldReader z(*zone, o.pathOf("zone"), errors);
            s.zone = readBox(z, "Zone" + std::to_string(i));
        }
        return s;
    });
    if (const json* car = r.member("computerCar")) {
        FieldReader c(*car, r.pathOf("computerCar"), errors);
        if (const json* spawn = c.member("spawn", Need::Required)) {
            FieldReader sp(*spawn, c.pathOf("spawn"), errors);
            l.computerCar.spawn = readPose(sp);
        }
        // Broken points are reported and left out while the others keep their order. The minimum
        // is checked on what remains: three points with one broken leave two, which is enough, but
        // two with one broken are refused.
        if (const json* path = c.list("path", Need::Required)) {
            for (std::size_t i = 0; i < path->size(); ++i) {
                const std::vector<float> p =
                    numbersOf((*path)[i], 3, {.positive = false, .limit = MAX_COORDINATE});
                if (p.size() == 3)
                    l.computerCar.path.emplace_back(p[0], p[1], p[2]);
                else
                    errors.report(indexedPath(c.pathOf("path"), i), "must be 3 numbers [x, y, z]");
            }
            if (l.computerCar.path.size() < 2) c.fail("path", "needs 2 or more points");
        }
        if (const json* gears = c.list("gears")) {
            // Ratios are collected apart and compared by count, so a single bad one rejects the
            // whole list. For [3.2, "x", 1.1] two ratios stand against three entries, and
            // `computerCar.gears` is left untouched.
            std::vector<float> ratios;
            for (const json& g : *gears)
                if (g.is_number() && g.get<double>() > 0 && g.get<double>() < 100)
                    ratios.push_back(g.get<float>());
            if (ratios.size() != gears->size() || ratios.empty())
                c.fail("gears", "must hold ratios above 0 and below 100; the default gears are used");
            else
                l.computerCar.gears = ratios;
        }
        // Comes last because the reader's verdict has to cover the checks on the path and gears
        // above.
        l.computerCar.present = c.ok();
    }
}

// `usable` is false when the layout has no start point; broken parts of it are only left out.
MapLayout readLayout(FieldReader& r, std::size_t index, DataFileErrors& errors, bool& usable) {
    // Fills the layout even when its start point turns out bad, so that problems in its other
    // parts are reported in the same pass.
    MapLayout l;
    l.name = r.text("name", "Track " + std::to_string(index), Need::Optional, true);
    if (const json* spawn = r.member("spawn", Need::Required)) {
        FieldReader s(*spawn, r.pathOf("spawn"), errors);
        l.spawn = readPose(s);
        // Judged on the spawn's own reader alone; a missing spawn takes the other branch.
        usable = s.ok();
    } else {
        usable = false;
    }
    l.driveForceMultiplier = r.number("driveForceMultiplier", 1, Bounds::between(0, 100));
    l.startWithDriverView = r.flag("startWithDriverView", false);
    l.objects = readList<MapBox>(r, "objects", errors, [](FieldReader& o, std::size_t i) {
        return readBox(o, "Object" + std::to_string(i));
    });
    // Numbers seen so far in this layout; another layout may use the same ones again.
    std::set<int> numbers;
    const std::string gatesPath = r.pathOf("gates");
    l.gates = readList<MapGate>(r, "gates", errors, [&](FieldReader& g, std::size_t) {
        MapGate gate;
        gate.number = g.integer("number", 0, 1, 10000, Need::Required);
        // 0 is the fallback for a missing number and lies below the accepted range of 1 to 10000,
        // so gates without a number are not reported as repeats of each other. With gates 1, 2, 2
        // the third insert fails and is reported.
        if (gate.number > 0 && !numbers.insert(gate.number).second)
            errors.report(g.pathOf("number"), "repeats gate number " + std::to_string(gate.number));
        // The default name uses the gate's number rather than its list index, so the number is
        // read before the box.
        gate.box = readBox(g, "Gate" + std::to_string(gate.number));
        return gate;
    });
    if (const json* finish = r.member("finish")) {
        FieldReader f(*finish, r.pathOf("finish"), errors);
        l.finish.box = readBox(f, "Finish");
        l.finish.rounds = f.integer("rounds", 1, 1, 100);
        // A finish that is not present does not stop the layout here, but `refuseUnraceable` later
        // marks such a layout unusable.
        l.finish.present = f.ok();
    }
    l.explosives = readList<MapBox>(r, "explosives", errors, [](FieldReader& o, std::size_t i) {
        return readBox(o, "Explosive" + std::to_string(i));
    });
    l.restorables = readList<MapRestorable>(r, "restorables", errors, [](FieldReader& o, std::size_t i) {
        MapRestorable m;
        m.box = readBox(o, "Movable" + std::to_string(i));
        m.mass = o.number("mass", m.mass, Bounds::between(0.001f, 1e6f));
        return m;
    });
    if (const json* tutorial = r.member("tutorial")) {
        FieldReader t(*tutorial, r.pathOf("tutorial"), errors);
        l.tutorial = readTutorial(t, errors);
    }
    readHazards(r, errors, l);
    return l;
}

// The match is exact, capitals included: "Grass" is not "grass".
bool knownWord(const std::string& word, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

// Sky colours, sun, ground layers, the track's ground and the weather; a broken one keeps its default.
void readLookExtras(FieldReader& l, MapLook& look, DataFileErrors& errors) {
    look.skyTop = l.color("skyTop", look.skyTop);
    look.skyHorizon = l.color("skyHorizon", look.skyHorizon);
    look.skyGround = l.color("skyGround", look.skyGround);
    if (const json* sun = l.object("sun")) {
        FieldReader s(*sun, l.pathOf("sun"), errors);
        const std::vector<float> angles = s.numbers("angles", 2);
        // Replaced only by a complete pair; otherwise the default angles stay.
        if (angles.size() == 2) look.sunAngles = engine::Vec2(angles[0], angles[1]);
        look.sunIntensity =
            static_cast<float>(s.number("intensity", look.sunIntensity, Bounds::between(0, 10)));
    }
    // One list serves both the ground layers and the track, so a texture added here is accepted in
    // both places.
    const std::initializer_list<const char*> textures = {"grass", "dirt",    "rock", "sand", "snow",
                                                         "ice",   "asphalt", "salt", "mud",  "gravel"};
    look.ground = readList<MapGroundLayer>(l, "ground", errors, [&](FieldReader& g, std::size_t) {
        MapGroundLayer layer;
        layer.texture = g.text("texture", layer.texture, Need::Required, true);
        if (!knownWord(layer.texture, textures))
            g.fail("texture", "must name a ground texture, not \"" + layer.texture + "\"");
        layer.tile = static_cast<float>(g.number("tile", layer.tile, Bounds::between(0.1f, 1000)));
        // Values outside the range are pulled in without an error line: [-0.2, 1.4] becomes 0 to
        // 1. The slope below is treated the same way, in degrees from 0 to 90.
        if (const std::vector<float> h = g.numbers("height", 2); h.size() == 2) {
            layer.minHeight = std::clamp(h[0], 0.0f, 1.0f);
            layer.maxHeight = std::clamp(h[1], 0.0f, 1.0f);
        }
        if (const std::vector<float> a = g.numbers("slope", 2); a.size() == 2) {
            layer.minSlope = std::clamp(a[0], 0.0f, 90.0f);
            layer.maxSlope = std::clamp(a[1], 0.0f, 90.0f);
        }
        layer.blend = static_cast<float>(g.number("blend", layer.blend, Bounds::between(0.001f, 1)));
        layer.tint = g.color("tint", layer.tint);
        return layer;
    });
    // Counted after `readList` has dropped broken layers, so those take no place: six entries with
    // one broken leave five, and only the last of these is cut.
    if (look.ground.size() > 4) {
        errors.report(l.pathOf("ground"), "holds more than four layers; the first four are drawn");
        look.ground.resize(4);
    }
    if (const json* track = l.object("track")) {
        FieldReader t(*track, l.pathOf("track"), errors);
        // The fallback is empty rather than the default texture, so that a missing name can be
        // told from a wrong one. Either way `look.trackTexture` keeps its default, but only a
        // wrong name gets the line below.
        const std::string texture = t.text("texture", "", Need::Required, true);
        if (knownWord(texture, textures))
            look.trackTexture = texture;
        else if (!texture.empty())
            t.fail("texture", "must name a ground texture, not \"" + texture + "\"");
        look.trackWidth = static_cast<float>(t.number("width", look.trackWidth, Bounds::between(1, 100)));
    }
    if (const json* weather = l.object("weather")) {
        FieldReader w(*weather, l.pathOf("weather"), errors);
        // A weather object without a kind reads as "none", which is a known word and so means no
        // weather.
        const std::string kind = w.text("kind", "none", Need::Required, true);
        if (knownWord(kind, {"none", "snow", "rain", "dust"}))
            look.weather = kind;
        else
            w.fail("kind", "must be none, snow, rain or dust, not \"" + kind + "\"");
        look.weatherRate = static_cast<float>(w.number("rate", 100, Bounds::between(0, 100000)));
    }
}

// Required: without an edge a car that drives off the map falls for ever.
MapBounds readBounds(FieldReader& root, DataFileErrors& errors) {
    // Returned as it is on every failure below; `present` is set only once both corners are good.
    MapBounds b;
    const json* bounds = root.member("bounds", Need::Required);
    if (!bounds) return b;
    FieldReader r(*bounds, "bounds", errors);
    const std::vector<float> min = r.numbers("min", 2, Need::Required);
    const std::vector<float> max = r.numbers("max", 2, Need::Required);
    if (min.empty() || max.empty()) return b;
    // Equal edges are refused too, as they would leave an area without width: min [0, 0] with max
    // [0, 100] fails on x.
    if (!(min[0] < max[0] && min[1] < max[1])) {
        errors.report("bounds", "min must lie below max in x and in z");
        return b;
    }
    // The corners are pairs of x and z, so the `y` of these vectors holds a z. Code that compares
    // a position with the bounds must match `p.z` with `min.y` and `max.y`.
    b.min = engine::Vec2(min[0], min[1]);
    b.max = engine::Vec2(max[0], max[1]);
    b.present = true;
    return b;
}

} // namespace

// Gives resolution × resolution heights from 0 to 1, row by row along x, with point (x, z) at
// index z * n + x. A height list from the file wins over the waves; with neither, the ground is
// flat at `base`.
std::vector<float> MapTerrain::samples() const {
    if (!heights.empty()) return heights;
    const std::size_t n = static_cast<std::size_t>(resolution);
    std::vector<float> out(n * n, base);
    // n points span n - 1 steps, so the last point lands on the far edge. The parser's minimum
    // resolution of 2 keeps this from dividing by zero.
    const float dx = size.x / static_cast<float>(resolution - 1),
                dz = size.z / static_cast<float>(resolution - 1);
    constexpr float TAU = 6.2831853f;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t x = 0; x < n; ++x) {
            // Each wave adds a sine along x times a cosine along z. With base 0.5, a size of 1000,
            // resolution 5 and one wave of amplitude 0.2 and wavelength 1000, the step is 250;
            // point (1, 0) is a quarter wave along, so it gets 0.5 + 0.2 × 1 × 1 = 0.7.
            float h = base;
            for (const MapWave& w : waves)
                h += w.amplitude * std::sin(TAU * static_cast<float>(x) * dx / w.wavelength) *
                     std::cos(TAU * static_cast<float>(z) * dz / w.wavelength);
            // Waves add up and can pass either end of the scale: base 0.9 with 0.2 on top is cut
            // to 1.
            out[z * n + x] = std::clamp(h, 0.0f, 1.0f);
        }
    return out;
}

// Both callbacks use the same `errors`, so the second, which answers without a map, still carries
// the count of lines already written.
MapFile::Result MapFile::parse(std::string_view text, std::string_view fileName) {
    DataFileErrors errors{MAP_FILES_STYLE, std::string(fileName)};
    return guardedRead(
        errors, [&] { return parseFields(text, errors); },
        [&] {
            return Result{std::nullopt, errors.count()};
        });
}

MapFile::Result MapFile::parseFields(std::string_view text, DataFileErrors& errors) {
    Result result;
    // Must outlive the readers below, since the pointers got from `member` and `list` lead into
    // this document.
    const std::optional<json> parsed = parseDataFile(text, errors);
    if (!parsed) {
        result.errors = errors.count();
        return result;
    }
    const json& root = *parsed;
    FieldReader r(root, "", errors);
    MapData map;
    map.name = r.text("map", "", Need::Required, true);
    // Clearing an unknown name is what withholds the map at the end. Reading goes on meanwhile, so
    // the file's other problems are reported too.
    if (!map.name.empty() && !BuildNumbers::mapFromName(map.name)) {
        errors.report("map", "must name one of the game's maps, not \"" + map.name + "\"");
        map.name.clear();
    }
    // A missing terrain is no error at this stage; `refuseUnraceable` is the one that insists on
    // it.
    if (const json* terrain = r.member("terrain")) {
        FieldReader t(*terrain, "terrain", errors);
        map.terrain = readTerrain(t, errors);
    }
    if (const json* look = r.member("look")) {
        FieldReader l(*look, "look", errors);
        map.look.fogColor = l.color("fogColor", map.look.fogColor);
        map.look.fogDensity = l.number("fogDensity", map.look.fogDensity, Bounds::between(0, 1));
        map.look.ambientLight = l.color("ambientLight", map.look.ambientLight);
        map.look.sky = l.text("sky", map.look.sky, Need::Optional, true);
        readLookExtras(l, map.look, errors);
    }
    map.bounds = readBounds(r, errors);
    if (const json* layouts = r.list("layouts", Need::Required))
        for (std::size_t i = 0; i < layouts->size(); ++i) {
            FieldReader l((*layouts)[i], indexedPath("layouts", i), errors);
            bool usable = false;
            MapLayout layout = readLayout(l, i, errors, usable);
            // Kept in its place even when unusable: events name layouts by their index.
            layout.usable = usable;
            if (!usable) errors.report(indexedPath("layouts", i), "has no usable spawn; it cannot be raced");
            map.layouts.push_back(std::move(layout));
        }
    // A start outside the playable area would be put back to itself for ever.
    if (map.bounds.present)
        for (std::size_t i = 0; i < map.layouts.size(); ++i) {
            MapLayout& l = map.layouts[i];
            const engine::Vec3& p = l.spawn.position;
            // Layouts already unusable are passed over, so they get no second line. The edges
            // count as inside: with x bounds of -500 to 500, a start at 500 is kept and one at
            // 500.5 is not.
            if (!l.usable || (p.x >= map.bounds.min.x && p.x <= map.bounds.max.x && p.z >= map.bounds.min.y &&
                              p.z <= map.bounds.max.y))
                continue;
            errors.report(indexedPath("layouts", i) + ".spawn.position",
                          "lies outside bounds; it cannot be raced");
            l.usable = false;
        }
    map.props = readList<MapBox>(r, "props", errors, [](FieldReader& o, std::size_t i) {
        return readBox(o, "Prop" + std::to_string(i));
    });
    map.startDirectlyfromScene = r.integer("startDirectlyfromScene", 0, 0, 1000);
    // Has to follow the bounds check, which can clear the last usable layout.
    if (std::none_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; }))
        errors.report("layouts", "holds no usable track layout");
    // The map is handed over only with a known name, valid bounds and at least one usable layout.
    // Other errors leave it in place and show only in the count.
    if (!map.name.empty() && map.bounds.present &&
        std::any_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; }))
        result.map = std::move(map);
    result.errors = errors.count();
    return result;
}

// Works on the result in place and adds its own error lines to the count from `parse`. Does
// nothing when there is no map.
void MapFile::refuseUnraceable(Result& result, std::string_view fileName) {
    if (!result.map) return;
    DataFileErrors errors{MAP_FILES_STYLE, std::string(fileName)};
    MapData& map = *result.map;
    if (!map.terrain.present) errors.report("terrain", "is missing; the map has no ground to race on");
    const MapTerrain& t = map.terrain;
    for (std::size_t i = 0; i < map.layouts.size(); ++i) {
        MapLayout& l = map.layouts[i];
        if (!l.usable) continue;
        const std::string at = indexedPath("layouts", i);
        const engine::Vec3& p = l.spawn.position;
        if (l.gates.empty()) errors.report(at + ".gates", "holds no gate; the layout cannot be raced");
        if (!l.finish.present) errors.report(at + ".finish", "is missing; the layout cannot be raced");
        // The height may reach from the terrain's origin to `MAX_SPAWN_HEIGHT` above its top. For
        // origin (-500, 0, -500) and size (1000, 50, 1000), x and z run from -500 to 500 and y
        // from 0 to 150. Without terrain this counts as true, so the one line about missing
        // terrain is not followed by another for each layout.
        const bool overGround =
            !t.present || (p.x >= t.origin.x && p.x <= t.origin.x + t.size.x && p.z >= t.origin.z &&
                           p.z <= t.origin.z + t.size.z && p.y >= t.origin.y &&
                           p.y <= t.origin.y + t.size.y + MAX_SPAWN_HEIGHT);
        if (!overGround)
            errors.report(at + ".spawn.position", "is not over the terrain; the layout cannot be raced");
        // Missing terrain makes every layout unusable here, even though `overGround` was true.
        l.usable = t.present && !l.gates.empty() && l.finish.present && overGround;
    }
    // Skipped without terrain, because that has already been reported as the cause.
    if (t.present &&
        std::none_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; })) {
        errors.report("layouts", "holds no layout that can be raced");
    }
    // The reset ends the life of what `map` and `t` refer to, so neither may be used after it.
    if (!t.present ||
        std::none_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; }))
        result.map.reset();
    result.errors += errors.count();
}

MapFile::Result MapFile::read(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    DataFileErrors errors{MAP_FILES_STYLE, name, file.string()};
    // The limit is 16,777,216 bytes, just under 16 for each number of a full height list.
    const std::optional<std::string> text = readDataFile(file.string(), errors, MAX_FILE_SIZE);
    if (!text) return {std::nullopt, errors.count()};
    // The order matters: `parse` judges the file by itself, then `refuseUnraceable` takes away
    // what cannot be raced. The bare file name goes to both, so their lines name the source alike.
    Result result = parse(*text, name);
    refuseUnraceable(result, name);
    return result;
}

// Only joins the names; whether the file exists shows when it is read.
std::filesystem::path MapFile::pathFor(const std::filesystem::path& dataFolder, std::string_view mapName) {
    return dataFolder / FOLDER / (std::string(mapName) + ".json");
}
