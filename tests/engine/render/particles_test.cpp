// tests/engine/render/particles_test.cpp
#include "tests/support/harness.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Runs particle emitters in a harness without a window and inspects their particle lists directly.
// It covers emission over time, bursts scaled by the quality level, and rain that follows the main
// camera. The returned reference belongs to an object of the loaded scene, so the harness has to
// outlive its use.
ParticleEmitter& addEmitter(Harness& h, ParticlePreset preset) {
    ParticleEmitter* e = nullptr;
    h.loadScene("P", [&](Scene& s) { e = &s.createObject("Emitter").addComponent<ParticleEmitter>(preset); });
    return *e;
}
} // namespace

TEST(Particles, EmitAtTheirRateAgeOutAndFreezeWhilePaused) {
    Harness h;
    ParticleEmitter& smoke = addEmitter(h, ParticlePreset::Smoke);
    smoke.rate = 10;
    // A long lifetime and a high cap keep particles from dying or being held back, so the count
    // depends on the rate alone: 10 per second for one second.
    smoke.lifetime = 100;
    smoke.maxParticles = 1000;
    h.step(60, 1.0f / 60); // 1 s
    EXPECT_NEAR(static_cast<int>(smoke.particles().size()), 10, 1);
    const Vec3 before = smoke.particles().front().position;

    Time::setTimeScale(0);
    h.step(30);
    EXPECT_EQ(smoke.particles().front().position, before);
    EXPECT_NEAR(static_cast<int>(smoke.particles().size()), 10, 1);

    Time::setTimeScale(1);
    // Emission is turned off first, or the long simulation could leave new particles behind the
    // expired ones.
    smoke.emitting = false;
    smoke.simulate(200); // older than any lifetime
    EXPECT_TRUE(smoke.particles().empty());
}

TEST(Particles, BurstsScaleWithTheQualityLevelAndRespectTheCap) {
    Harness h;
    ParticleEmitter& boom = addEmitter(h, ParticlePreset::Explosion);
    EXPECT_FALSE(boom.emitting);
    boom.emit(40);
    EXPECT_EQ(boom.particles().size(), 40u); // default level spawns all
    boom.clear();
    QualitySettings::setQualityLevel(QualitySettings::indexOf("Fastest"));
    boom.emit(40);
    // This level spawns a quarter of a burst: 40 * 0.25 = 10.
    EXPECT_EQ(boom.particles().size(), 10u);
    boom.clear();
    QualitySettings::setQualityLevel(QualitySettings::indexOf("HighEnd"));
    // The burst of 40 is larger than the cap, so it is cut to 25.
    boom.maxParticles = 25;
    boom.emit(40);
    EXPECT_EQ(boom.particles().size(), 25u);
    // Fire fades: the last colour is transparent, and particles grow.
    const Particle& p = boom.particles().front();
    Particle old = p;
    // A copy set to the end of its life shows the final colour and size without simulating up to
    // that moment.
    old.age = old.lifetime;
    EXPECT_LT(boom.colorOf(old).a, 0.01f);
    EXPECT_GT(boom.sizeOf(old), boom.sizeOf(p));
}

TEST(Particles, RainFallsStretchedAroundTheMainCamera) {
    Harness h;
    ParticleEmitter* rain = nullptr;
    h.loadScene("Rain", [&](Scene& s) {
        SceneObject& cam = s.createObject("Cam");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vec3(500, 10, 500));
        cam.addComponent<Camera>();
        rain = &s.createObject("Rain").addComponent<ParticleEmitter>(ParticlePreset::Rain);
    });
    h.step(10);
    ASSERT_FALSE(rain->particles().empty());
    EXPECT_GT(rain->stretch, 0);
    for (const Particle& p : rain->particles()) {
        EXPECT_LT(p.velocity.y, 0);
        // The emitter was never moved to the camera, so particles near x = 500 show that rain
        // spawns around the camera and not around its own object.
        EXPECT_NEAR(p.position.x, 500, 25);
        EXPECT_NEAR(p.position.z, 500, 25);
    }
}
