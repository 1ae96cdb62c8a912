// tests/engine/audio/signal.h — measurements on rendered sound.
#pragma once
#include <cstddef>
#include <vector>

namespace audio_test {

/// One channel (0 left, 1 right) of an interleaved stereo buffer, frames [begin, end).
std::vector<float> channel(const std::vector<float>& stereo, int ch, std::size_t begin = 0,
                           std::size_t end = static_cast<std::size_t>(-1));
float rms(const std::vector<float>& x);
float peak(const std::vector<float>& x);
/// Fundamental in Hz by normalised autocorrelation, searched between `minHz` and `maxHz`: the
/// shortest lag whose correlation comes within 10 % of the best one.
float fundamentalHz(const std::vector<float>& x, float sampleRate, float minHz = 15, float maxHz = 1000);
/// Frequency of a clean tone from its rising zero crossings.
float zeroCrossingHz(const std::vector<float>& x, float sampleRate);
/// Share of the energy above roughly `hz` (first-difference weighting), 0..1: brightness.
float brightness(const std::vector<float>& x, float sampleRate, float hz = 1000);

} // namespace audio_test
