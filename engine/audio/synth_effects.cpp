// The effect sounds: tyres, impacts, the explosion, the chime and a steady engine loop.
#include "engine/audio/synth.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/engine_note.h"
#include "engine/audio/synth_dsp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine::synth {

namespace {

constexpr float SR = static_cast<float>(SAMPLE_RATE);

int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds * SR));
}

/// A value that wanders: a new random target every `interval` s, approached smoothly.
struct Wander {
    // Shared by reference: wanderers and noise draw from one stream, so the order of calls shapes
    // the sound.
    dsp::Rng& rng;
    float interval;
    float value = 0, target = 0;
    // Starting at 0 makes the first `next` pick a target at once.
    int left = 0;
    float next() {
        if (--left <= 0) {
            target = rng.bipolar();
            // An interval of 0.18 s gives holds between 0.09 and 0.27 s, so the changes never fall
            // into a regular rhythm.
            left = framesFor(interval * (0.5f + rng.unit()));
        }
        // Moves part of the way to a target within -1..1, so the value stays in that range too.
        value += (target - value) * dsp::smoothing(interval * 0.5f, SR);
        return value;
    }
};

/// A short burst of band-passed noise (a stone, a shard) added at `start`.
void addGrain(std::vector<float>& out, int start, float seconds, float hz, float level, dsp::Rng& rng) {
    // A fresh filter for each grain, so no ringing carries over from the one before.
    dsp::Svf f;
    f.set(hz, 1.5f, SR);
    const int n = framesFor(seconds);
    // A grain that reaches past the buffer is cut, and one that starts past it adds nothing;
    // `start` must not be negative.
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / SR;
        f.tick(rng.bipolar());
        // The envelope has fallen to about 4 % by the grain's end, so stopping there leaves hardly
        // a click.
        out[static_cast<std::size_t>(start + i)] += f.band * level * std::exp(-t / (seconds * 0.3f));
    }
}

} // namespace

std::shared_ptr<const AudioClip> makeTyreSqueal(std::uint32_t seed) {
    dsp::Rng rng(seed);
    const float loopSeconds = 2.4f, fadeSeconds = 0.25f;
    // The extra 0.25 s is used up by `closeLoop`, leaving a loop of 2.4 s.
    const int n = framesFor(loopSeconds + fadeSeconds);
    std::vector<float> out(static_cast<std::size_t>(n));
    Wander pitch{rng, 0.18f}, chatter{rng, 0.035f}, grip{rng, 0.4f};
    dsp::Svf hiss;
    hiss.set(2600, 1.2f, SR);
    float phaseA = 0, phaseB = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        // The rubber sticks and slips: pitch wanders a few percent and trembles quickly.
        const float f = 1080 * (1 + 0.08f * pitch.next() + 0.012f * std::sin(dsp::TWO_PI * 9 * t));
        // Both modulations together keep `f` within about 981 to 1179 Hz. Adding it up as phase
        // lets the pitch move without jumps in the wave.
        phaseA += f / SR;
        phaseB += f * 1.013f / SR; // a second patch of tread, slightly off, makes it beat
        // Dropping whole turns keeps the floats small and precise. The tone does not change,
        // because the partials below are whole multiples of the phase.
        phaseA -= std::floor(phaseA);
        phaseB -= std::floor(phaseB);
        const float a = dsp::TWO_PI * phaseA, b = dsp::TWO_PI * phaseB;
        const float tone = std::sin(a) + 0.4f * std::sin(2 * a) + 0.2f * std::sin(3 * a) +
                           0.08f * std::sin(5 * a) + 0.7f * (std::sin(b) + 0.3f * std::sin(2 * b));
        hiss.tick(rng.bipolar());
        const float amp = 0.75f + 0.25f * chatter.next();
        out[static_cast<std::size_t>(i)] =
            (tone * 0.45f * (0.8f + 0.2f * grip.next()) + hiss.band * 0.2f) * amp;
    }
    dsp::closeLoop(out, 1, framesFor(fadeSeconds));
    // After the cross-fade, because summing the two ends can raise the peak.
    dsp::normalize(out, 0.6f);
    return AudioClip::make("tyre_squeal", 1, SAMPLE_RATE, std::move(out));
}

