// engine/render/procedural/props.h — ready-made scene objects for tracks: gates, the finish arch
// and single props, each a tree of objects with mesh renderers.
#pragma once
#include "engine/render/material.h"
#include "engine/scene/mesh.h"

#include <string>

namespace engine {

class Scene;
class SceneObject;

/// A child (or root when `parent` is null) object drawing `mesh` with `material`.
SceneObject& createMeshObject(Scene& scene, std::string name, MeshPtr mesh, MaterialPtr material,
                              SceneObject* parent = nullptr);

struct GateDef {
    float width = 9;     ///< inner width in m
    float height = 4.5f; ///< inner height in m
    float thickness = 0.45f;
    Color color = Color::rgba8(230, 110, 20);
    /// Emissive lamps down the inner faces of both pillars.
    Color lightColor = Color::rgba8(255, 230, 120);
    int lightsPerPillar = 3;
    /// A checkered banner under the beam (finish line).
    bool banner = false;
};

struct GateParts {
    SceneObject* root = nullptr;
    SceneObject* arch = nullptr;
    /// Holds every lamp; switch it on and off to blink them.
    SceneObject* lights = nullptr;
    MaterialPtr lightMaterial;
};

/// A gate standing on its origin, spanning X; cars drive through along Z.
GateParts buildGate(Scene& scene, const GateDef& def, std::string name = "Gate",
                    SceneObject* parent = nullptr);

} // namespace engine
