/*
 * Pulls audio from the mixer at the pace of the caller's clock instead of a sound card's: `open`
 * keeps a pointer to the mixer, which must stay alive while `advance` is used, and `advance` turns
 * elapsed time into whole frames mixed in chunks.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int CHUNK_FRAMES = 1024;
}

bool HeadlessAudioDevice::open(Mixer& mixer) {
    mixer_ = &mixer;
    pendingFrames_ = 0;
    scratch_.assign(CHUNK_FRAMES * 2, 0.0f);
    return true;
}

void HeadlessAudioDevice::advance(float seconds) {
    if (!mixer_ || seconds <= 0) return;
    // Carry the fraction so frames of any length add up to the exact sample count.
    pendingFrames_ += static_cast<double>(seconds) * mixer_->sampleRate();
    // At 48000 Hz a step of 0.0101 s is 484.8 frames: 484 are mixed now and 0.8 waits for the next
    // call.
    auto frames = static_cast<long long>(std::floor(pendingFrames_));
    pendingFrames_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long long>(frames, CHUNK_FRAMES));
        mixer_->mix(scratch_.data(), n);
        if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + n * 2);
        frames -= n;
    }
}

} // namespace engine
