// engine/audio/audio_clip.h — a sound held in memory as float samples.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Immutable PCM sound: interleaved float samples in -1..1, mono or stereo. Shared between audio
/// sources and the mixer through `std::shared_ptr<const AudioClip>`, so it may be read from the
/// audio thread while the game holds it.
class AudioClip {
public:
    /// `samples` holds `channels` (1 or 2) values per frame; `sampleRate` in Hz (> 0).
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    /// A shared clip, the form sources take.
    [[nodiscard]] static std::shared_ptr<const AudioClip> make(std::string name, int channels, int sampleRate,
                                                               std::vector<float> samples);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// Samples per channel.
    [[nodiscard]] std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Length in s.
    [[nodiscard]] double length() const { return static_cast<double>(frames()) / sampleRate_; }
    [[nodiscard]] const std::vector<float>& samples() const { return samples_; }
    /// Sample of `channel` at `frame`; a mono clip answers its one channel for both.
    [[nodiscard]] float sample(std::size_t frame, int channel) const {
        return samples_[frame * static_cast<std::size_t>(channels_) + (channels_ == 2 ? channel : 0)];
    }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
};

} // namespace engine
