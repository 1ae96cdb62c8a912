#include "engine/audio/engine_note.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Cylinders never fire quite alike; this uneven pattern gives the lope of a real engine.
constexpr float CYLINDER_GAIN[] = {1.0f, 0.9f, 0.96f, 0.87f, 0.94f, 0.91f, 0.98f, 0.89f};
constexpr float SPEED_GLIDE_S = 0.03f;
constexpr float LOAD_GLIDE_S = 0.06f;
} // namespace

EngineNote::EngineNote(EngineNoteSettings settings)
    : settings_(settings), targetSpeed_(settings.idleSpeed), maxSpeed_(settings.maxSpeed),
      rng_(settings.seed) {
    settings_.cylinders = std::max(settings_.cylinders, 1);
}

float EngineNote::firingFrequency(float rpm) const {
    return std::max(rpm, settings_.idleSpeed) / 60.0f * static_cast<float>(settings_.cylinders) / 2.0f;
}

void EngineNote::generate(float* out, int frames, float sampleRate, float pitch) {
    const float targetSpeed = std::max(targetSpeed_.load(), settings_.idleSpeed);
    const float targetLoad = targetThrottle_.load();
    const float maxSpeed = std::max(maxSpeed_.load(), settings_.idleSpeed + 1);
    if (!primed_) {
        speed_ = targetSpeed;
        load_ = targetLoad;
        primed_ = true;
    }
    const float speedK = dsp::smoothing(SPEED_GLIDE_S, sampleRate);
    const float loadK = dsp::smoothing(LOAD_GLIDE_S, sampleRate);
    const float cylinders = static_cast<float>(settings_.cylinders);
    const int gains = static_cast<int>(std::size(CYLINDER_GAIN));

    for (int i = 0; i < frames; ++i) {
        speed_ += (targetSpeed - speed_) * speedK;
        load_ += (targetLoad - load_) * loadK;
        const float rev =
            std::clamp((speed_ - settings_.idleSpeed) / (maxSpeed - settings_.idleSpeed), 0.0f, 1.0f);
        const float firing = speed_ / 60.0f * cylinders / 2.0f * pitch;

        phase_ += firing / sampleRate;
        if (phase_ >= 1) {
            phase_ -= std::floor(phase_);
            cylinder_ = (cylinder_ + 1) % settings_.cylinders;
            pulseGain_ = CYLINDER_GAIN[cylinder_ % gains] * (1 + settings_.roughness * rng_.bipolar());
        }

        // Each firing is a short pressure pulse; under load it is sharper, so richer in harmonics.
        const float widthSeconds = 0.0024f - 0.0014f * load_;
        const float width = std::min(widthSeconds * firing, 0.6f);
        float pulse = 0;
        if (phase_ < width) {
            const float s = std::sin(std::numbers::pi_v<float> * phase_ / width);
            pulse = s * s * pulseGain_;
        }
        // Combustion noise rides on each pulse and grows with load.
        const float breath = rng_.bipolar() * std::exp(-phase_ * 5) * (0.08f + 0.3f * load_);
        const float source = pulse + breath * pulse * 2 + breath * 0.15f;

        exhaust_.process(source, settings_.exhaustHz, 2.2f, sampleRate);
        intake_.process(source, settings_.intakeHz, 3.0f, sampleRate);
        const float body = tone_.lowpass(source, 500 + 2600 * load_ + 1800 * rev, sampleRate);

        // The firing rate itself is strong in a real engine; it keeps the note from sounding an
        // octave up when a resonance lands on a harmonic.
        const float thump = std::sin(dsp::TWO_PI * phase_) * pulseGain_;
        float y = body * 1.4f + exhaust_.band * 1.1f + intake_.band * (0.2f + 0.5f * load_) + thump * 0.3f;
        const float drive = 1.2f + 2.8f * load_;
        y = std::tanh(y * drive);
        y = dc_.process(y);
        out[i] = y * (0.4f + 0.6f * load_) * (0.75f + 0.25f * rev) * 0.7f;
    }
}

} // namespace engine
