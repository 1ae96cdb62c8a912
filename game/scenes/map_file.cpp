#include "game/scenes/map_file.h"

#include "engine/core/log.h"
#include "game/cars/json_fields.h"
#include "game/race/build_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <new>
#include <set>
#include <sstream>
#include <string>

using nlohmann::json;

namespace {

constexpr int MAX_RESOLUTION = 1025;
// Far past any hand-built map, and small enough that positions keep centimetres in a float.
constexpr float MAX_COORDINATE = 100000; // m
constexpr float MAX_ROTATION = 3600;     // degrees
constexpr float MAX_SCALE = 1000;
// How far above the highest ground a start point may float; the car drops onto the track.
constexpr float MAX_SPAWN_HEIGHT = 100; // m

class Errors {
public:
    explicit Errors(std::string file) : file_(std::move(file)) {}
    void report(const std::string& field, const std::string& problem) {
        engine::logError("[maps] " + file_ + ": " + field + " " + problem);
        ++count_;
    }
    [[nodiscard]] int count() const { return count_; }

private:
    std::string file_;
    int count_ = 0;
};

bool finite(const json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= FLT_MAX;
}

// Reads the members of one object; a bad member keeps the fallback and reports itself.
class Reader {
public:
    Reader(const json& object, std::string path, Errors& errors)
        : object_(object), path_(std::move(path)), errors_(errors), start_(errors.count()) {
        if (!object_.is_object()) {
            errors_.report(path_.empty() ? "(file)" : path_, "must be an object");
            valid_ = false;
        }
    }
    [[nodiscard]] std::string at(const char* name) const { return path_.empty() ? name : path_ + "." + name; }
    [[nodiscard]] bool ok() const { return valid_ && errors_.count() == start_; }
    [[nodiscard]] bool has(const char* name) const { return valid_ && object_.contains(name); }
    [[nodiscard]] const json* member(const char* name, bool required) {
        if (!valid_) return nullptr;
        const auto it = object_.find(name);
        if (it == object_.end()) {
            if (required) errors_.report(at(name), "is missing");
            return nullptr;
        }
        return &*it;
    }
    float number(const char* name, float fallback, float min, float max, bool required = false) {
        const json* v = member(name, required);
        if (!v) return fallback;
        if (!finite(*v) || v->get<double>() < min || v->get<double>() > max) {
            errors_.report(at(name), "must be a number from " + fmt(min) + " to " + fmt(max));
            return fallback;
        }
        return v->get<float>();
    }
    int integer(const char* name, int fallback, int min, int max, bool required = false) {
        const json* v = member(name, required);
        if (!v) return fallback;
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
            errors_.report(at(name), "must be a whole number from " + std::to_string(min) + " to " +
                                         std::to_string(max));
            return fallback;
        }
        return v->get<int>();
    }
    bool flag(const char* name, bool fallback) {
        const json* v = member(name, false);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            errors_.report(at(name), "must be true or false");
            return fallback;
        }
        return v->get<bool>();
    }
    std::string text(const char* name, std::string fallback, bool required = false) {
        const json* v = member(name, required);
        if (!v) return fallback;
        if (!v->is_string() || v->get<std::string>().empty()) {
            errors_.report(at(name), "must be a non-empty text");
            return fallback;
        }
        return v->get<std::string>();
    }
    /// `count` finite numbers, none beyond ±`limit`; `positive` asks each to be above 0.
    std::vector<float> numbers(const char* name, std::size_t count, bool required, bool positive,
                               float limit = FLT_MAX) {
        const json* v = member(name, required);
        if (!v) return {};
        bool good = v->is_array() && v->size() == count;
        if (good)
            for (const json& e : *v)
                good = good && finite(e) && (!positive || e.get<double>() > 0) &&
                       std::abs(e.get<double>()) <= limit;
        if (!good) {
            std::string wanted =
                "must be " + std::to_string(count) + " numbers" + (positive ? " above 0" : "");
            if (limit < FLT_MAX)
                wanted += (positive ? " up to " : " from -" + fmt(limit) + " to ") + fmt(limit);
            errors_.report(at(name), wanted);
            return {};
        }
        std::vector<float> out;
        for (const json& e : *v)
            out.push_back(e.get<float>());
        return out;
    }
    engine::Vec3 vec3(const char* name, engine::Vec3 fallback, bool required = false, bool positive = false,
                      float limit = FLT_MAX) {
        const std::vector<float> v = numbers(name, 3, required, positive, limit);
        return v.empty() ? fallback : engine::Vec3(v[0], v[1], v[2]);
    }
    engine::Color color(const char* name, engine::Color fallback) {
        const std::vector<float> v = numbers(name, 4, false, false);
        return v.empty() ? fallback : engine::Color(v[0], v[1], v[2], v[3]);
    }
    /// The member as an array; null (after an error line when it is not one) otherwise.
    const json* list(const char* name, bool required = false) {
        const json* v = member(name, required);
        if (v && !v->is_array()) {
            errors_.report(at(name), "must be a list");
            return nullptr;
        }
        return v;
    }
    [[nodiscard]] Errors& errors() { return errors_; }

