/*
 * Sums voices into interleaved stereo: `mix` walks the output in blocks, `mixVoice` adds one
 * voice's scaled samples to the shared bus, and `softLimit` bends each sum into range on its way
 * out. Voice setters change fields under the voice's own mutex, and `mixVoice` holds that mutex
 * for a whole block, so a change lands on a block boundary. Locks nest in one order, the mixer's
 * first and then a voice's; no Voice method takes the mixer's. The scratch buffers belong to
 * whoever holds the mixer's mutex.
 */
#include "engine/audio/mixer.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_generator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextMixerId{1};

VoiceParams clampParams(VoiceParams p) {
    p.volume = std::clamp(p.volume, 0.0f, 1.0f);
    // A pitch of 0 is legal: a clip then holds its position while the voice stays Playing.
    p.pitch = std::clamp(p.pitch, 0.0f, 4.0f);
    p.pan = std::clamp(p.pan, -1.0f, 1.0f);
    return p;
}
} // namespace

float softLimit(float x) {
    // A NaN would otherwise pass through the curve and the `min` below and reach the output.
    if (std::isnan(x)) return 0;
    const float ax = std::fabs(x);
    constexpr float K = Mixer::LIMITER_KNEE;
    if (ax <= K) return x;
    // An input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94. For large inputs tanh rounds to
    // exactly 1 in float, so the `min` below is what keeps the result under 1.
    const float y = K + (1 - K) * std::tanh((ax - K) / (1 - K));
    return std::copysign(std::min(y, 0.99999f), x);
}

void Voice::setClip(std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(mutex_);
    clip_ = std::move(clip);
    // The old position counts frames of the old clip. The state is left alone, so a playing voice
    // goes straight on with the new clip from its start.
    position_ = 0;
}

void Voice::setGenerator(std::shared_ptr<AudioGenerator> generator) {
    std::lock_guard lock(mutex_);
    generator_ = std::move(generator);
}

void Voice::setParams(const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    params_ = clampParams(params);
}

VoiceParams Voice::params() const {
    std::lock_guard lock(mutex_);
    return params_;
}

void Voice::play() {
    std::lock_guard lock(mutex_);
    state_ = VoiceState::Playing;
    position_ = 0;
    // Makes the next block choose its starting gains anew instead of ramping from those of an
    // earlier playback.
    gainsPrimed_ = false;
    if (generator_) generator_->restart();
}

void Voice::pause() {
    std::lock_guard lock(mutex_);
    if (state_ == VoiceState::Playing) state_ = VoiceState::Paused;
}

void Voice::resume() {
    std::lock_guard lock(mutex_);
    if (state_ != VoiceState::Paused) return;
    state_ = VoiceState::Playing;
    gainsPrimed_ = false;
}

void Voice::stop() {
    std::lock_guard lock(mutex_);
    state_ = VoiceState::Stopped;
    position_ = 0;
}

VoiceState Voice::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

double Voice::time() const {
    std::lock_guard lock(mutex_);
    return clip_ ? position_ / clip_->sampleRate() : 0.0;
}

void Voice::setTime(double seconds) {
    std::lock_guard lock(mutex_);
    if (!clip_) return;
    // The very end is a legal position: at the next block a one-shot stops there and a loop wraps
    // to 0.
    position_ = std::clamp(seconds * clip_->sampleRate(), 0.0, static_cast<double>(clip_->frames()));
}

void Voice::release() {
    std::lock_guard lock(mutex_);
    // Nothing sets this back, so a later `play` changes the state but the voice stays silent.
    released_ = true;
    state_ = VoiceState::Stopped;
}

bool Voice::released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate), id_(nextMixerId.fetch_add(1)), bus_(BLOCK_FRAMES * 2), mono_(BLOCK_FRAMES),
      stereo_(BLOCK_FRAMES * 2) {}

std::shared_ptr<Voice> Mixer::createVoice() {
    auto voice = std::make_shared<Voice>();
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
    return voice;
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::collect() {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [](const std::shared_ptr<Voice>& v) { return v->released(); });
}

void Mixer::setListenerVolume(float volume) {
    listenerVolume_.store(std::clamp(volume, 0.0f, 1.0f));
}

void Mixer::setListenerPaused(bool paused) {
    listenerPaused_.store(paused);
}

void Mixer::mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [](const std::shared_ptr<Voice>& v) { return v->released(); });
    // Read once per call, so all blocks and voices of this call see the same listener settings
    // even if they change midway.
    const float listenerVolume = listenerVolume_.load();
    const bool listenerPaused = listenerPaused_.load();
    for (int offset = 0; offset < frames; offset += BLOCK_FRAMES) {
        // A request for 1000 frames runs as blocks of 256, 256, 256 and 232.
        const int n = std::min(BLOCK_FRAMES, frames - offset);
        std::fill_n(bus_.begin(), n * 2, 0.0f);
        for (const auto& voice : voices_)
            mixVoice(*voice, n, listenerVolume, listenerPaused);
        float* dst = out + static_cast<std::size_t>(offset) * 2;
        for (int i = 0; i < n * 2; ++i)
            dst[i] = softLimit(bus_[i]);
    }
}

