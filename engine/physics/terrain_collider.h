// engine/physics/terrain_collider.h — a height-map ground that follows edits of its data at once.
#pragma once
#include "engine/physics/collider.h"
#include "engine/scene/terrain_data.h"

namespace engine {

/// Collides against `data` laid out from the object's position along +X and +Z (rotation and scale
/// are ignored, as for terrains). Always static: a terrain on a rigid body is not supported.
/// Changing a sample (`TerrainData::setHeight`) changes what the next cast or step meets.
class TerrainCollider final : public Collider {
public:
    explicit TerrainCollider(TerrainDataPtr data = nullptr) : Collider(Kind::Terrain), data_(std::move(data)) {}
    [[nodiscard]] const TerrainDataPtr& data() const { return data_; }
    void setData(TerrainDataPtr data);
private:
    TerrainDataPtr data_;
};

} // namespace engine