private:
    static std::string fmt(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    const json& object_;
    std::string path_;
    Errors& errors_;
    int start_;
    bool valid_ = true;
};

std::string indexed(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

MapPose readPose(Reader& r) {
    MapPose p;
    p.position = r.vec3("position", p.position, true, false, MAX_COORDINATE);
    p.rotation = r.vec3("rotation", p.rotation, false, false, MAX_ROTATION);
    p.scale = r.vec3("scale", p.scale, false, true, MAX_SCALE);
    return p;
}

MapBox readBox(Reader& r, const std::string& defaultName) {
    MapBox b;
    b.name = r.text("name", defaultName);
    b.pose = readPose(r);
    b.size = r.vec3("size", b.size, false, true, MAX_COORDINATE);
    return b;
}

// Each entry of a list of boxes; a broken entry is left out.
template <class Entry, class ReadOne>
std::vector<Entry> readList(Reader& parent, const char* name, Errors& errors, ReadOne readOne) {
    std::vector<Entry> out;
    const json* list = parent.list(name);
    if (!list) return out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Reader r((*list)[i], indexed(parent.at(name), i), errors);
        Entry e = readOne(r, i);
        if (r.ok()) out.push_back(std::move(e));
    }
    return out;
}

MapTerrain readTerrain(Reader& r, Errors& errors) {
    MapTerrain t;
    t.present = true;
    t.resolution = r.integer("resolution", t.resolution, 2, MAX_RESOLUTION, true);
    t.size = r.vec3("size", t.size, true, true, MAX_COORDINATE);
    t.origin = r.vec3("origin", -0.5f * engine::Vec3(t.size.x, 0, t.size.z), false, false, MAX_COORDINATE);
    t.base = r.number("base", 0, 0, 1);
    t.waves = readList<MapWave>(r, "waves", errors, [](Reader& w, std::size_t) {
        MapWave wave;
        wave.amplitude = w.number("amplitude", 0, 0, 1, true);
        wave.wavelength = w.number("wavelength", 100, 0.001f, FLT_MAX, true);
        return wave;
    });
    if (const json* heights = r.list("heights")) {
        const std::size_t wanted =
            static_cast<std::size_t>(t.resolution) * static_cast<std::size_t>(t.resolution);
        bool good = heights->size() == wanted;
        for (const json& h : *heights)
            good = good && finite(h) && h.get<double>() >= 0 && h.get<double>() <= 1;
        if (!good)
            errors.report(r.at("heights"), "must hold resolution × resolution (" + std::to_string(wanted) +
                                               ") numbers from 0 to 1; the waves are used instead");
        else
            for (const json& h : *heights)
                t.heights.push_back(h.get<float>());
    }
    return t;
}

