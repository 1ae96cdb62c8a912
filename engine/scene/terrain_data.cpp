/*
 * Stores a square grid of heights in 0..1, row by row, and interpolates it into metres and
 * normals. Each accepted write raises `version_`. Single-sample writes are also logged with their
 * version, so a reader that remembers the last version it saw can fetch just the later edits, or
 * learn that it must copy the whole grid.
 */
#include "engine/scene/terrain_data.h"

#include <algorithm>
#include <cassert>

namespace engine {

// At least two samples per side, so `cellSize` never divides by zero. `heights_` is sized from the
// clamped `resolution_`, which is declared before it.
TerrainData::TerrainData(int resolution, const Vec3& size)
    : resolution_(std::max(resolution, 2)), size_(size),
      heights_(static_cast<std::size_t>(resolution_) * static_cast<std::size_t>(resolution_), 0.0f) {}

float TerrainData::height(int x, int z) const {
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) +
                    static_cast<std::size_t>(x)];
}

// Positions outside the grid are ignored and leave the version alone, unlike `height`, which
// clamps them.
void TerrainData::setHeight(int x, int z, float height01) {
    if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_) return;
    heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) +
             static_cast<std::size_t>(x)] = clamp01(height01);
    ++version_;
    if (edits_.size() == EDIT_MEMORY) {
        // Forget the older half at once, so a steady stream of edits costs no shuffling per edit.
        const std::size_t half = EDIT_MEMORY / 2;
        // From a new grid, edit 1025 finds the log full: versions 1 to 512 are dropped and
        // `editsFrom_` becomes 512. A reader at 512 can still catch up; one at 511 must copy
        // everything.
        editsFrom_ = edits_[half - 1].version;
        edits_.erase(edits_.begin(), edits_.begin() + static_cast<std::ptrdiff_t>(half));
    }
    edits_.push_back({version_, x, z});
}

// Versions in the log rise steadily, so a binary search finds the first later edit. A reader
// already up to date gets true and an empty list; a sample set twice is listed twice.
bool TerrainData::editsSince(unsigned version, std::vector<Sample>& out) const {
    out.clear();
    if (version < editsFrom_ || version > version_) return false;
    auto first = std::upper_bound(edits_.begin(), edits_.end(), version,
                                  [](unsigned v, const Edit& e) { return v < e.version; });
    for (; first != edits_.end(); ++first)
        out.push_back({first->x, first->z});
    return true;
}

// A wrong count changes nothing. Otherwise the log restarts at the new version, so readers at
// earlier versions are told to copy the whole grid.
void TerrainData::setHeights(std::vector<float> heights) {
    assert(heights.size() == heights_.size() && "TerrainData::setHeights: needs resolution² samples");
    if (heights.size() != heights_.size()) return;
    for (auto& h : heights)
        h = clamp01(h);
    heights_ = std::move(heights);
    ++version_;
    edits_.clear();
    editsFrom_ = version_;
}

// Five samples across 100 m have four gaps, so cells are 25 m wide.
Vec2 TerrainData::cellSize() const {
    const float cells = static_cast<float>(resolution_ - 1);
    return {size_.x / cells, size_.z / cells};
}

// With 25 m cells, x = 60 gives `fx` 2.4: column 2, blended 0.4 towards column 3. Points outside
// take the edge height, and at the last column `height` clamps the neighbour index.
float TerrainData::heightAt(float x, float z) const {
    const Vec2 cell = cellSize();
    const float fx = std::clamp(x / cell.x, 0.0f, static_cast<float>(resolution_ - 1));
    const float fz = std::clamp(z / cell.y, 0.0f, static_cast<float>(resolution_ - 1));
    const int x0 = static_cast<int>(fx), z0 = static_cast<int>(fz);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    const float h00 = height(x0, z0), h10 = height(x0 + 1, z0);
    const float h01 = height(x0, z0 + 1), h11 = height(x0 + 1, z0 + 1);
    const float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
    return h * size_.y;
}

// Uses height differences across two cells on each axis. Away from the borders, ground rising 1 m
// per metre along x gives (-1, 1, 0) before normalising.
Vec3 TerrainData::normalAt(float x, float z) const {
    const Vec2 cell = cellSize();
    const float hl = heightAt(x - cell.x, z), hr = heightAt(x + cell.x, z);
    const float hd = heightAt(x, z - cell.y), hu = heightAt(x, z + cell.y);
    return glm::normalize(Vec3((hl - hr) / (2 * cell.x), 1.0f, (hd - hu) / (2 * cell.y)));
}

} // namespace engine
