// engine/render/procedural/mesh_object.h — a scene object that draws one mesh.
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

} // namespace engine
