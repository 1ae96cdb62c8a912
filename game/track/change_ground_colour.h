// game/track/change_ground_colour.h — the camp's ground and weather follow the map of the chosen
// event while the ground is in view; the scene's fog comes back when it leaves the view.
#pragma once
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {
class SceneObject;
} // namespace engine

class ChangeGroundColour : public engine::Component {
public:
    // Indexed by the event's map number; one entry per map.
    std::vector<engine::TexturePtr> textures;
    std::vector<bool> rain, snowfall;
    std::vector<float> fogDensity;
    engine::MaterialPtr zelt_Ground;
    engine::Ref<engine::SceneObject> rainParticles, snowParticles;

    engine::FogMode fogmodebefore = engine::FogMode::Exponential;
    float fogdensitybefore = 0;
    bool fogenabeledbefore = false;
    bool adjustFogjustonce = false;

    /// The map index the lists are read at: the current event's map, 0 without an event.
    [[nodiscard]] static int mapIndex();

protected:
    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    void rememberFog();
};