// `usable` is false when the layout has no start point; broken parts of it are only left out.
MapLayout readLayout(Reader& r, std::size_t index, Errors& errors, bool& usable) {
    MapLayout l;
    l.name = r.text("name", "Track " + std::to_string(index));
    if (const json* spawn = r.member("spawn", true)) {
        Reader s(*spawn, r.at("spawn"), errors);
        l.spawn = readPose(s);
        usable = s.ok();
    } else {
        usable = false;
    }
    l.driveForceMultiplier = r.number("driveForceMultiplier", 1, 0, 100);
    l.startWithDriverView = r.flag("startWithDriverView", false);
    l.objects = readList<MapBox>(r, "objects", errors, [](Reader& o, std::size_t i) {
        return readBox(o, "Object" + std::to_string(i));
    });
    std::set<int> numbers;
    const std::string gatesPath = r.at("gates");
    l.gates = readList<MapGate>(r, "gates", errors, [&](Reader& g, std::size_t) {
        MapGate gate;
        gate.number = g.integer("number", 0, 1, 10000, true);
        if (gate.number > 0 && !numbers.insert(gate.number).second)
            errors.report(g.at("number"), "repeats gate number " + std::to_string(gate.number));
        gate.box = readBox(g, "Gate" + std::to_string(gate.number));
        return gate;
    });
    if (const json* finish = r.member("finish", false)) {
        Reader f(*finish, r.at("finish"), errors);
        l.finish.box = readBox(f, "Finish");
        l.finish.rounds = f.integer("rounds", 1, 1, 100);
        l.finish.present = f.ok();
    }
    l.explosives = readList<MapBox>(r, "explosives", errors, [](Reader& o, std::size_t i) {
        return readBox(o, "Explosive" + std::to_string(i));
    });
    l.restorables = readList<MapRestorable>(r, "restorables", errors, [](Reader& o, std::size_t i) {
        MapRestorable m;
        m.box = readBox(o, "Movable" + std::to_string(i));
        m.mass = o.number("mass", m.mass, 0.001f, 1e6f);
        return m;
    });
    return l;
}

// Required: without an edge a car that drives off the map falls for ever.
MapBounds readBounds(Reader& root, Errors& errors) {
    MapBounds b;
    const json* bounds = root.member("bounds", true);
    if (!bounds) return b;
    Reader r(*bounds, "bounds", errors);
    const std::vector<float> min = r.numbers("min", 2, true, false);
    const std::vector<float> max = r.numbers("max", 2, true, false);
    if (min.empty() || max.empty()) return b;
    if (!(min[0] < max[0] && min[1] < max[1])) {
        errors.report("bounds", "min must lie below max in x and in z");
        return b;
    }
    b.min = engine::Vec2(min[0], min[1]);
    b.max = engine::Vec2(max[0], max[1]);
    b.present = true;
    return b;
}

} // namespace

std::vector<float> MapTerrain::samples() const {
    if (!heights.empty()) return heights;
    const std::size_t n = static_cast<std::size_t>(resolution);
    std::vector<float> out(n * n, base);
    const float dx = size.x / static_cast<float>(resolution - 1),
                dz = size.z / static_cast<float>(resolution - 1);
    constexpr float TAU = 6.2831853f;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t x = 0; x < n; ++x) {
            float h = base;
            for (const MapWave& w : waves)
                h += w.amplitude * std::sin(TAU * static_cast<float>(x) * dx / w.wavelength) *
                     std::cos(TAU * static_cast<float>(z) * dz / w.wavelength);
            out[z * n + x] = std::clamp(h, 0.0f, 1.0f);
        }
    return out;
}

MapFile::Result MapFile::parse(std::string_view text, std::string_view fileName) {
    // Whatever the reading throws (out of memory on a huge list, a surprising JSON type) stays here.
    try {
        return parseFields(text, fileName);
    } catch (const std::bad_alloc&) {
        engine::logError("[maps] " + std::string(fileName) + ": (file) does not fit in memory");
    } catch (const std::exception& e) {
        engine::logError("[maps] " + std::string(fileName) + ": (file) cannot be read: " + e.what());
    }
    return {std::nullopt, 1};
}

