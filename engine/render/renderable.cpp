/*
 * Gives renderables their world boxes for culling and turns height data into a terrain mesh cut
 * into chunks. Terrain::mesh() returns the cached mesh, patches the tiles around edits or rebuilds
 * everything; both writing paths go through setVertex(), which takes its colours from
 * layerWeights(). A rebuild records the sample columns, layers and chunks that later patches rely
 * on. These caches are mutable and written by const methods, so mesh() has to run before chunks()
 * or usedLayers() is read, and concurrent calls need outside locking.
 */
#include "engine/render/renderable.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_lists.h"
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Bounds Bounds::transformed(const Vec3& localMin, const Vec3& localMax, const Mat4& m) {
    // Arvo's method: the box of a transformed box, from the matrix's absolute values.
    const Vec3 c = (localMin + localMax) * 0.5f, e = (localMax - localMin) * 0.5f;
    // The centre moves as a point, while each half size is summed from absolute matrix entries. A
    // box with half sizes 1, turned 45 degrees about y, gets 0.707 + 0.707 = 1.41 along x.
    const Vec3 wc = Vec3(m * Vec4(c, 1));
    Vec3 we{0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            we[i] += std::abs(m[j][i]) * e[j];
    return {wc - we, wc + we};
}

void Renderable::OnEnable() {
    RenderLists::join(*this);
}

void Renderable::OnDisable() {
    RenderLists::leave(*this);
    // Cleared here because a disabled renderable is no longer listed, so the renderer's visibility
    // pass will not reach it.
    seenThisFrame_ = false;
    if (!visible_) return;
    // Cleared before the hooks run, so a hook that comes back here, or the renderer's own pass,
    // does not send the message twice.
    visible_ = false;
    for (const auto& c : sceneObject().components())
        HookCaller::becameInvisible(*c);
}

Bounds MeshRenderer::worldBounds() const {
    // Without geometry the box shrinks to the object's position, so culling still has a valid box
    // to test.
    if (!mesh || mesh->positions.empty()) {
        const Vec3 p = transform().position();
        return {p, p};
    }
    Vec3 lo, hi;
    mesh->bounds(lo, hi);
    return Bounds::transformed(lo, hi, transform().localToWorld());
}

Bounds Terrain::worldBounds() const {
    if (!data) {
        const Vec3 p = transform().position();
        return {p, p};
    }
    // The scan over all heights is repeated only for another data object or version. The pointer
    // is compared too, because two data objects can carry the same version number.
    if (topFrom_ != data.get() || topVersion_ != data->version()) {
        topFrom_ = data.get();
        topVersion_ = data->version();
        top01_ = 0;
        for (float h : data->heights())
            top01_ = std::max(top01_, h);
    }
    // The local box starts at height 0 and ends at the highest sample: a top of 0.5 with a size.y
    // of 40 gives 20.
    return Bounds::transformed(Vec3(0), Vec3(data->size().x, top01_ * data->size().y, data->size().z),
                               transform().localToWorld());
}

Vec4 Terrain::layerWeights(float x, float z) const {
    Vec4 w(0);
    if (!data || layers.empty()) return {1, 0, 0, 0};
    // A terrain without height counts as height 0 instead of dividing by zero.
    const float h01 = data->size().y > 0 ? data->heightAt(x, z) / data->size().y : 0;
    const float slope = angleBetween(data->normalAt(x, z), VEC3_UP);
    // Weight is 1 inside lo..hi and falls to 0 over `soft` outside it. For 0.2..0.6 with soft 0.1,
    // v = 0.15 gives 0.5 and v = 0.1 gives 0. A soft of 0 or less makes hard edges.
    const auto band = [](float v, float lo, float hi, float soft) {
        if (soft <= 0) return (v >= lo && v <= hi) ? 1.0f : 0.0f;
        return clamp01((v - lo) / soft + 1) * clamp01((hi - v) / soft + 1);
    };
    // The weights travel in one Vec4, so layers after the fourth are ignored.
    const std::size_t n = std::min<std::size_t>(layers.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        const TerrainLayer& l = layers[i];
        // Both ranges must hold, hence the product. The blend is a fraction of the height range;
        // times 90 it serves for degrees, so 0.1 softens slopes over 9 degrees.
        w[static_cast<int>(i)] =
            band(h01, l.minHeight, l.maxHeight, l.blend) * band(slope, l.minSlope, l.maxSlope, l.blend * 90);
    }
    // Later layers cover earlier ones (rock over grass, snow over rock).
    for (int i = static_cast<int>(n) - 1; i > 0; --i)
        for (int j = 0; j < i; ++j)
            w[j] *= 1 - w[i];
    // Covering alone does not make the sum 1: raw weights 1, 1, 0.5 become 0.25, 0.5, 0.5, which
    // add up to 1.25 and are divided to 0.2, 0.4, 0.4.
    const float sum = w.x + w.y + w.z + w.w;
    // Where no layer has noticeable weight the first one takes over, which also avoids dividing by
    // almost nothing.
    if (sum <= 1e-4f) return {1, 0, 0, 0};
    return w / sum;
}

const MeshPtr& Terrain::mesh(int step) const {
    step = std::max(step, 1);
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    if (!data) {
        *mesh_ = Mesh{};
        chunks_.clear();
        usedLayers_ = 1;
        return mesh_;
    }
    if (builtFrom_ == data.get() && builtVersion_ == data->version() && builtStep_ == step) return mesh_;
    // Patching needs the same data, step and layers, plus a list of the edits since the last
    // build; otherwise control falls through to the full rebuild. builtVersion_ may only move on
    // after editsSince() has used the old value.
    if (builtFrom_ == data.get() && builtStep_ == step && !mesh_->positions.empty() && layersAsBuilt() &&
        data->editsSince(builtVersion_, edits_)) {
        builtVersion_ = data->version();
        patch();
        return mesh_;
    }
    builtFrom_ = data.get();
    builtVersion_ = data->version();
    builtStep_ = step;
    Mesh& m = *mesh_;
    m.name = "terrain";
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    m.patchedSpans.clear();
    // With no spans and ~0u here the mesh counts as wholly new, whereas patch() stores the version
    // it started from.
    m.patchedFrom = ~0u;
    const int res = data->resolution();
    const Vec2 cell = data->cellSize();
    // The layer counts and bits restart from nothing because setVertex() only applies differences
    // to them.
    usedLayers_ = 0;
    for (int& count : layerVertices_)
        count = 0;
    builtLayers_ = layers;
    std::vector<int> samples;
    for (int i = 0; i < res; i += step)
        samples.push_back(i);
    // The far edge is kept even when the step misses it: resolution 10 with step 4 gives samples
    // 0, 4, 8 and then 9, so the last cell is narrower.
    if (samples.back() != res - 1) samples.push_back(res - 1);
    samples_ = samples;
    const int n = static_cast<int>(samples.size());
    for (int zi = 0; zi < n; ++zi)
        for (int xi = 0; xi < n; ++xi) {
            const float x = static_cast<float>(samples[static_cast<std::size_t>(xi)]) * cell.x;
            const float z = static_cast<float>(samples[static_cast<std::size_t>(zi)]) * cell.y;
            m.positions.emplace_back(x, 0, z);
            m.normals.emplace_back(VEC3_UP);
            m.uvs.emplace_back(x, z);
            // setVertex() takes the old colour's layers off the counts, so a new vertex has to
            // start with zero weights.
            m.colors.emplace_back(0, 0, 0, 0);
            setVertex(m.positions.size() - 1, x, z);
        }
    // The cells square by square, each square's triangles together.
    chunks_.clear();
    // 40 cells make chunks of 16, 16 and 8 along a side; growChunks() repeats this layout in its
    // index arithmetic and must change with it.
    const int cells = n - 1;
    for (int cz = 0; cz < cells; cz += CHUNK_CELLS)
        for (int cx = 0; cx < cells; cx += CHUNK_CELLS) {
            Chunk chunk;
            chunk.firstIndex = static_cast<std::uint32_t>(m.indices.size());
            // Starts inside out, so the first vertex sets both min and max.
            chunk.local = {Vec3(std::numeric_limits<float>::max()),
                           Vec3(std::numeric_limits<float>::lowest())};
            const int zEnd = std::min(cz + CHUNK_CELLS, cells), xEnd = std::min(cx + CHUNK_CELLS, cells);
            for (int zi = cz; zi < zEnd; ++zi)
                for (int xi = cx; xi < xEnd; ++xi) {
                    const auto i0 = static_cast<std::uint32_t>(zi * n + xi), i1 = i0 + 1;
                    const auto i2 = static_cast<std::uint32_t>((zi + 1) * n + xi), i3 = i2 + 1;
                    // Counter-clockwise seen from above.
                    m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
                }
            // The ends are inclusive because a run of cells has one more vertex than cells;
            // neighbouring chunks share that border row or column.
            for (int zi = cz; zi <= zEnd; ++zi)
                for (int xi = cx; xi <= xEnd; ++xi) {
                    const Vec3& p = m.positions[static_cast<std::size_t>(zi) * static_cast<std::size_t>(n) +
                                                static_cast<std::size_t>(xi)];
                    chunk.local.min = glm::min(chunk.local.min, p);
                    chunk.local.max = glm::max(chunk.local.max, p);
                }
            chunk.indexCount = static_cast<std::uint32_t>(m.indices.size()) - chunk.firstIndex;
            chunks_.push_back(chunk);
        }
    ++m.version;
    return mesh_;
}

// A vertex is a corner of up to four cells, which may lie in different chunks.
void Terrain::growChunks(int xi, int zi, float y) const {
    const int cells = static_cast<int>(samples_.size()) - 1;
    // Rounded up to count a partial last chunk: (40 + 15) / 16 = 3.
    const int perRow = (cells + CHUNK_CELLS - 1) / CHUNK_CELLS;
    // Vertex 16 touches cells 15 and 16, so it reaches chunks 0 and 1. The clamps drop cells
    // beyond the terrain's edge.
    for (int cellZ = std::max(zi - 1, 0); cellZ <= std::min(zi, cells - 1); ++cellZ)
        for (int cellX = std::max(xi - 1, 0); cellX <= std::min(xi, cells - 1); ++cellX) {
            const auto c = static_cast<std::size_t>(cellZ / CHUNK_CELLS) * static_cast<std::size_t>(perRow) +
                           static_cast<std::size_t>(cellX / CHUNK_CELLS);
            if (c >= chunks_.size()) continue;
            Bounds& b = chunks_[c].local;
            // Bounds only widen here. After ground is lowered they may be larger than needed until
            // the next rebuild, but they still enclose every vertex.
            b.min.y = std::min(b.min.y, y);
            b.max.y = std::max(b.max.y, y);
        }
}

bool Terrain::layersAsBuilt() const {
    if (layers.size() != builtLayers_.size()) return false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TerrainLayer &a = layers[i], &b = builtLayers_[i];
        // Covers every field of TerrainLayer; a field added there must be compared here too, or a
        // patch would keep vertices built with its old value.
        if (a.texture != b.texture || a.tileSize != b.tileSize || a.minHeight != b.minHeight ||
            a.maxHeight != b.maxHeight || a.minSlope != b.minSlope || a.maxSlope != b.maxSlope ||
            a.blend != b.blend || !(a.tint == b.tint))
            return false;
    }
    return true;
}

