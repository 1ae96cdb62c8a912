// game/scenes/models/car_livery.h — the race livery, painted into a texture: the car's number in
// a roundel with a stripe either side for the doors, and the roundel alone for the roof.
#pragma once
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "game/scenes/models/car_shapes.h"

/// The livery picture of `number` (1..99): the roof's roundel in the left third, the door panel
/// in the rest; clear where the paint shows. One per number, kept for the whole run.
[[nodiscard]] engine::TexturePtr liveryTexture(int number);

/// Flat panels just off the body carrying the livery picture: one on each door (read from
/// outside, the number upright) and one on the roof (read from behind). Empty when the shape
/// has neither door nor roof.
[[nodiscard]] engine::MeshPtr buildLiveryMesh(const CarShapeParts& parts);
