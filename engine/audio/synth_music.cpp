// The music loop: four chords, pad, bass, plucked arpeggio with an echo, and a light drum kit.
#include "engine/audio/synth.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth_dsp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::synth {

namespace {

constexpr float SR = static_cast<float>(SAMPLE_RATE);
constexpr float BPM = 120;
constexpr float BEAT = 60 / BPM;
constexpr int BARS = 8;
constexpr int BEATS_PER_BAR = 4;

/// The loop as a ring: anything that rings past the end comes back in at the start.
class Ring {
public:
    explicit Ring(int frames) : frames_(frames), l_(static_cast<std::size_t>(frames)), r_(l_.size()) {}
    [[nodiscard]] int frames() const { return frames_; }
    void add(int frame, float left, float right) {
        const auto i = static_cast<std::size_t>(((frame % frames_) + frames_) % frames_);
        l_[i] += left;
        r_[i] += right;
    }
    std::vector<float>& left() { return l_; }
    std::vector<float>& right() { return r_; }

private:
    int frames_;
    std::vector<float> l_, r_;
};

int at(float seconds) {
    return static_cast<int>(std::lround(seconds * SR));
}

struct Chord {
    float bass;
    float tones[3];
};
// vi - IV - I - V in C major, voiced close so the pad moves smoothly.
constexpr Chord CHORDS[] = {
    {45, {57, 60, 64}}, // A minor
    {41, {57, 60, 65}}, // F major
    {48, {55, 60, 64}}, // C major
    {43, {55, 59, 62}}, // G major
};

/// A pad chord: two slightly detuned saws per note, softened, swelling in and fading out.
void addPad(Ring& ring, const Chord& chord, float start, float length) {
    const float release = 0.8f;
    for (int k = 0; k < 3; ++k) {
        const float hz = dsp::noteHz(chord.tones[k]);
        dsp::Saw a, b;
        a.phase = 0.13f * static_cast<float>(k);
        b.phase = 0.57f;
        dsp::Svf fl, fr;
        fl.set(1100, 0.7f, SR);
        fr.set(1100, 0.7f, SR);
        const int n = at(length + release);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / SR;
            const float env =
                std::min(1.0f, t / 0.35f) * (t > length ? std::exp(-(t - length) / (release * 0.3f)) : 1.0f);
            fl.tick(a.next(hz * 0.996f, SR));
            fr.tick(b.next(hz * 1.004f, SR));
            ring.add(at(start) + i, fl.low * env * 0.09f, fr.low * env * 0.09f);
        }
    }
}

/// A round, plucked bass note.
void addBass(Ring& ring, float note, float start) {
    const float hz = dsp::noteHz(note);
    dsp::Saw saw;
    dsp::Svf f;
    float sub = 0;
    const int n = at(0.3f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        f.process(saw.next(hz, SR), 180 + 700 * std::exp(-t / 0.06f), 0.9f, SR);
        sub += hz / SR;
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.16f);
        const float y = (f.low * 0.6f + std::sin(dsp::TWO_PI * sub) * 0.5f) * env * 0.32f;
        ring.add(at(start) + i, y, y);
    }
}

/// A bell-like pluck from two-operator FM whose brightness dies away quickly.
void addPluck(Ring& dry, float note, float start, float pan, float level) {
    const float hz = dsp::noteHz(note);
    const int n = at(0.6f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        const float index = 2.2f * std::exp(-t / 0.08f);
        const float y = std::sin(dsp::TWO_PI * hz * t + index * std::sin(dsp::TWO_PI * hz * 2 * t)) *
                        std::min(1.0f, t / 0.002f) * std::exp(-t / 0.2f) * level;
        dry.add(at(start) + i, y * (1 - pan), y * pan);
    }
}

void addKick(Ring& ring, float start) {
    float phase = 0;
    const int n = at(0.35f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        phase += (45 + 75 * std::exp(-t / 0.03f)) / SR;
        const float y = std::sin(dsp::TWO_PI * phase) * std::exp(-t / 0.16f) * 0.55f;
        ring.add(at(start) + i, y, y);
    }
}

