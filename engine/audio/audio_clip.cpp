/*
 * Builds a clip by moving the caller's name and sample buffer into it, checking the format where
 * asserts are compiled in.
 */
#include "engine/audio/audio_clip.h"

#include <cassert>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    assert((channels_ == 1 || channels_ == 2) && "AudioClip: one or two channels");
    assert(sampleRate_ > 0 && "AudioClip: the sample rate must be positive");
    // Relies on the channel check above, since zero channels would divide by zero; 5 stereo
    // samples fail (5 % 2 = 1).
    assert(samples_.size() % static_cast<std::size_t>(channels_) == 0 && "AudioClip: partial frame");
}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, int channels, int sampleRate,
                                                 std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

} // namespace engine