std::shared_ptr<const AudioClip> makeGravelSkid(std::uint32_t seed) {
    dsp::Rng rng(seed);
    const float loopSeconds = 2.4f, fadeSeconds = 0.25f;
    const int n = framesFor(loopSeconds + fadeSeconds);
    std::vector<float> out(static_cast<std::size_t>(n));
    Wander crunch{rng, 0.06f}, surge{rng, 0.3f};
    dsp::Svf rumble, hiss;
    rumble.set(260, 0.8f, SR);
    hiss.set(2200, 0.7f, SR);
    for (int i = 0; i < n; ++i) {
        // Each filter gets its own random draw, so rumble and hiss are independent noises.
        rumble.tick(rng.bipolar());
        hiss.tick(rng.bipolar());
        const float amp = 0.7f + 0.3f * crunch.next();
        out[static_cast<std::size_t>(i)] =
            (rumble.low * 0.9f + hiss.band * 0.35f * (0.8f + 0.2f * surge.next())) * amp;
    }
    // Stones thrown against the body and each other: a dense, uneven patter.
    for (int at = 0; at < n;) {
        // Gaps run from 2 to 14 ms, about 125 stones per second. `at` moves before it is used, so
        // the last grain may begin past the end, where `addGrain` drops it.
        at += framesFor(0.002f + 0.012f * rng.unit());
        addGrain(out, at, 0.003f + 0.006f * rng.unit(), 1400 + 4200 * rng.unit(), 0.2f + 0.5f * rng.unit(),
                 rng);
    }
    // Comes after the stones, so grains near the end are blended across the seam as well.
    dsp::closeLoop(out, 1, framesFor(fadeSeconds));
    dsp::normalize(out, 0.6f);
    return AudioClip::make("gravel_skid", 1, SAMPLE_RATE, std::move(out));
}

std::shared_ptr<const AudioClip> makeImpact(float strength, std::uint32_t seed) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // The strength shifts the seed, for example 3 to 503 at 0.5, so each impact level has its own
    // noise and not just a louder copy.
    dsp::Rng rng(seed + static_cast<std::uint32_t>(s * 1000));
    const float seconds = 0.35f + 0.65f * s;
    const int n = framesFor(seconds);
    std::vector<float> out(static_cast<std::size_t>(n));

    // The thud: a body resonance whose pitch sags as the hit spends itself.
    const float thudStart = 80 + 70 * s, thudDecay = 0.07f + 0.12f * s;
    // The crack of contact: noise, brighter for harder hits.
    const float crackDecay = 0.008f + 0.025f * s, crackLevel = 0.3f + 0.6f * s;
    // Panels ringing after a hard hit: inharmonic partials of bent sheet metal.
    const float clank = std::max(0.0f, s - 0.35f) * 1.2f;
    const float partials[] = {287, 491, 813, 1187, 1710};
    float partialLevel[5], partialDecay[5];
    for (int p = 0; p < 5; ++p) {
        partialLevel[p] = (0.4f + 0.6f * rng.unit()) / static_cast<float>(p + 1);
        // Higher partials die sooner: at full strength the first decays over 0.27 s and the fifth
        // over 0.12 s.
        partialDecay[p] = (0.18f - 0.025f * static_cast<float>(p)) * (0.5f + s);
    }
    dsp::OnePole crackTone;
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        // At full strength the pitch starts at 150 Hz, is near 79 Hz after 40 ms and settles
        // towards 38. The phase is summed step by step because sin(f * t) would bend wrongly while
        // `f` changes.
        const float f = 38 + (thudStart - 38) * std::exp(-t / 0.04f);
        phase += f / SR;
        // A ramp of 72 frames from zero, so the thud does not start with a click.
        const float attack = std::min(1.0f, t / 0.0015f);
        float y = std::sin(dsp::TWO_PI * phase) * std::exp(-t / thudDecay) * attack;
        // At full strength the cutoff drops from 5900 Hz towards 200, so the crack dulls as it
        // fades.
        y += crackTone.lowpass(rng.bipolar(), (700 + 5000 * s) * std::exp(-t / 0.05f) + 200, SR) *
             crackLevel * std::exp(-t / crackDecay) * 2 * std::min(1.0f, t / 0.0005f);
        // `clank` is 0 up to strength 0.35, so softer hits skip the partials; at 1 it is 0.65 *
        // 1.2 = 0.78.
        if (clank > 0)
            for (int p = 0; p < 5; ++p)
                y += clank * partialLevel[p] * std::sin(dsp::TWO_PI * partials[p] * t) *
                     std::exp(-t / partialDecay[p]) * attack * 0.35f;
        out[static_cast<std::size_t>(i)] = y;
    }
    // Debris of a crash: bits falling and rattling for a while.
    if (s > 0.6f) {
        // Strength 0.75 throws 11 pieces, full strength 14.
        const int pieces = 4 + static_cast<int>(10 * s);
        for (int k = 0; k < pieces; ++k) {
            // In a 1 s crash the pieces start between 0.03 and 0.43 s; later ones are quieter, as
            // the level falls with `at`.
            const float at = 0.03f + 0.4f * rng.unit() * seconds;
            addGrain(out, framesFor(at), 0.004f + 0.01f * rng.unit(), 900 + 3500 * rng.unit(),
                     0.8f * (1 - at / seconds), rng);
        }
    }
    // Sets the final loudness, from 0.35 to 0.95 with strength; the levels above only balance the
    // layers against each other.
    dsp::normalize(out, 0.35f + 0.6f * s);
    // No fade-in: every layer already starts from zero, and a fade would soften the hit.
    dsp::fadeEnds(out, 1, 0, framesFor(0.03f));
    return AudioClip::make("impact_" + std::to_string(static_cast<int>(std::lround(s * 100))), 1, SAMPLE_RATE,
                           std::move(out));
}

