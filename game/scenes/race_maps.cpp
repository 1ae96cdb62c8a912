// The race scenes of the build list: one per map file, named after it.
#include "game/scenes/race_scene.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/events/build_numbers.h"
#include "game/scenes/ghost_layouts.h"
#include "game/scenes/map_file.h"

#include <system_error>
#include <utility>

using namespace engine;

int RaceScene::registerScene(SceneManager& scenes, MapData map) {
    // Copied out before the map is moved into the builder below, which keeps the map for as long
    // as the scene stays registered.
    std::string name = map.name;
    return scenes.addScene({std::move(name), [map = std::move(map)](Scene& s) { build(s, map); }, {}});
}

int RaceScene::registerMaps(SceneManager& scenes, const std::filesystem::path& dataFolder) {
    int registered = 0;
    for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i) {
        const std::string name(BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)));
        const std::filesystem::path path = MapFile::pathFor(dataFolder, name);
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        MapFile::Result file = MapFile::read(path);
        if (!file.map) continue;
        if (file.map->name != name) {
            logError("[maps] " + path.filename().string() + ": map names \"" + file.map->name +
                     "\"; the scene is named after the file");
            // The file's name wins, because buildIndexOf below looks scenes up by it.
            file.map->name = name;
        }
        // Done before the duplicate check, so a repeated call still refreshes the layouts, and
        // before the map is moved away.
        GhostLayouts::remember(i, *file.map);
        if (scenes.buildIndexOf(name) >= 0) continue; // registered by an earlier call
        registerScene(scenes, std::move(*file.map));
        ++registered;
    }
    // Counts new scenes only; a second call over the same files returns 0.
    return registered;
}