MapFile::Result MapFile::parseFields(std::string_view text, std::string_view fileName) {
    Errors errors{std::string(fileName)};
    Result result;
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        errors.report("(file)", "is not valid JSON");
        result.errors = errors.count();
        return result;
    }
    Reader r(root, "", errors);
    MapData map;
    map.name = r.text("map", "", true);
    if (!map.name.empty() && !BuildNumbers::mapFromName(map.name)) {
        errors.report("map", "must name one of the game's maps, not \"" + map.name + "\"");
        map.name.clear();
    }
    if (const json* terrain = r.member("terrain", false)) {
        Reader t(*terrain, "terrain", errors);
        map.terrain = readTerrain(t, errors);
    }
    if (const json* look = r.member("look", false)) {
        Reader l(*look, "look", errors);
        map.look.fogColor = l.color("fogColor", map.look.fogColor);
        map.look.fogDensity = l.number("fogDensity", map.look.fogDensity, 0, 1);
        map.look.ambientLight = l.color("ambientLight", map.look.ambientLight);
        map.look.sky = l.text("sky", map.look.sky);
    }
    map.bounds = readBounds(r, errors);
    if (const json* layouts = r.list("layouts", true))
        for (std::size_t i = 0; i < layouts->size(); ++i) {
            Reader l((*layouts)[i], indexed("layouts", i), errors);
            bool usable = false;
            MapLayout layout = readLayout(l, i, errors, usable);
            // Kept in its place even when unusable: events name layouts by their index.
            layout.usable = usable;
            if (!usable) errors.report(indexed("layouts", i), "has no usable spawn; it cannot be raced");
            map.layouts.push_back(std::move(layout));
        }
    // A start outside the playable area would be put back to itself for ever.
    if (map.bounds.present)
        for (std::size_t i = 0; i < map.layouts.size(); ++i) {
            MapLayout& l = map.layouts[i];
            const engine::Vec3& p = l.spawn.position;
            if (!l.usable || (p.x >= map.bounds.min.x && p.x <= map.bounds.max.x && p.z >= map.bounds.min.y &&
                              p.z <= map.bounds.max.y))
                continue;
            errors.report(indexed("layouts", i) + ".spawn.position",
                          "lies outside bounds; it cannot be raced");
            l.usable = false;
        }
    map.startDirectlyfromScene = r.integer("startDirectlyfromScene", 0, 0, 1000);
    if (std::none_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; }))
        errors.report("layouts", "holds no usable track layout");
    if (!map.name.empty() && map.bounds.present &&
        std::any_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; }))
        result.map = std::move(map);
    result.errors = errors.count();
    return result;
}

void MapFile::refuseUnraceable(Result& result, std::string_view fileName) {
    if (!result.map) return;
    Errors errors{std::string(fileName)};
    MapData& map = *result.map;
    if (!map.terrain.present) errors.report("terrain", "is missing; the map has no ground to race on");
    const MapTerrain& t = map.terrain;
    for (std::size_t i = 0; i < map.layouts.size(); ++i) {
        MapLayout& l = map.layouts[i];
        if (!l.usable) continue;
        const std::string at = indexed("layouts", i);
        const engine::Vec3& p = l.spawn.position;
        if (l.gates.empty()) errors.report(at + ".gates", "holds no gate; the layout cannot be raced");
        if (!l.finish.present) errors.report(at + ".finish", "is missing; the layout cannot be raced");
        const bool overGround =
            !t.present || (p.x >= t.origin.x && p.x <= t.origin.x + t.size.x && p.z >= t.origin.z &&
                           p.z <= t.origin.z + t.size.z && p.y >= t.origin.y &&
                           p.y <= t.origin.y + t.size.y + MAX_SPAWN_HEIGHT);
        if (!overGround)
            errors.report(at + ".spawn.position", "is not over the terrain; the layout cannot be raced");
        l.usable = t.present && !l.gates.empty() && l.finish.present && overGround;
    }
    if (t.present &&
        std::none_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; })) {
        errors.report("layouts", "holds no layout that can be raced");
    }
    if (!t.present ||
        std::none_of(map.layouts.begin(), map.layouts.end(), [](const MapLayout& l) { return l.usable; }))
        result.map.reset();
    result.errors += errors.count();
}

MapFile::Result MapFile::read(const std::filesystem::path& file) {
    std::string why;
    const std::optional<std::string> text = readBoundedFile(file.string(), MAX_FILE_SIZE, why);
    if (!text) {
        engine::logError("[maps] " + file.filename().string() + ": " + why + " (" + file.string() + ")");
        return {std::nullopt, 1};
    }
    Result result = parse(*text, file.filename().string());
    refuseUnraceable(result, file.filename().string());
    return result;
}

std::filesystem::path MapFile::pathFor(const std::filesystem::path& dataFolder, std::string_view mapName) {
    return dataFolder / FOLDER / (std::string(mapName) + ".json");
}
