/*
 * Creates the scene object first, because the renderer is attached to it, and moves the mesh and
 * material handles into that renderer without extra copies.
 */
#include "engine/render/procedural/mesh_object.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

SceneObject& createMeshObject(Scene& scene, std::string name, MeshPtr mesh, MaterialPtr material,
                              SceneObject* parent) {
    SceneObject& o = scene.createObject(std::move(name), parent);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

} // namespace engine
