// engine/render/light.h — the sun and small lamps.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/component_list.h"

namespace engine {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

/// A directional light shines along its object's forward axis; a point light from its position.
/// The first enabled directional light is the sun; up to four point lights are used.
class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color(1, 0.96f, 0.88f);
    float intensity = 1;
    /// Point lights reach this far, in m.
    float range = 10;
    /// Only the sun casts shadows, and only at quality levels with a shadow map.
    LightShadows shadows = LightShadows::Soft;
    /// 0..1: how dark shadowed ground gets.
    float shadowStrength = 0.75f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderLists;
    CreationOrder order_;
};

} // namespace engine
