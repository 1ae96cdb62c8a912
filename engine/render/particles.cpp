/*
 * Runs a particle system on the CPU. Each frame `Update` passes the scaled frame time to
 * `simulate`, which ages and moves the live particles, drops the expired ones and then spawns new
 * ones at a steady rate; `emit` adds a burst on top. Both go through `spawn`, which holds the
 * particle cap and randomizes each start. Colour and size are not stored per step but worked out
 * from a particle's age when asked for.
 */
#include "engine/render/particles.h"

#include "engine/core/time.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Stretch, camera following and additive blending are reset first, because only the presets that
// need them set them; otherwise rain's streaks would survive a switch to smoke.
void ParticleEmitter::applyPreset(ParticlePreset p) {
    preset = p;
    stretch = 0;
    followCamera = false;
    additive = false;
    switch (p) {
    case ParticlePreset::Smoke:
        rate = 12, maxParticles = 120, lifetime = 3, startSize = 0.6f, endSize = 2.5f;
        startColor = Color(0.35f, 0.35f, 0.35f, 0.55f), endColor = Color(0.6f, 0.6f, 0.6f, 0);
        speed = 1.2f, direction = {0, 1, 0}, spread = 0.3f, gravity = {0, 0.4f, 0}, emitBox = Vec3(0.3f);
        break;
    case ParticlePreset::Explosion:
        // With no steady emission, these particles come only from calls to `emit`.
        emitting = false, rate = 0, maxParticles = 160, lifetime = 1.2f, startSize = 1.2f, endSize = 4;
        startColor = Color(1, 0.75f, 0.3f, 1), endColor = Color(0.25f, 0.2f, 0.2f, 0);
        speed = 9, direction = {0, 1, 0}, spread = 1, gravity = {0, -2, 0}, emitBox = Vec3(0.5f);
        additive = true;
        break;
    case ParticlePreset::Dust:
        rate = 30, maxParticles = 150, lifetime = 1.5f, startSize = 0.4f, endSize = 1.8f;
        startColor = Color(0.55f, 0.47f, 0.36f, 0.5f), endColor = Color(0.6f, 0.53f, 0.42f, 0);
        speed = 1.5f, direction = {0, 0.6f, -1}, spread = 0.5f, gravity = {0, 0.2f, 0}, emitBox = Vec3(0.3f);
        break;
    case ParticlePreset::Rain:
        rate = 900, maxParticles = 1500, lifetime = 1.2f, startSize = 0.03f, endSize = 0.03f;
        startColor = Color(0.7f, 0.75f, 0.85f, 0.45f), endColor = Color(0.7f, 0.75f, 0.85f, 0.45f);
        speed = 16, direction = {0, -1, 0}, spread = 0.02f, gravity = {0, 0, 0}, emitBox = {40, 2, 40};
        stretch = 0.035f, followCamera = true;
        break;
    case ParticlePreset::Snow:
        rate = 300, maxParticles = 1500, lifetime = 5, startSize = 0.08f, endSize = 0.08f;
        startColor = Color(1, 1, 1, 0.9f), endColor = Color(1, 1, 1, 0.9f);
        speed = 1.5f, direction = {0, -1, 0}, spread = 0.4f, gravity = {0, 0, 0}, emitBox = {40, 2, 40};
        followCamera = true;
        break;
    }
}

// A xorshift generator: the state must never be zero, or it would stay zero. The low 24 bits are
// used because a float holds them exactly, so the result covers 0 to 1 with both ends included.
// Emitters start from the same seed and so repeat the same sequence.
float ParticleEmitter::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleEmitter::spawn(const Vec3& origin) {
    // At the cap new particles are dropped; older ones are not replaced.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    const Vec3 jitter{random01() - 0.5f, random01() - 0.5f, random01() - 0.5f};
    const Transform& t = transform();
    // The jitter is -0.5..0.5 per axis, so `emitBox` is the full edge length, turned with the
    // object.
    p.position = origin + t.rotation() * (jitter * emitBox);
    const Vec3 dir = t.rotation() * normalizedOrZero(direction);
    const Vec3 rnd = normalizedOrZero(Vec3{random01() - 0.5f, random01() - 0.5f, random01() - 0.5f});
    // Speed varies by 25% either way and lifetime by 20%, so a lifetime of 3 s becomes 2.4 to 3.6
    // s and a burst doesn't vanish all at once.
    p.velocity = normalizedOrZero(dir + rnd * spread) * speed * (0.75f + 0.5f * random01());
    p.lifetime = lifetime * (0.8f + 0.4f * random01());
    p.size = 0.85f + 0.3f * random01();
    particles_.push_back(p);
}

void ParticleEmitter::emit(int count) {
    const float density = QualitySettings::current().particleDensity;
    // Rounding up keeps small bursts visible: one particle at density 0.5 still spawns one.
    const int n = static_cast<int>(std::ceil(static_cast<float>(count) * density));
    Vec3 origin = transform().position();
    if (followCamera)
        if (Camera* cam = Camera::main()) origin = cam->transform().position() + Vec3(0, 12, 0);
    for (int i = 0; i < n; ++i)
        spawn(origin);
}

void ParticleEmitter::simulate(float seconds) {
    if (seconds <= 0) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    // Expired particles go before new ones spawn, which frees room under the cap and keeps age /
    // lifetime below 1 for those that remain.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting || rate <= 0) return;
    // Carries the fraction of a particle over to the next frame, since truncating it each time
    // would starve low rates. At rate 30, density 1 and 0.01 s frames the debt grows by 0.3; the
    // fourth frame reaches 1.2, spawns one and keeps 0.2.
    emitDebt_ += rate * seconds * QualitySettings::current().particleDensity;
    const int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Vec3 origin = transform().position();
    if (followCamera)
        if (Camera* cam = Camera::main()) origin = cam->transform().position() + Vec3(0, 12, 0);
    for (int i = 0; i < whole; ++i)
        spawn(origin);
}

void ParticleEmitter::Update() {
    simulate(Time::deltaTime());
}

Bounds ParticleEmitter::worldBounds() const {
    // An empty emitter still gets a 1 m box around its object, as there is no first particle to
    // start from.
    if (particles_.empty()) {
        const Vec3 p = transform().position();
        return {p - Vec3(0.5f), p + Vec3(0.5f)};
    }
    Bounds b{particles_.front().position, particles_.front().position};
    for (const Particle& p : particles_) {
        b.min = glm::min(b.min, p.position);
        b.max = glm::max(b.max, p.position);
    }
    // The positions are points, so the box grows by the larger of the two sizes to cover what is
    // drawn around them.
    const float pad = std::max(startSize, endSize);
    b.min -= Vec3(pad);
    b.max += Vec3(pad);
    return b;
}

Color ParticleEmitter::colorOf(const Particle& p) const {
    // A particle without a lifetime counts as finished and gets the end colour, which avoids
    // dividing by zero.
    return lerp(startColor, endColor, p.lifetime > 0 ? p.age / p.lifetime : 1);
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    return lerp(startSize, endSize, p.lifetime > 0 ? p.age / p.lifetime : 1) * p.size;
}

} // namespace engine
