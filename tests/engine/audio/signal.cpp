/*
 * Measures rendered audio so that tests can compare numbers instead of waveforms. Callers usually
 * pull one side out of an interleaved stereo buffer with `channel` and pass the result to the
 * level, pitch or brightness functions, which expect a single channel. The functions share no
 * state and can be called in any order. Silent input, or input too short to measure, gives 0
 * rather than an error.
 */
#include "signal.h"

#include <algorithm>
#include <cmath>

namespace audio_test {

std::vector<float> channel(const std::vector<float>& stereo, int ch, std::size_t begin, std::size_t end) {
    // The default `end` is the largest size_t, so this clamp turns it into the real frame count. A
    // `begin` at or past the end gives an empty result.
    end = std::min(end, stereo.size() / 2);
    std::vector<float> out;
    for (std::size_t i = begin; i < end; ++i)
        out.push_back(stereo[2 * i + static_cast<std::size_t>(ch)]);
    return out;
}

float rms(const std::vector<float>& x) {
    if (x.empty()) return 0;
    double sum = 0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

float peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x)
        p = std::max(p, std::fabs(v));
    return p;
}

float fundamentalHz(const std::vector<float>& x, float sampleRate, float minHz, float maxHz) {
    const auto minLag = static_cast<std::size_t>(sampleRate / maxHz);
    const auto maxLag = static_cast<std::size_t>(sampleRate / minHz);
    // The longest lag must fit twice: at 48000 Hz and a minimum of 15 Hz it is 3200 samples, so
    // 6400 are needed.
    if (x.size() < maxLag * 2) return 0;
    // Every lag is compared over the same n samples, which also keeps i + lag inside the buffer.
    const std::size_t n = x.size() - maxLag;
    std::vector<double> r(maxLag + 1, 0.0);
    double best = 0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        double num = 0, e0 = 0, e1 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            num += static_cast<double>(x[i]) * x[i + lag];
            e0 += static_cast<double>(x[i]) * x[i];
            e1 += static_cast<double>(x[i + lag]) * x[i + lag];
        }
        r[lag] = e0 > 0 && e1 > 0 ? num / std::sqrt(e0 * e1) : 0;
        best = std::max(best, r[lag]);
    }
    // Multiples of the true period correlate about as well as the period itself. Taking the first
    // local peak within 10 % of the best avoids reporting an octave or more too low.
    for (std::size_t lag = minLag + 1; lag < maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Parabolic refinement between the neighbouring lags.
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double denom = a - 2 * b + c;
            const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
            return static_cast<float>(sampleRate / (static_cast<double>(lag) + shift));
        }
    return 0;
}

float zeroCrossingHz(const std::vector<float>& x, float sampleRate) {
    int first = -1, last = -1, count = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++count;
        }
    if (count < 2) return 0;
    // N crossings enclose N - 1 periods. Crossings at 100, 260 and 420 give 2 * 48000 / 320 = 300
    // Hz.
    return static_cast<float>(count - 1) * sampleRate / static_cast<float>(last - first);
}

float brightness(const std::vector<float>& x, float sampleRate, float hz) {
    // A first difference weights each frequency by about 2·sin(pi f / rate); scaled so a tone at
    // `hz` keeps its level, the ratio tells how much energy sits above it.
    const float k = 1 / (2 * std::sin(3.14159265f * hz / sampleRate));
    double total = 0, high = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double d = (x[i] - x[i - 1]) * k;
        total += static_cast<double>(x[i]) * x[i] + d * d;
        high += d * d;
    }
    // A tone at `hz` has equal plain and weighted energy and so scores 0.5; higher tones score
    // more.
    return total > 0 ? static_cast<float>(high / total) : 0;
}

} // namespace audio_test