std::shared_ptr<const AudioClip> makeExplosion(std::uint32_t seed) {
    dsp::Rng rng(seed);
    const float seconds = 3.2f;
    const int n = framesFor(seconds);
    std::vector<float> out(static_cast<std::size_t>(n) * 2);
    // Two noise streams give the blast its width; the boom is the same in both ears.
    dsp::Rng rngL(seed * 3 + 1), rngR(seed * 5 + 2);
    dsp::Svf bodyL, bodyR, rumbleL, rumbleR;
    // The rumble cutoff is fixed, so one `set` serves all ticks; the body filters sweep and go
    // through `process` instead.
    rumbleL.set(90, 0.7f, SR);
    rumbleR.set(90, 0.7f, SR);
    float boomPhase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        const float attack = std::min(1.0f, t / 0.004f);
        const float crack = t < 0.03f ? (1 - t / 0.03f) * std::min(1.0f, t / 0.001f) : 0;
        // Falls from 6150 Hz to about 2357 after 0.25 s and on towards 150, so the blast darkens
        // as it dies.
        const float cutoff = 6000 * std::exp(-t / 0.25f) + 150;
        const float nl = rngL.bipolar(), nr = rngR.bipolar();
        bodyL.process(nl, cutoff, 0.8f, SR);
        bodyR.process(nr, cutoff, 0.8f, SR);
        rumbleL.tick(nl);
        rumbleR.tick(nr);
        // The boom slides from 78 Hz down towards 28.
        boomPhase += (28 + 50 * std::exp(-t / 0.15f)) / SR;
        const float boom = std::sin(dsp::TWO_PI * boomPhase) * std::exp(-t / 0.6f) * attack * 0.9f;
        const float bodyEnv = std::exp(-t / 0.7f) * attack;
        // Rises over about 50 ms while the blast is loudest, then outlasts it with the slower 1.3
        // s decay.
        const float rumbleEnv = (1 - std::exp(-t / 0.05f)) * std::exp(-t / 1.3f) * 5;
        out[2 * static_cast<std::size_t>(i)] =
            boom + bodyL.low * bodyEnv + rumbleL.low * rumbleEnv + nl * crack * 0.8f;
        out[2 * static_cast<std::size_t>(i) + 1] =
            boom + bodyR.low * bodyEnv + rumbleR.low * rumbleEnv + nr * crack * 0.8f;
    }
    // Burning debris crackles, thinning out, scattered left and right.
    std::vector<float> grain(static_cast<std::size_t>(framesFor(0.01f)));
    for (float t = 0.15f; t < 2.4f;) {
        // The random part grows with time: gaps reach up to about 62 ms at 0.15 s and 154 ms at 2
        // s.
        t += 0.004f + 0.05f * rng.unit() * (1 + t);
        const int at = framesFor(t);
        const float pan = rng.unit();
        // `addGrain` adds to what is there, so the reused buffer must be cleared. Its 10 ms hold
        // the longest grain, which is 6 ms.
        std::fill(grain.begin(), grain.end(), 0.0f);
        addGrain(grain, 0, 0.002f + 0.004f * rng.unit(), 2500 + 4000 * rng.unit(), 0.9f * std::exp(-t / 0.9f),
                 rng);
        for (std::size_t i = 0; i < grain.size() && at + static_cast<int>(i) < n; ++i) {
            const std::size_t f = static_cast<std::size_t>(at) + i;
            // A pan of 0.25 puts 0.75 of the grain on the left and 0.25 on the right.
            out[2 * f] += grain[i] * (1 - pan);
            out[2 * f + 1] += grain[i] * pan;
        }
    }
    dsp::normalize(out, 0.9f);
    dsp::fadeEnds(out, 2, 0, framesFor(0.4f));
    return AudioClip::make("explosion", 2, SAMPLE_RATE, std::move(out));
}

