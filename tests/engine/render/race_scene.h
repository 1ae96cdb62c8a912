// tests/engine/render/race_scene.h — a small race-like scene shared by the rendering tests and
// benchmarks: hilly terrain, sky, sun, a painted car with dust, a lit gate, post-processing. The
// car and the gate are made of the engine's generic shapes, so no game content is needed.
#pragma once
#include "engine/render/post_processing.h"

#include <array>

namespace engine {
class Camera;
class Scene;
class Terrain;
class ParticleEmitter;
class SceneObject;
} // namespace engine

namespace render_test {

inline const engine::Color CAR_PAINT = engine::Color::rgba8(220, 24, 24);
inline const engine::Color SKY_TOP = engine::Color::rgba8(40, 100, 200);

/// A car-sized object: a painted shell ("Body/Paint"), glass, trim, four tyres, dust at the back.
struct TestCar {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* body = nullptr;
    std::array<engine::ParticleEmitter*, 2> dust{};
};

struct RaceScene {
    engine::Camera* camera = nullptr;
    TestCar car;
    engine::SceneObject* gate = nullptr;
    engine::Terrain* terrain = nullptr;
    engine::ParticleEmitter* dust = nullptr;
    engine::PostProcessLayer* layer = nullptr;
    engine::PostProcessVolume* volume = nullptr;
};

/// Builds the scene into `scene`; pointers stay valid while it is loaded.
void buildRaceScene(engine::Scene& scene, RaceScene& out);

/// What the game's quality setting does at each step (quality level, post-processing layer,
/// volume and effects), so the scene looks as it will in a race.
void applyQualityStep(RaceScene& s, const char* levelName);

} // namespace render_test
