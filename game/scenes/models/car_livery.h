// game/scenes/models/car_livery.h — the race livery, painted into a texture: the car's number in
// a roundel with a stripe either side for the doors, the roundel alone for the roof, and a band
// with the number at both ends for the tail.
#pragma once
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "game/scenes/models/car_shapes.h"

/// The livery picture of `number` (1..99): along the top two thirds the roof's roundel (a square
/// on the left) and the door panel (the rest), under them the tail's band across the full width;
/// clear where the paint shows. One per number, kept for the whole run.
[[nodiscard]] engine::TexturePtr liveryTexture(int number);

/// Flat panels just off the body carrying the livery picture: one on each door (read from
/// outside, the number upright), one on the roof and one across the tail (both read from
/// behind). Empty when the shape has none of them.
[[nodiscard]] engine::MeshPtr buildLiveryMesh(const CarShapeParts& parts);
