/*
 * Starts a race from a map name, a layout number and an event type. loadRace checks the name,
 * reads the map's file, settles on a layout that can be raced, makes the event current and loads
 * the scene, returning false at the first of these steps that fails. The event is composed here or
 * copied from the menu data.
 */
#include "game/scenes/race_start.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/cars/data_folder.h"
#include "game/events/build_numbers.h"
#include "game/race/race_telemetry.h"
#include "game/scenes/map_file.h"
#include "game/scenes/menu_data.h"
#include "game/scenes/race_scene.h"

#include <filesystem>
#include <vector>

namespace {

// Gives the last word of the event name that loadRace composes; types other than section and
// competition read as "time".
const char* typeName(selectEvent::EventType type) {
    switch (type) {
    case selectEvent::EventType::section:
        return "section";
    case selectEvent::EventType::competition:
        return "competition";
    default:
        return "time";
    }
}

} // namespace

std::optional<selectEvent::Event> menuEventOn(const std::string& mapName, int layout,
                                             selectEvent::EventType type) {
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return std::nullopt;
    const MenuData menu = MenuData::read(*content);
    // These pointers reach into the local menu, so the chosen event is returned as a copy. The
    // filling order decides ties: cups, then direct events, then the tutorial.
    std::vector<const selectEvent::Event*> all;
    for (const MenuCup& cup : menu.cups)
        for (const selectEvent::Event& e : cup.events)
            all.push_back(&e);
    for (const MenuDirectEvent& d : menu.directEvents)
        all.push_back(&d.event);
    all.push_back(&menu.tutorialEvent);
    const selectEvent::Event* any = nullptr;
    for (const selectEvent::Event* e : all) {
        if (BuildNumbers::mapName(e->map) != mapName || e->trackNumber != layout) continue;
        if (e->eventType == type) return *e;
        // Keeps the first match of another type, used if the whole list holds none of the wanted
        // type.
        if (!any) any = e;
    }
    if (any) return *any;
    return std::nullopt;
}

int raceableLayout(const MapData& map, int wanted) {
    const int count = static_cast<int>(map.layouts.size());
    // The range test guards the index. With usable flags no, yes, yes, a wanted 2 is returned as
    // it is, while 0 and 5 both end at layout 1.
    if (wanted >= 0 && wanted < count && map.layouts[static_cast<std::size_t>(wanted)].usable) return wanted;
    int fallback = -1;
    for (int i = 0; i < count && fallback < 0; ++i)
        if (map.layouts[static_cast<std::size_t>(i)].usable) fallback = i;
    if (fallback < 0) return -1;
    engine::logError("[race] The map " + map.name + " has no layout " + std::to_string(wanted) +
                     " to race (it has " + std::to_string(count) + "): racing layout " +
                     std::to_string(fallback));
    return fallback;
}

bool loadRace(engine::Application& application, const std::string& mapName, int layout,
              selectEvent::EventType type, RaceEventName naming) {
    const auto map = BuildNumbers::mapFromName(mapName);
    if (!map) {
        engine::logError("[race] Unknown map \"" + mapName + "\"");
        return false;
    }
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return false;
    const std::filesystem::path path = MapFile::pathFor(*content, mapName);
    std::error_code ec;
    // The error code overload does not throw on a file system error; such a path counts as
    // missing.
    if (!std::filesystem::exists(path, ec)) {
        engine::logError("[race] The map " + mapName + " has no race scene (no file " + path.string() + ")");
        return false;
    }
    MapFile::Result file = MapFile::read(path);
    if (!file.map) {
        engine::logError("[race] The map " + mapName + " cannot be raced");
        return false;
    }
    // Renaming must come before registration, since the scene is looked up and loaded by mapName.
    if (file.map->name != mapName) {
        engine::logError("[maps] " + path.filename().string() + ": map names \"" + file.map->name +
                         "\"; the scene is named after the file");
        file.map->name = mapName;
    }
    const int raced = raceableLayout(*file.map, layout);
    if (raced < 0) return false; // the map file said why
    engine::SceneManager& scenes = application.scenes();
    RaceScene::appWideObject(scenes, *content);
    // The event is named after the layout raced, so a result never lands on a layout that does
    // not exist.
    selectEvent::Event event;
    event.eventName = mapName + " " + std::to_string(raced) + " " + typeName(type);
    event.map = *map;
    event.trackNumber = raced;
    event.eventType = type;
    event.basePoints = 10000;
    event.firstPlaceTime = 60;
    // The menu's event replaces the whole composed one, name and points included, and may be of
    // another type when none of the wanted type races there.
    if (naming == RaceEventName::MenuEvent)
        if (auto own = menuEventOn(mapName, raced, type)) event = *own;
    selectEvent::currentEvent = event;
    // A map already in the build list is not registered again. The layout is chosen before this
    // line because file.map must not be read after the move.
    if (scenes.buildIndexOf(mapName) < 0) RaceScene::registerScene(scenes, std::move(*file.map));
    return scenes.loadScene(mapName);
}

void addTelemetry(engine::Scene& scene, const std::string& file) {
    if (file.empty()) return;
    auto& telemetry = scene.createObject("Telemetry").addComponent<RaceTelemetry>();
    (void)telemetry.open(file); // an error line says why; the race goes on without it
}
