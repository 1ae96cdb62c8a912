// engine/physics/mesh_collider.h — collision from triangle mesh data.
#pragma once
#include "engine/physics/collider.h"
#include "engine/scene/mesh.h"

namespace engine {

/// Triangles of `mesh` (scaled by the object's scale). Concave meshes only collide as static
/// colliders; on a rigid body the mesh is taken as its convex hull (with a warning unless `convex`
/// is set). Edits to the mesh are picked up through its `version`.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(MeshPtr mesh = nullptr, bool convex = false)
        : Collider(Kind::Mesh), mesh_(std::move(mesh)), convex_(convex) {}
    [[nodiscard]] const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr mesh);
    [[nodiscard]] bool convex() const { return convex_; }
    void setConvex(bool convex);
private:
    MeshPtr mesh_;
    bool convex_;
};

} // namespace engine