void addSnare(Ring& ring, float start, dsp::Rng& rng) {
    dsp::Svf f;
    f.set(1900, 0.8f, SR);
    const int n = at(0.25f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        f.tick(rng.bipolar());
        const float y = (f.band * std::exp(-t / 0.06f) * 0.6f +
                         std::sin(dsp::TWO_PI * 185 * t) * std::exp(-t / 0.04f) * 0.3f) *
                        0.4f;
        ring.add(at(start) + i, y, y);
    }
}

void addHat(Ring& ring, float start, float level, float decay, dsp::Rng& rng) {
    dsp::Svf f;
    f.set(7500, 0.9f, SR);
    const int n = at(decay * 6);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SR;
        f.tick(rng.bipolar());
        const float y = f.high * std::exp(-t / decay) * level;
        ring.add(at(start) + i, y * 0.8f, y);
    }
}

/// Ping-pong echo around the ring: two laps let the feedback settle into a seamless loop.
void addEcho(Ring& out, Ring& dry, float delaySeconds, float feedback) {
    const int n = dry.frames(), d = at(delaySeconds);
    std::vector<float> l(static_cast<std::size_t>(n)), r(static_cast<std::size_t>(n));
    for (int lap = 0; lap < 2; ++lap)
        for (int i = 0; i < n; ++i) {
            const auto j = static_cast<std::size_t>(((i - d) % n + n) % n);
            const auto k = static_cast<std::size_t>(i);
            // Each repeat crosses to the other side.
            const float in = (dry.left()[j] + dry.right()[j]) * 0.5f;
            l[k] = (in + r[j]) * feedback;
            r[k] = l[j] * feedback;
        }
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out.add(i, dry.left()[k] + l[k] * 0.6f, dry.right()[k] + r[k] * 0.6f);
    }
}

} // namespace

std::shared_ptr<const AudioClip> makeMusicLoop() {
    dsp::Rng rng(2024);
    const int frames = at(BARS * BEATS_PER_BAR * BEAT);
    Ring mix(frames), arp(frames);
    const float eighth = BEAT / 2;
    // Bass figure per bar in eighths: root, octave and fifth, with rests for swing.
    const float bassFigure[8] = {0, -1, 0, 12, -1, 0, 7, 12};
    // Arpeggio shapes, one per chord, over the chord tones an octave up (3 = the root an octave higher).
    const int arpShapes[4][8] = {{0, 1, 2, 3, 2, 1, 2, 1},
                                 {0, 2, 1, 3, 1, 2, 0, 2},
                                 {2, 1, 0, 1, 2, 3, 2, 1},
                                 {0, 1, 2, 1, 3, 2, 1, 2}};
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& chord = CHORDS[bar / 2];
        const float barStart = static_cast<float>(bar * BEATS_PER_BAR) * BEAT;
        if (bar % 2 == 0) addPad(mix, chord, barStart, 2 * BEATS_PER_BAR * BEAT);
        for (int e = 0; e < 8; ++e) {
            const float t = barStart + static_cast<float>(e) * eighth;
            if (bassFigure[e] >= 0) addBass(mix, chord.bass + bassFigure[e], t);
            const int tone = arpShapes[bar / 2][e];
            const float note = (tone == 3 ? chord.tones[0] + 12 : chord.tones[tone]) + 12;
            addPluck(arp, note, t, 0.3f + 0.4f * static_cast<float>(e % 2), e % 4 == 0 ? 0.16f : 0.11f);
            addHat(mix, t, e % 2 ? 0.09f : 0.05f, bar % 2 == 1 && e == 7 ? 0.06f : 0.012f, rng);
        }
        for (int beat = 0; beat < BEATS_PER_BAR; ++beat) {
            const float t = barStart + static_cast<float>(beat) * BEAT;
            if (beat % 2 == 0)
                addKick(mix, t);
            else
                addSnare(mix, t, rng);
        }
        if (bar % 2 == 1) addKick(mix, barStart + 3.5f * BEAT); // a push into the next chord
    }
    addEcho(mix, arp, 0.75f * BEAT, 0.35f);

    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out[2 * k] = std::tanh(mix.left()[k] * 1.1f);
        out[2 * k + 1] = std::tanh(mix.right()[k] * 1.1f);
    }
    dsp::normalize(out, 0.7f);
    return AudioClip::make("music_loop", 2, SAMPLE_RATE, std::move(out));
}

} // namespace engine::synth
