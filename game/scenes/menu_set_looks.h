// game/scenes/menu_set_looks.h — what makes the menu's 3D sets places: the workshop room of the
// garage and the new-car stage, the lights that fill a car's shaded side, the soft shadow under it.
#pragma once
#include "engine/core/math.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

/// A closed workshop round `parent`'s origin: tiled floor, walls on four sides with a skirting and
/// a stripe, a ceiling with lamp panels. `halfSize` is the distance from the centre to each wall.
void buildWorkshop(engine::Scene& scene, engine::SceneObject& parent, float halfSize);

/// Up to three point lights round a car standing at `parent`'s origin, seen from `cameraAt` (in
/// the set's space): a soft fill beside the camera, a light from above and a rim from behind, so
/// the sides the key light misses keep their shape; `tint` colours them.
void addFillLights(engine::Scene& scene, engine::SceneObject& parent, const engine::Vec3& cameraAt,
                   float strength, const engine::Color& tint);

/// A dark soft patch on the floor under a car of about `length` × `width` m facing `yaw` degrees,
/// for the ground contact a shadow map alone gives only at the higher quality steps.
void addContactShadow(engine::Scene& scene, engine::SceneObject& parent, const engine::Vec3& at, float length,
                      float width, float yaw);

/// While `parent` is shown, the set's own even fill light: the car views' states turn the shared
/// ambient off, which leaves every side the key light misses black.
void addSetAmbient(engine::Scene& scene, engine::SceneObject& parent, const engine::Color& ambient);
