// engine/scene/mesh.h — triangle mesh data on the CPU, shared by the renderer and mesh colliders.
#pragma once
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Positions in m, in the owner's local space. `indices` holds three per triangle (a, b, c), wound so
/// that (b − a) × (c − a) points out of the front face (Y up, Z forward, X right: clockwise as seen
/// from the front). Optional arrays are empty or one per vertex.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    /// Bumped by whoever edits the arrays, so GPU copies and collision shapes know to rebuild.
    unsigned version = 0;
    /// A vertex span: first vertex and count.
    struct Span {
        std::uint32_t first = 0, count = 0;
    };
    /// Set by an editor that changed only some vertices (not their number, nor the indices): a copy
    /// at version `patchedFrom` catches up with `version` by these spans alone. Otherwise empty.
    std::vector<Span> patchedSpans;
    unsigned patchedFrom = ~0u;

    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
    /// Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    /// Minimum and maximum corner of the positions; both zero for an empty mesh.
    void bounds(Vec3& min, Vec3& max) const;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
