// game/scenes/race_lighting.h — light that keeps the player's car readable whichever way it faces
// the sun: without it, a car driven towards a low sun shows the camera only its shaded side.
#pragma once

namespace engine {
class Scene;
}

/// A lamp riding with the race camera that fills the sides of the car the sun leaves dark, in the
/// map's ambient colour. Nothing without a main camera.
void dressChaseFill(engine::Scene& scene);
