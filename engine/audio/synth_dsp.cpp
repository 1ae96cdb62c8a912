/*
 * Finishes generated sample buffers in place: scaling to a peak, fading the ends and joining a
 * loop's seam. Fades count in frames, found by dividing the size by `channels`, which must not be
 * zero.
 */
#include "engine/audio/synth_dsp.h"

#include <algorithm>
#include <cassert>

namespace engine::dsp {

void normalize(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float s : samples)
        top = std::max(top, std::fabs(s));
    // Silence has no peak to scale and would divide by zero.
    if (top <= 0) return;
    const float k = peak / top;
    for (float& s : samples)
        s *= k;
}

void fadeEnds(std::vector<float>& samples, int channels, int fadeInFrames, int fadeOutFrames) {
    const auto frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    fadeInFrames = std::min(fadeInFrames, frames);
    fadeOutFrames = std::min(fadeOutFrames, frames);
    for (int i = 0; i < fadeInFrames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] *= static_cast<float>(i) / fadeInFrames;
    // Runs backwards from the end, so the very last frame is multiplied by 0. A fade of 0 frames
    // skips its loop and thus the division.
    for (int i = 0; i < fadeOutFrames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>((frames - 1 - i) * channels + c)] *=
                static_cast<float>(i) / fadeOutFrames;
}

void closeLoop(std::vector<float>& samples, int channels, int fadeFrames) {
    const auto frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    assert(fadeFrames > 0 && fadeFrames * 2 < frames && "closeLoop: the fade must fit twice");
    // With 127200 frames and a fade of 12000, 115200 remain.
    const int body = frames - fadeFrames;
    for (int i = 0; i < fadeFrames; ++i) {
        // Equal-power curve keeps the level steady across the seam of uncorrelated material.
        const float t = (static_cast<float>(i) + 0.5f) / fadeFrames;
        const float in = std::sin(t * std::numbers::pi_v<float> / 2),
                    out = std::cos(t * std::numbers::pi_v<float> / 2);
        for (int c = 0; c < channels; ++c) {
            float& head = samples[static_cast<std::size_t>(i * channels + c)];
            // The first frame is almost purely the old frame `body`, the natural successor of the
            // last one kept, so the wrap continues smoothly.
            head = head * in + samples[static_cast<std::size_t>((body + i) * channels + c)] * out;
        }
    }
    samples.resize(static_cast<std::size_t>(body * channels));
}

} // namespace engine::dsp
