/*
 * Works out how much surface colour survives the fog and how much ambient light reaches a normal,
 * both from the settings state of the active engine context. The state is read afresh on each
 * call, so a change made through state() shows in the next result.
 */
#include "engine/render/render_settings.h"

#include "engine/core/context.h"

#include <cmath>

namespace engine {

namespace {
RenderSettingsState& settings() {
    return EngineContext::active().get<RenderSettingsState>();
}
} // namespace

RenderSettingsState& RenderSettings::state() {
    return settings();
}

float RenderSettings::fogFactor(float distance) {
    const RenderSettingsState& s = settings();
    if (!s.fog) return 1;
    switch (s.fogMode) {
    case FogMode::Linear: {
        const float span = s.fogEndDistance - s.fogStartDistance;
        // An empty or reversed range becomes a hard step at the end distance, which also keeps the
        // division below from meeting zero.
        if (span <= 0) return distance < s.fogEndDistance ? 1.0f : 0.0f;
        // With start 0 and end 300, a distance of 75 gives 225 / 300 = 0.75.
        return clamp01((s.fogEndDistance - distance) / span);
    }
    case FogMode::Exponential:
        return clamp01(std::exp(-s.fogDensity * distance));
    case FogMode::ExponentialSquared: {
        const float d = s.fogDensity * distance;
        return clamp01(std::exp(-d * d));
    }
    }
    return 1;
}

Color RenderSettings::ambientFor(const Vec3& normal) {
    const RenderSettingsState& s = settings();
    Color c = s.ambientLight;
    if (s.ambientMode == AmbientMode::Skybox) {
        // Maps normal.y from -1..1 to 0..1, so a level normal gets 0.5, an even mix of ground and
        // sky. The normal need not be unit length, but it must not be zero.
        const float up = glm::normalize(normal).y * 0.5f + 0.5f;
        c = lerp(s.skyGroundColor, lerp(s.skyHorizonColor, s.skyTopColor, 0.5f), up);
    }
    return {c.r * s.ambientIntensity, c.g * s.ambientIntensity, c.b * s.ambientIntensity, 1};
}

} // namespace engine
