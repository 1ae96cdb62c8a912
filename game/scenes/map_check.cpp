/*
 * Drives map layouts to their finish without a player and records how each run went. `checkMaps`
 * picks the maps and reads their files, `raceLayout` runs one layout frame by frame in its own
 * application, and `describe` turns a result into a line of text. Progress is read from the race's
 * static `timer` and `carloader` while the frames run, so layouts are raced one after another.
 */
#include "game/scenes/map_check.h"

#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/terrain_data.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/cars/data_folder.h"
#include "game/driving/computer_driver.h"
#include "game/events/build_numbers.h"
#include "game/events/eventresources.h"
#include "game/race/carloader.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_start.h"

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

/// The race camera's height above the map's ground right under it, m; none off the ground.
std::optional<float> cameraClearance(engine::Scene& scene) {
    // The camera is measured from the terrain's corner, its first sample. With the terrain at
    // (-128, 0, -128) and the camera at (0, 12, 0), the lookup is at (128, 128); ground 9 m high
    // there gives a clearance of 3 m.
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    for (const auto& o : scene.objects()) {
        const auto* ground = o->getComponent<engine::TerrainCollider>();
        if (!ground || !ground->data() || o->name() != "Terrain") continue;
        const engine::Vec3 at = cam->transform().position() - o->transform().position();
        const engine::Vec3 size = ground->data()->size();
        if (at.x < 0 || at.z < 0 || at.x > size.x || at.z > size.z) return std::nullopt;
        return at.y - ground->data()->heightAt(at.x, at.z);
    }
    return std::nullopt;
}

LayoutCheck raceLayout(const std::string& map, int layout, const MapLayout& data,
                       const MapCheckOptions& options) {
    LayoutCheck check;
    check.map = map;
    check.layout = layout;
    check.name = data.name;
    // Counted over all rounds: 4 gates and 3 rounds make 12 passes.
    check.gatesTotal = static_cast<int>(data.gates.size()) * data.finish.rounds;
    engine::Application application;
    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    if (!loadRace(application, map, layout, selectEvent::EventType::time)) return check;
    // The driver joins the active scene, so it can be added only once the race has loaded.
    auto& driver =
        application.scenes().activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    check.loaded = carloader::getSpawnedCar() != nullptr;
    int lastGate = timer::getCurrentCheckpointToUnlock();
    // The frame limit ends a run whose driver never arrives: 20000 frames of 1/30 s are about 667
    // s of game time. Without a spawned car the loop does not run at all.
    for (std::uint64_t f = 0; check.loaded && f < options.maxFrames && !timer::isGameFinished(); ++f) {
        application.frame(options.frameSeconds);
        // The next gate's number goes up by one a gate and back to 1 with each new round.
        const int gate = timer::getCurrentCheckpointToUnlock();
        // Only a rise counts. From 2 to 3 adds one pass, while the drop back to 1 adds nothing.
        if (gate > lastGate) check.gatesReached += gate - lastGate;
        lastGate = gate;
        // Frames with no camera, or with the camera beyond the terrain's edge, change neither
        // figure.
        if (const auto clearance = cameraClearance(application.scenes().activeScene())) {
            check.lowestCamera = std::min(check.lowestCamera, *clearance);
            // A hair of slack for the ground's triangles against its smooth samples.
            if (*clearance < 0.05f) ++check.cameraInGround;
        }
    }
    check.finished = timer::isGameFinished();
    if (check.finished) check.gatesReached = check.gatesTotal;
    if (const timer* clock = timer::Instance()) check.time = clock->pasttime;
    // The driver is a component of the race scene, so its points are taken before `quit()`.
    check.stuckPoints = driver.stuckPoints();
    application.quit();
    return check;
}

} // namespace

std::vector<LayoutCheck> checkMaps(const MapCheckOptions& options,
                                   const std::function<void(const LayoutCheck&)>& report) {
    std::vector<LayoutCheck> out;
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return out;
    std::vector<std::string> names = options.maps;
    if (names.empty())
        for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i) {
            std::string name(BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)));
            std::error_code ec;
            // With an error code, `exists` answers false on a file system error instead of
            // throwing, so that map is left out.
            if (std::filesystem::exists(MapFile::pathFor(*content, name), ec))
                names.push_back(std::move(name));
        }
    for (const std::string& name : names) {
        const MapFile::Result file = MapFile::read(MapFile::pathFor(*content, name));
        // An unreadable file still yields an entry, with `loaded` false, and the remaining maps
        // are checked as usual.
        if (!file.map) {
            LayoutCheck failed;
            failed.map = name;
            failed.name = "(map file)";
            out.push_back(failed);
            if (report) report(out.back());
            continue;
        }
        for (std::size_t i = 0; i < file.map->layouts.size(); ++i) {
            const MapLayout& l = file.map->layouts[i];
            // A layout that cannot be used keeps its entry, so `layout` stays the index in the
            // file.
            if (!l.usable) {
                LayoutCheck skipped;
                skipped.map = name;
                skipped.layout = static_cast<int>(i);
                skipped.name = l.name;
                out.push_back(skipped);
            } else {
                out.push_back(raceLayout(name, static_cast<int>(i), l, options));
            }
            // The reference points into `out` and may dangle after the next `push_back`, so a
            // callback that keeps the result must copy it.
            if (report) report(out.back());
        }
    }
    return out;
}

std::string describe(const LayoutCheck& c) {
    std::string line = c.map + " layout " + std::to_string(c.layout) + " \"" + c.name + "\": ";
    if (!c.loaded) return line + "cannot be raced";
    line += "gates " + std::to_string(c.gatesReached) + "/" + std::to_string(c.gatesTotal) + ", time " +
            Eventresources::getPreciseTimeString(c.time) + ", " + (c.finished ? "finished" : "NOT FINISHED") +
            ", stuck " + std::to_string(c.stuckPoints.size());
    // The count above covers every stuck point, but only the first four are placed, as in "stuck 6
    // at (12, -40) (55, 8) ...", with x and z in whole metres.
    for (std::size_t i = 0; i < c.stuckPoints.size() && i < 4; ++i) {
        char at[64];
        std::snprintf(at, sizeof at, "%s(%.0f, %.0f)", i == 0 ? " at " : " ", c.stuckPoints[i].x,
                      c.stuckPoints[i].z);
        line += at;
    }
    line += ", camera in ground " + std::to_string(c.cameraInGround);
    // `lowestCamera` starts at 1e9, so a value this large means no clearance was ever measured and
    // the figure is left out.
    if (c.lowestCamera < 1e8f) {
        char low[48];
        std::snprintf(low, sizeof low, " (lowest %.2f m)", c.lowestCamera);
        line += low;
    }
    return line;
}
