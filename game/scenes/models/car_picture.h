// game/scenes/models/car_picture.h — a still picture of one car drawn on the CPU from the same
// parts as its 3D model, for the menus' lists: no GPU, no scene, the same picture on any machine.
#pragma once
#include "engine/render/bitmap.h"
#include "game/scenes/models/car_body.h"

/// The car of `def` in its paint, seen from the front left and a little above, filling the
/// picture with a small margin, on a clear background with a soft shadow under it. Lit by a key
/// light from the upper left, a fill from the right and the sky; paint and glass carry a
/// highlight. `width` and `height` in pixels, each at least 8 (smaller is raised to 8).
[[nodiscard]] engine::Bitmap renderCarPicture(const CarBodyDef& def, int width, int height);
