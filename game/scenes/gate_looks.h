// game/scenes/gate_looks.h — what tells the gate to pass next from the others at any light: a lit
// frame, a beacon and its number on the next gate, dim later gates, green passed ones, and the
// finish arch in its own chequer that raises its beacon once every gate is passed.
#pragma once
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class checkpointcollider;

/// The lit colours stand apart from every map's sky and ground: a white core framed by black,
/// so it reads on snow as on a dark forest floor.
struct GateLookColors {
    engine::Color next = engine::Color::rgba8(255, 248, 225);
    engine::Color trim = engine::Color::rgba8(18, 16, 14);
    engine::Color beacon = engine::Color::rgba8(255, 70, 20);
    engine::Color nextArch = engine::Color::rgba8(245, 120, 15);
    engine::Color laterArch = engine::Color::rgba8(105, 96, 88);
    engine::Color passedArch = engine::Color::rgba8(70, 120, 75);
    engine::Color passedLamp = engine::Color::rgba8(60, 230, 90);
    engine::Color laterLamp = engine::Color::rgba8(150, 40, 30);
};

/// Builds the looks of `gate`'s three light objects (they stand `frameOffset` above the frame's
/// base) for an `opening` (m, width and height) and `thickness`; `arch` takes the state's colour.
void dressGateStates(engine::Scene& scene, checkpointcollider& gate, engine::Vec3 frameOffset,
                     engine::Vec2 opening, float thickness, const engine::MaterialPtr& arch);
/// The finish arch's chequer and its beacon, shown while the finish is the way on.
void dressFinishLook(engine::Scene& scene, engine::SceneObject& frame, engine::Vec2 opening, float thickness,
                     const engine::MaterialPtr& arch);
