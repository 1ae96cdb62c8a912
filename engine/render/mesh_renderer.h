// engine/render/mesh_renderer.h — draws a mesh with a material at its object's transform.
#pragma once
#include "engine/render/material.h"
#include "engine/render/renderable.h"
#include "engine/scene/mesh.h"

namespace engine {

/// The GPU copy of `mesh` is rebuilt whenever the mesh's version changes.
class MeshRenderer final : public Renderable {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}
    MeshPtr mesh;
    MaterialPtr material;
    /// Darkened by the sun's shadow map.
    bool receiveShadows = true;

    [[nodiscard]] Bounds worldBounds() const override;
};

} // namespace engine
