// engine/render/particles.h — emitters of smoke, explosion, dust, rain and snow.
#pragma once
#include "engine/render/renderable.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticlePreset { Smoke, Explosion, Dust, Rain, Snow };

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color = Color::white();
};

/// Simulated on the CPU with the scaled frame time (so paused games freeze their smoke), drawn as
/// camera-facing quads; rain is stretched along its fall. The quality level's particle density
/// scales how many are spawned.
class ParticleEmitter final : public Renderable {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(ParticlePreset look) { applyPreset(look); }

    /// Sets every field below to the look of `look`.
    void applyPreset(ParticlePreset look);

    ParticlePreset preset = ParticlePreset::Smoke;
    bool emitting = true;
    /// Particles per second while emitting.
    float rate = 20;
    int maxParticles = 200;
    float lifetime = 2;     ///< s
    float startSize = 0.5f; ///< m
    float endSize = 1.5f;   ///< m
    Color startColor = Color(0.6f, 0.6f, 0.6f, 0.6f);
    Color endColor = Color(0.7f, 0.7f, 0.7f, 0);
    /// Mean start speed in m/s along `direction` (local), with `spread` (0..1) random deviation.
    float speed = 1;
    Vec3 direction{0, 1, 0};
    float spread = 0.3f;
    /// Extra acceleration in m/s².
    Vec3 gravity{0, 0.5f, 0};
    /// Particles start anywhere in this box (local, centred on the object), in m.
    Vec3 emitBox{0.2f, 0.2f, 0.2f};
    /// Length of a drawn particle along its velocity per m/s (rain streaks); 0 for round ones.
    float stretch = 0;
    /// Rain and snow fall around the main camera instead of the emitter.
    bool followCamera = false;
    /// Additive blending (fire), else alpha blending.
    bool additive = false;

    /// Spawns `count` particles at once (scaled by the quality level's density).
    void emit(int count);
    void clear() { particles_.clear(); }
    /// Advances `seconds`; the frame loop does this with the scaled frame time.
    void simulate(float seconds);
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    [[nodiscard]] Bounds worldBounds() const override;
    /// Colour and size of a particle now.
    [[nodiscard]] Color colorOf(const Particle& p) const;
    [[nodiscard]] float sizeOf(const Particle& p) const;

protected:
    void Update() override;

private:
    void spawn(const Vec3& origin);
    float random01();
    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    std::uint32_t rng_ = 0x9E3779B9u;
};

} // namespace engine
