// engine/scene/terrain_data.h — a height map, shared by the terrain collider and the terrain renderer.
#pragma once
#include "engine/core/math.h"

#include <memory>
#include <vector>

namespace engine {

/// `resolution` × `resolution` samples spread over `size` (x: width, y: height range, z: length),
/// the first sample at the owner's origin. Heights are 0..1 of the height range. Every change bumps
/// `version`, so the collision shape and the mesh follow edits at once.
class TerrainData {
public:
    TerrainData(int resolution, const Vec3& size);

    [[nodiscard]] int resolution() const { return resolution_; }
    /// Width, height range and length in m.
    [[nodiscard]] const Vec3& size() const { return size_; }
    [[nodiscard]] unsigned version() const { return version_; }

    /// Sample at column `x` (along X) and row `z` (along Z), 0..1; indices are clamped.
    [[nodiscard]] float height(int x, int z) const;
    /// Sets one sample (clamped to 0..1).
    void setHeight(int x, int z, float height01);
    /// Replaces every sample: `heights` holds resolution² values, row by row (z major).
    void setHeights(std::vector<float> heights);
    [[nodiscard]] const std::vector<float>& heights() const { return heights_; }

    /// Height in m above the terrain origin at a local point (x, z in m), bilinear.
    [[nodiscard]] float heightAt(float x, float z) const;
    /// Unit surface normal at a local point.
    [[nodiscard]] Vec3 normalAt(float x, float z) const;
    /// Distance between neighbouring samples, in m, along X and Z.
    [[nodiscard]] Vec2 cellSize() const;

    /// A sample's column and row.
    struct Sample {
        int x = 0, z = 0;
    };
    /// The samples set one by one since `version` (a version this data had) into `out`, oldest
    /// first, so copies of the samples can follow by those alone. False (and `out` empty) when
    /// they must be taken whole: every sample was replaced since, or too many edits came to
    /// remember them all.
    bool editsSince(unsigned version, std::vector<Sample>& out) const;

    /// Single-sample edits remembered for `changedSince`.
    static constexpr std::size_t EDIT_MEMORY = 1024;

private:
    struct Edit {
        unsigned version;
        int x, z;
    };
    int resolution_;
    Vec3 size_;
    std::vector<float> heights_;
    unsigned version_ = 0;
    /// Every edit after `editsFrom_`, oldest first.
    std::vector<Edit> edits_;
    unsigned editsFrom_ = 0;
};

using TerrainDataPtr = std::shared_ptr<TerrainData>;

} // namespace engine
