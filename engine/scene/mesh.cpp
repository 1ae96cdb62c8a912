/*
 * Derives vertex normals and the bounding box from the mesh arrays.
 */
#include "engine/scene/mesh.h"

namespace engine {

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    // One or two leftover indices at the end are ignored.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const auto a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalized, its length is twice the triangle's area: legs of 2 and 3 at a right
        // angle add 6, so larger faces weigh more.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const Vec3 u = normalizedOrZero(n);
        // Vertices without a usable triangle, or whose normals cancel out, point up.
        n = u == Vec3(0) ? VEC3_UP : u;
    }
    ++version;
}

void Mesh::bounds(Vec3& min, Vec3& max) const {
    if (positions.empty()) {
        min = max = Vec3(0);
        return;
    }
    min = max = positions.front();
    for (const auto& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

} // namespace engine
