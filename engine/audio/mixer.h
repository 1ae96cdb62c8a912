// engine/audio/mixer.h — voices (one playing sound each) and the mixer that sums them to stereo.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;
class AudioGenerator;

enum class VoiceState { Stopped, Playing, Paused };

/// How a voice is heard; set from the main thread, applied at the next mixed block.
struct VoiceParams {
    float volume = 1; ///< 0..1 before the listener volume
    float pitch = 1;  ///< playback speed of a clip, frequency factor of a generator; 0..4
    float pan = 0;    ///< -1 left .. 1 right
    bool loop = false;
    bool ignoreListenerVolume = false;
    bool ignoreListenerPause = false;
};

/// One sound in the mixer: a clip or a generator. Shared by its owner and the mixer; every member
/// is thread-safe. The mixer keeps it until the owner calls `release`.
class Voice {
public:
    void setClip(std::shared_ptr<const AudioClip> clip);
    void setGenerator(std::shared_ptr<AudioGenerator> generator);
    void setParams(const VoiceParams& params);
    [[nodiscard]] VoiceParams params() const;
    /// From the beginning.
    void play();
    /// Holds the position; only while playing.
    void pause();
    /// Goes on from the held position; only while paused.
    void resume();
    void stop();
    [[nodiscard]] VoiceState state() const;
    /// Position in the clip, in s of the clip's own time.
    [[nodiscard]] double time() const;
    void setTime(double seconds);
    /// The owner is done with it; the mixer drops it at its next block.
    void release();
    [[nodiscard]] bool released() const;

private:
    friend class Mixer;
    mutable std::mutex mutex_;
    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<AudioGenerator> generator_;
    VoiceParams params_;
    VoiceState state_ = VoiceState::Stopped;
    double position_ = 0; // in clip frames
    bool released_ = false;
    // Mixer side: the gains the last block ended with, so changes ramp instead of clicking.
    float gainL_ = 0, gainR_ = 0;
    bool gainsPrimed_ = false;
};

/// Sums every playing voice into interleaved stereo float frames, applying the listener volume
/// and pause, and keeps the result inside -1..1 with a soft limiter. `mix` may run on the audio
/// device's thread while the main thread creates and changes voices.
class Mixer {
public:
    /// `sampleRate` of the output in Hz.
    explicit Mixer(int sampleRate = DEFAULT_SAMPLE_RATE);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// Unique per mixer in the process, so an owner can tell whether its voice lives here.
    [[nodiscard]] std::uint64_t id() const { return id_; }

    /// A new stopped voice, mixed until released.
    [[nodiscard]] std::shared_ptr<Voice> createVoice();
    /// Voices not yet dropped.
    [[nodiscard]] int voiceCount() const;
    /// Drops released voices now (every mix does it as well).
    void collect();

    /// 0..1; scales every voice that does not ignore it.
    void setListenerVolume(float volume);
    [[nodiscard]] float listenerVolume() const { return listenerVolume_.load(); }
    /// Paused voices hold their place unless they ignore the listener pause.
    void setListenerPaused(bool paused);
    [[nodiscard]] bool listenerPaused() const { return listenerPaused_.load(); }

    /// Writes `frames` stereo frames (L, R) to `out`, replacing what was there. Never allocates.
    void mix(float* out, int frames);
    /// `seconds` of output in a new interleaved stereo buffer, for tests and offline use.
    [[nodiscard]] std::vector<float> render(double seconds);

    /// Levels up to this pass unchanged; louder sums bend smoothly towards 1.
    static constexpr float LIMITER_KNEE = 0.75f;
    static constexpr int DEFAULT_SAMPLE_RATE = 48000;
    static constexpr int BLOCK_FRAMES = 256;

private:
    void mixVoice(Voice& voice, int frames, float listenerVolume, bool listenerPaused);

    int sampleRate_;
    std::uint64_t id_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::atomic<float> listenerVolume_{1};
    std::atomic<bool> listenerPaused_{false};
    // Scratch for one block, allocated once.
    std::vector<float> bus_;
    std::vector<float> mono_;
    std::vector<float> stereo_;
};

/// The limiter's curve: identity up to `Mixer::LIMITER_KNEE`, then a smooth bend that never
/// reaches 1.
[[nodiscard]] float softLimit(float x);

} // namespace engine