std::shared_ptr<const AudioClip> makeCheckpointChime() {
    const float seconds = 1.4f;
    const int n = framesFor(seconds);
    std::vector<float> out(static_cast<std::size_t>(n));
    // C6, E6, G6: a major arpeggio reads as "done" in any culture of game sounds.
    const float notes[] = {84, 88, 91};
    // The first three partials are harmonic; the one at 4.2 is not, and its quick decay leaves
    // only a metallic strike at the start.
    const float ratios[] = {1, 2, 3, 4.2f}, levels[] = {1, 0.35f, 0.12f, 0.06f},
                decays[] = {0.6f, 0.35f, 0.2f, 0.08f};
    for (int k = 0; k < 3; ++k) {
        // Notes enter at 0, 75 and 150 ms and ring on over each other, since each is added to the
        // same buffer.
        const float start = 0.075f * static_cast<float>(k);
        const float hz = dsp::noteHz(notes[k]);
        // The last note rings longest: its fundamental decays over 0.84 s against 0.48 for the
        // others.
        const float sustain = k == 2 ? 1.4f : 0.8f;
        for (int i = framesFor(start); i < n; ++i) {
            const float t = static_cast<float>(i) / SR - start;
            const float attack = std::min(1.0f, t / 0.003f);
            float y = 0;
            for (int p = 0; p < 4; ++p)
                y += levels[p] * std::sin(dsp::TWO_PI * hz * ratios[p] * t) *
                     std::exp(-t / (decays[p] * sustain));
            out[static_cast<std::size_t>(i)] += y * attack * (k == 2 ? 1.0f : 0.8f);
        }
    }
    dsp::normalize(out, 0.5f);
    dsp::fadeEnds(out, 1, 0, framesFor(0.1f));
    return AudioClip::make("checkpoint_chime", 1, SAMPLE_RATE, std::move(out));
}

std::shared_ptr<const AudioClip> makeEngineLoop(float rpm, float throttle) {
    EngineNote note;
    note.setEngineSpeed(rpm);
    note.setThrottle(throttle);
    // A whole number of engine cycles (two turns, every cylinder once), so the seam is in phase.
    const float cycle = static_cast<float>(note.settings().cylinders) / note.firingFrequency(rpm);
    // Four cylinders firing at 50 Hz would make a cycle of 0.08 s, and 25 of them fill 2 s. The
    // `max` keeps one whole cycle when the rounding would give none.
    const float loopSeconds = std::max(1.0f, std::round(2.0f / cycle)) * cycle, fadeSeconds = 0.1f;
    std::vector<float> out(static_cast<std::size_t>(framesFor(loopSeconds + fadeSeconds)));
    note.generate(out.data(), static_cast<int>(out.size()), SR, 1); // first pass settles the filters
    note.generate(out.data(), static_cast<int>(out.size()), SR, 1);
    // The tail lies a whole number of cycles after the head, so the two blend in phase wherever in
    // the cycle the second pass began.
    dsp::closeLoop(out, 1, framesFor(fadeSeconds));
    return AudioClip::make("engine_loop", 1, SAMPLE_RATE, std::move(out));
}

} // namespace engine::synth
