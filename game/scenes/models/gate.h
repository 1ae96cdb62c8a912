// game/scenes/models/gate.h — the track's gates and the finish arch: a tree of objects with mesh
// renderers and lamps that blink.
#pragma once
#include "engine/render/material.h"

#include <string>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

struct GateDef {
    float width = 9;     ///< inner width in m
    float height = 4.5f; ///< inner height in m
    float thickness = 0.45f;
    engine::Color color = engine::Color::rgba8(230, 110, 20);
    /// Emissive lamps down the inner faces of both pillars.
    engine::Color lightColor = engine::Color::rgba8(255, 230, 120);
    int lightsPerPillar = 3;
    /// A checkered banner under the beam (finish line).
    bool banner = false;
};

struct GateParts {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* arch = nullptr;
    /// Holds every lamp; switch it on and off to blink them.
    engine::SceneObject* lights = nullptr;
    engine::MaterialPtr lightMaterial;
};

/// A gate standing on its origin, spanning X; cars drive through along Z.
GateParts buildGate(engine::Scene& scene, const GateDef& def, std::string name = "Gate",
                    engine::SceneObject* parent = nullptr);
/// The same looks added to an object that already stands where the gate does (its solid frame).
GateParts buildGateOn(engine::Scene& scene, const GateDef& def, engine::SceneObject& root);
