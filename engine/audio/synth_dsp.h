// engine/audio/synth_dsp.h — small signal-processing parts the synthesized sounds are built from.
// Internal to the audio module.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine::dsp {

inline constexpr float TWO_PI = 2 * std::numbers::pi_v<float>;

/// Repeatable noise: the same seed gives the same sound on every machine.
class Rng {
public:
    explicit Rng(std::uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /// Uniform in 0..1.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in -1..1.
    float bipolar() { return unit() * 2 - 1; }

private:
    std::uint32_t state_;
};

/// Coefficient of a one-pole smoother reaching 63 % of a step in `seconds`.
[[nodiscard]] inline float smoothing(float seconds, float sampleRate) {
    return 1 - std::exp(-1 / (std::max(seconds, 1e-6f) * sampleRate));
}

/// One-pole low-pass; `cutoff` may change every sample.
struct OnePole {
    float y = 0;
    float lowpass(float x, float cutoff, float sampleRate) {
        y += (1 - std::exp(-TWO_PI * cutoff / sampleRate)) * (x - y);
        return y;
    }
};

/// State-variable filter in the trapezoidal form, stable under fast cutoff changes. `set` once
/// and `tick` per sample, or `process` when the cutoff moves every sample.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;
    void set(float cutoff, float q, float sampleRate) {
        const float g =
            std::tan(std::numbers::pi_v<float> * std::min(cutoff, sampleRate * 0.45f) / sampleRate);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void tick(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
    void process(float x, float cutoff, float q, float sampleRate) {
        set(cutoff, q, sampleRate);
        tick(x);
    }
};

/// Removes the steady offset pulse trains carry.
struct DcBlocker {
    float x1 = 0, y1 = 0;
    float process(float x, float r = 0.995f) {
        const float y = x - x1 + r * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

/// Correction that takes the alias-making corner off a saw or square step (poly-BLEP).
[[nodiscard]] inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

/// Band-limited sawtooth.
struct Saw {
    float phase = 0;
    float next(float frequency, float sampleRate) {
        const float dt = frequency / sampleRate;
        float v = 2 * phase - 1 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1) phase -= 1;
        return v;
    }
};

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] inline float noteHz(float note) {
    return 440.0f * std::exp2((note - 69) / 12);
}

/// Scales `samples` so the loudest one is `peak`.
void normalize(std::vector<float>& samples, float peak);
/// Short fades at both ends so a one-shot starts and ends at silence (`channels` interleaved).
void fadeEnds(std::vector<float>& samples, int channels, int fadeInFrames, int fadeOutFrames);
/// Cross-fades the last `fadeFrames` into the first ones and drops them, so the clip loops without
/// a seam.
void closeLoop(std::vector<float>& samples, int channels, int fadeFrames);

} // namespace engine::dsp
