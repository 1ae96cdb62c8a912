// engine/audio/engine_note.h — a live combustion-engine voice driven by engine speed and throttle.
#pragma once
#include "engine/audio/audio_generator.h"
#include "engine/audio/synth_dsp.h"

#include <atomic>
#include <cstdint>

namespace engine {

struct EngineNoteSettings {
    int cylinders = 4;       ///< a four-stroke engine fires cylinders / 2 times per revolution
    float idleSpeed = 800;   ///< rpm the note never drops below
    float maxSpeed = 6500;   ///< rpm at which the note is brightest
    float exhaustHz = 110;   ///< resonance of the exhaust pipe, fixed whatever the speed
    float intakeHz = 460;    ///< resonance of the intake, heard more under load
    float roughness = 0.05f; ///< random variation of each firing, 0..1
    std::uint32_t seed = 1;
};

/// The pitch follows the engine speed (the firing rate is the note's fundamental) while the
/// resonances stay put, so it sounds like one engine revving rather than a sample sped up; the
/// throttle (load) makes it louder, brighter and rougher. Setters are thread-safe and the voice
/// glides to new values in a few tens of ms, so a once-a-frame update sounds continuous.
class EngineNote final : public AudioGenerator {
public:
    explicit EngineNote(EngineNoteSettings settings = {});

    /// Engine speed in rpm; values under the idle speed are heard as idle.
    void setEngineSpeed(float rpm) { targetSpeed_.store(rpm); }
    [[nodiscard]] float engineSpeed() const { return targetSpeed_.load(); }
    /// The speed at which the timbre is at its brightest, in rpm (> idle speed).
    void setMaxEngineSpeed(float rpm) { maxSpeed_.store(rpm); }
    [[nodiscard]] float maxEngineSpeed() const { return maxSpeed_.load(); }
    /// 0 (coasting) .. 1 (full load), clamped.
    void setThrottle(float throttle) {
        targetThrottle_.store(throttle < 0 ? 0 : (throttle > 1 ? 1 : throttle));
    }
    [[nodiscard]] float throttle() const { return targetThrottle_.load(); }

    /// The note's fundamental at `rpm` in Hz: firings per second.
    [[nodiscard]] float firingFrequency(float rpm) const;
    [[nodiscard]] const EngineNoteSettings& settings() const { return settings_; }

    void generate(float* out, int frames, float sampleRate, float pitch) override;
    /// Jumps to the set speed and throttle instead of gliding from the old ones.
    void restart() override { primed_ = false; }

private:
    EngineNoteSettings settings_;
    std::atomic<float> targetSpeed_;
    std::atomic<float> targetThrottle_{0};
    std::atomic<float> maxSpeed_;
    // Audio-thread state.
    bool primed_ = false;
    float speed_ = 0, load_ = 0;
    float phase_ = 0;
    int cylinder_ = 0;
    float pulseGain_ = 1;
    dsp::Svf exhaust_, intake_;
    dsp::OnePole tone_;
    dsp::DcBlocker dc_;
    dsp::Rng rng_;
};

} // namespace engine
