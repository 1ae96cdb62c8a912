// tests/engine/audio/clips.h — small test clips with known content.
#pragma once
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <memory>
#include <vector>

namespace audio_test {

inline constexpr int RATE = 48000;

/// A mono sine of `hz` and `amplitude` lasting `seconds`.
inline std::shared_ptr<const engine::AudioClip> sine(float hz, float seconds, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / RATE);
    return engine::AudioClip::make("sine", 1, RATE, std::move(s));
}

/// A mono clip whose every sample is `level`.
inline std::shared_ptr<const engine::AudioClip> constant(float level, float seconds) {
    return engine::AudioClip::make("constant", 1, RATE,
                                   std::vector<float>(static_cast<std::size_t>(seconds * RATE), level));
}

} // namespace audio_test
