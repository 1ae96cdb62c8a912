// game/scenes/race_track.h — the ground and the track objects of a race scene from its map: bounds,
// terrain, hazards, the map's look, props, and each layout's gates, finish, explosives and movable
// objects.
#pragma once
#include "game/race/carloader.h"
#include "game/scenes/map_data.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace race_track {

/// Every track object of `map`; the playable area's edge goes on `raceControl`, one entry per
/// layout into `loader.tracks` (an empty one for a layout that cannot be raced).
void build(engine::Scene& s, engine::SceneObject& raceControl, const MapData& map, carloader& loader);

} // namespace race_track
