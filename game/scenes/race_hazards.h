// game/scenes/race_hazards.h — the hazards, scenery behaviours and computer car of a track layout
// as scene objects under the layout's root.
#pragma once
#include "game/scenes/map_data.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

/// Builds everything of `layout`'s hazard keys under `root`.
void buildHazards(engine::Scene& scene, engine::SceneObject& root, const MapLayout& layout);
/// The scene-wide part: the camera reset that water zones hand their lifted cameras to.
void buildHazardControls(engine::Scene& scene, const MapData& map);

/// Object names the dressing and the tests find the pieces by.
namespace HazardNames {
inline constexpr const char* WAYPOINTS = "Waypoints";
inline constexpr const char* COMPUTER_CAR = "ComputerCar";
} // namespace HazardNames
