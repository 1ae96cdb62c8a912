// engine/render/terrain.h — draws a height map with ground textures blended by slope and height.
#pragma once
#include "engine/render/renderable.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "engine/scene/terrain_data.h"

#include <cstdint>
#include <vector>

namespace engine {

/// One ground texture and where it lies: weights fade in over `blend` outside its ranges.
struct TerrainLayer {
    TexturePtr texture;
    /// Size in m of one repeat of the texture.
    float tileSize = 8;
    /// Height range, 0..1 of the terrain's height range.
    float minHeight = 0, maxHeight = 1;
    /// Slope range in degrees (0 flat).
    float minSlope = 0, maxSlope = 90;
    float blend = 0.1f;
    Color tint = Color::white();
};

/// At most four layers are drawn; the first one also covers places no layer claims.
class Terrain final : public Renderable {
public:
    Terrain() = default;
    explicit Terrain(TerrainDataPtr d) : data(std::move(d)) {}
    TerrainDataPtr data;
    std::vector<TerrainLayer> layers;
    bool receiveShadows = true;

    [[nodiscard]] Bounds worldBounds() const override;
    /// The layer weights (summing to 1) at a local point, the same ones the mesh carries.
    [[nodiscard]] Vec4 layerWeights(float x, float z) const;
    /// The mesh of the current data, every `step`-th sample; rebuilt when the step or the layers
    /// change or the samples were replaced. After single-sample edits only the tiles of
    /// `PATCH_TILE` × `PATCH_TILE` vertices around them are rewritten (listed in the mesh's
    /// `patchedSpans`). Layer weights go into the vertex colours, uv in m.
    [[nodiscard]] const MeshPtr& mesh(int step = 1) const;
    /// Bit i set when layer i has weight somewhere on the mesh last built by `mesh`; layers
    /// without it cannot show and are not sampled.
    [[nodiscard]] unsigned usedLayers() const { return usedLayers_; }
    static constexpr int PATCH_TILE = 8;

    /// A square of the mesh's cells whose triangles follow each other in its indices, so a
    /// renderer draws only the squares a view reaches.
    struct Chunk {
        std::uint32_t firstIndex = 0, indexCount = 0;
        Bounds local; ///< around its vertices, in the terrain's space
    };
    /// The chunks of the mesh last built by `mesh`, row by row; edits grow their bounds.
    [[nodiscard]] const std::vector<Chunk>& chunks() const { return chunks_; }
    /// Cells along a chunk's side.
    static constexpr int CHUNK_CELLS = 16;

private:
    void patch() const;
    [[nodiscard]] bool layersAsBuilt() const;
    void setVertex(std::size_t v, float x, float z) const;
    void growChunks(int xi, int zi, float y) const;

    mutable MeshPtr mesh_;
    mutable std::vector<Chunk> chunks_;
    mutable std::vector<int> samples_; // the sample index of each mesh column and row
    mutable std::vector<TerrainData::Sample> edits_;
    mutable std::vector<char> dirtyTiles_;
    mutable std::vector<TerrainLayer> builtLayers_;
    mutable int layerVertices_[4] = {}; // vertices where each layer has weight
    mutable unsigned builtVersion_ = ~0u;
    mutable int builtStep_ = 0;
    mutable const TerrainData* builtFrom_ = nullptr;
    mutable unsigned usedLayers_ = 1;
    mutable float top01_ = 0;
    mutable unsigned topVersion_ = ~0u;
    mutable const TerrainData* topFrom_ = nullptr;
};

} // namespace engine
