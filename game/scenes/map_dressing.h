// game/scenes/map_dressing.h — the map's own look on a race scene made for drawing: sky, sun, fog,
// ground textures, the driving line's ground, weather and the models of its props.
#pragma once
#include "engine/core/math.h"

#include <string>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

/// Applies the scene's map look (from its `MapMood`), when it has one: answers false without one, and
/// the caller keeps its default look.
bool dressMapLook(engine::Scene& scene);

/// Gives `object` the model its `name` calls for (Pine, Snowpine, Tree, Palm, Rock, Boulder, Cactus,
/// Bush, Fence, Tyres), filling a box of `size` m centred on the object; false for other names.
bool dressPropModel(engine::Scene& scene, engine::SceneObject& object, const std::string& name,
                    const engine::Vec3& size);