std::vector<float> Mixer::render(double seconds) {
    const auto frames = static_cast<int>(std::llround(std::max(seconds, 0.0) * sampleRate_));
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    // Goes through `mix`, so rendering moves the voices forward just as live playback does.
    mix(out.data(), frames);
    return out;
}

void Mixer::mixVoice(Voice& v, int frames, float listenerVolume, bool listenerPaused) {
    std::lock_guard lock(v.mutex_);
    if (v.released_ || v.state_ != VoiceState::Playing) return;
    const VoiceParams& p = v.params_;
    if (listenerPaused && !p.ignoreListenerPause) {
        v.gainsPrimed_ = false; // fade back in when the pause ends
        return;
    }

    const float volume = p.volume * (p.ignoreListenerVolume ? 1.0f : listenerVolume);
    // The side panned towards keeps full gain while the other falls linearly: pan 0.5 at volume 1
    // gives left 0.5 and right 1.
    const float targetL = volume * std::min(1.0f, 1.0f - p.pan);
    const float targetR = volume * std::min(1.0f, 1.0f + p.pan);
    if (!v.gainsPrimed_) {
        // Resumes and live voices fade in over one block so they never click; a clip from its
        // start keeps its own attack.
        const bool fromSilence = v.generator_ || v.position_ > 0;
        v.gainL_ = fromSilence ? 0 : targetL;
        v.gainR_ = fromSilence ? 0 : targetR;
        v.gainsPrimed_ = true;
    }

    float* st = stereo_.data();
    // A generator wins when a clip is set too. It has no end of its own, so it plays until the
    // owner pauses, stops or releases it.
    if (v.generator_) {
        v.generator_->generate(mono_.data(), frames, static_cast<float>(sampleRate_), p.pitch);
        for (int i = 0; i < frames; ++i)
            st[2 * i] = st[2 * i + 1] = mono_[i];
    } else if (v.clip_ && v.clip_->frames() > 0) {
        const AudioClip& clip = *v.clip_;
        const std::size_t n = clip.frames();
        // Clip frames per output frame: a 44100 Hz clip at pitch 2 in a 48000 Hz mixer advances
        // 1.8375.
        const double step = static_cast<double>(p.pitch) * clip.sampleRate() / sampleRate_;
        int i = 0;
        for (; i < frames; ++i) {
            if (v.position_ >= static_cast<double>(n)) {
                if (!p.loop) { // placed at the very end by setTime
                    v.state_ = VoiceState::Stopped;
                    v.position_ = 0;
                    break;
                }
                // Keeps the overshoot so the loop stays in time: position 100.5 in a 100-frame
                // clip becomes 0.5. It also copes with a step longer than the clip.
                v.position_ = std::fmod(v.position_, static_cast<double>(n));
            }
            const auto i0 = static_cast<std::size_t>(v.position_);
            const auto frac = static_cast<float>(v.position_ - static_cast<double>(i0));
            // The last frame blends into the first one when looping; otherwise it is its own
            // neighbour, so nothing is read past the end.
            const std::size_t i1 = i0 + 1 < n ? i0 + 1 : (p.loop ? 0 : i0);
            for (int ch = 0; ch < 2; ++ch) {
                const float a = clip.sample(i0, ch), b = clip.sample(i1, ch);
                st[2 * i + ch] = a + (b - a) * frac;
            }
            v.position_ += step;
            if (!p.loop && v.position_ >= static_cast<double>(n)) {
                // Ends with its last sample, not one block later.
                v.state_ = VoiceState::Stopped;
                v.position_ = 0;
                // This frame is already written, so the silence below must start after it.
                ++i;
                break;
            }
        }
        // The scratch still holds samples of an earlier voice or block, which would be heard after
        // the clip's end.
        std::fill(st + 2 * i, st + 2 * frames, 0.0f);
    } else {
        v.state_ = VoiceState::Stopped; // nothing to play: over at once
        return;
    }

    // Using i + 1 below makes the last frame land on the target: from 0 to 1 over 256 frames, the
    // first gain is 1/256 and the last is 1.
    const float dL = (targetL - v.gainL_) / static_cast<float>(frames);
    const float dR = (targetR - v.gainR_) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const float gl = v.gainL_ + dL * static_cast<float>(i + 1);
        const float gr = v.gainR_ + dR * static_cast<float>(i + 1);
        bus_[2 * i] += st[2 * i] * gl;
        bus_[2 * i + 1] += st[2 * i + 1] * gr;
    }
    v.gainL_ = targetL;
    v.gainR_ = targetR;
}

} // namespace engine
