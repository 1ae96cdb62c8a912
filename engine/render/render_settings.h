// engine/render/render_settings.h — the scene look every camera shares: fog, ambient light, sky.
#pragma once
#include "engine/core/math.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
/// Flat: `ambientLight` everywhere. Skybox: sky colour from above, ground colour from below.
enum class AmbientMode { Flat, Skybox };

struct RenderSettingsState {
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor = Color::rgba8(178, 196, 214);
    /// For the exponential modes, per m.
    float fogDensity = 0.01f;
    /// For the linear mode, in m from the camera.
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientLight = Color(0.4f, 0.4f, 0.45f);
    float ambientIntensity = 1;
    // The procedural sky: zenith, horizon and below-horizon colours.
    Color skyTopColor = Color::rgba8(62, 118, 196);
    Color skyHorizonColor = Color::rgba8(176, 206, 232);
    Color skyGroundColor = Color::rgba8(96, 92, 84);
    /// Apparent radius of the sun disc in degrees; 0 hides it.
    float sunSize = 1.5f;
};

/// Static facade over the application's render settings; reset for every new application.
class RenderSettings {
public:
    [[nodiscard]] static RenderSettingsState& state();
    [[nodiscard]] static bool fog() { return state().fog; }
    static void setFog(bool on) { state().fog = on; }
    [[nodiscard]] static FogMode fogMode() { return state().fogMode; }
    static void setFogMode(FogMode mode) { state().fogMode = mode; }
    [[nodiscard]] static float fogDensity() { return state().fogDensity; }
    static void setFogDensity(float density) { state().fogDensity = density < 0 ? 0 : density; }
    /// Fraction of the surface colour left after the fog at `distance` m (1: no fog).
    [[nodiscard]] static float fogFactor(float distance);
    /// Ambient light arriving at a surface facing `normal`.
    [[nodiscard]] static Color ambientFor(const Vec3& normal);
};

} // namespace engine