// Height, normal and layer weights of vertex `v` at local (x, z); the used-layer counts follow.
void Terrain::setVertex(std::size_t v, float x, float z) const {
    Mesh& m = *mesh_;
    const Color old = m.colors[v];
    const Vec4 w = layerWeights(x, z);
    for (int i = 0; i < 4; ++i) {
        // Adds 1 when the layer appears at this vertex, -1 when it vanishes and 0 otherwise: a
        // weight going from 0.3 to 0.6 changes nothing. The count tells when the last vertex loses
        // a layer without scanning the mesh.
        layerVertices_[i] += (w[i] > 0) - (Vec4(old.r, old.g, old.b, old.a)[i] > 0);
        if (layerVertices_[i] > 0)
            usedLayers_ |= 1u << i;
        else
            usedLayers_ &= ~(1u << i);
    }
    m.positions[v].y = data->heightAt(x, z);
    m.normals[v] = data->normalAt(x, z);
    m.colors[v] = Color(w.x, w.y, w.z, w.w);
}

// A vertex's height reads its own sample, its normal and layer weights the neighbouring ones too:
// the tiles holding vertices within one sample of an edit are rewritten, the rest stays.
void Terrain::patch() const {
    Mesh& m = *mesh_;
    m.patchedSpans.clear();
    // Taken before the version rises: going from 7 to 8 stores 7, so the spans are enough only for
    // a copy that holds version 7.
    m.patchedFrom = m.version;
    ++m.version;
    const int n = static_cast<int>(samples_.size());
    const int tiles = (n + PATCH_TILE - 1) / PATCH_TILE;
    dirtyTiles_.assign(static_cast<std::size_t>(tiles) * static_cast<std::size_t>(tiles), 0);
    // Finds the mesh columns or rows whose samples lie in lo..hi. With samples 0, 4, 8, the range
    // 4..6 gives first = last = 1, while 5..7 gives first 2 and last 1, meaning none.
    const auto range = [this](int lo, int hi, int& first, int& last) {
        first = static_cast<int>(std::lower_bound(samples_.begin(), samples_.end(), lo) - samples_.begin());
        last =
            static_cast<int>(std::upper_bound(samples_.begin(), samples_.end(), hi) - samples_.begin()) - 1;
    };
    for (const TerrainData::Sample& e : edits_) {
        int x0, x1, z0, z1;
        range(e.x - 1, e.x + 1, x0, x1);
        range(e.z - 1, e.z + 1, z0, z1);
        // The extra first <= last tests matter because an empty range such as 2..1 falls into a
        // single tile and would still mark it.
        for (int tz = z0 / PATCH_TILE; tz <= z1 / PATCH_TILE && z0 <= z1; ++tz)
            for (int tx = x0 / PATCH_TILE; tx <= x1 / PATCH_TILE && x0 <= x1; ++tx)
                dirtyTiles_[static_cast<std::size_t>(tz) * static_cast<std::size_t>(tiles) +
                            static_cast<std::size_t>(tx)] = 1;
    }
    const Vec2 cell = data->cellSize();
    for (int tz = 0; tz < tiles; ++tz)
        for (int tx = 0; tx < tiles; ++tx) {
            if (!dirtyTiles_[static_cast<std::size_t>(tz) * static_cast<std::size_t>(tiles) +
                             static_cast<std::size_t>(tx)])
                continue;
            const int xBegin = tx * PATCH_TILE, xEnd = std::min(xBegin + PATCH_TILE, n);
            const int zBegin = tz * PATCH_TILE, zEnd = std::min(zBegin + PATCH_TILE, n);
            for (int zi = zBegin; zi < zEnd; ++zi) {
                const float z = static_cast<float>(samples_[static_cast<std::size_t>(zi)]) * cell.y;
                for (int xi = xBegin; xi < xEnd; ++xi) {
                    const auto v = static_cast<std::size_t>(zi) * static_cast<std::size_t>(n) +
                                   static_cast<std::size_t>(xi);
                    setVertex(v, static_cast<float>(samples_[static_cast<std::size_t>(xi)]) * cell.x, z);
                    // Runs after setVertex(), since it needs the new height.
                    growChunks(xi, zi, m.positions[v].y);
                }
                // A tile's rows are not adjacent in the vertex array, so each row is its own span.
                // With n = 41, row 2 of the second tile column starts at 2 * 41 + 8 = 90 and holds
                // 8 vertices.
                m.patchedSpans.push_back(
                    {static_cast<std::uint32_t>(zi * n + xBegin), static_cast<std::uint32_t>(xEnd - xBegin)});
            }
        }
}

} // namespace engine
