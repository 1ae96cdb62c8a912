// engine/audio/audio_source.h — a component that plays a clip or a live generator.
#pragma once
#include "engine/audio/mixer.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioGenerator;

/// How a 3D source fades with distance from the listener.
enum class AudioRolloff {
    Logarithmic, ///< full up to the minimum distance, then minDistance / distance, held past the maximum
    Linear,      ///< full up to the minimum distance, falling in a straight line to silence at the maximum
};

/// The mixing group a source belongs to; the listener holds one volume per group.
enum class AudioGroup { Effects, Music, Count };

/// Where the active listener is, handed to sources when they sync.
struct ListenerPose {
    Vec3 position{0, 0, 0};
    Vec3 right = VEC3_RIGHT;
};

/// Plays its clip (or generator) through the mixer of the running audio system. Commands take
/// effect in the mixer when the audio system syncs at the end of the frame; `isPlaying` answers
/// at once. Disabling the component stops it; enabling it plays again when `playOnAwake`.
class AudioSource : public Component {
public:
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// A new clip stops what was playing, as it would on a real deck.
    void setClip(std::shared_ptr<const AudioClip> clip);
    /// A live sound in place of the clip (takes precedence over it).
    [[nodiscard]] const std::shared_ptr<AudioGenerator>& generator() const { return generator_; }
    void setGenerator(std::shared_ptr<AudioGenerator> generator);

    /// 0..1 (clamped).
    [[nodiscard]] float volume() const { return volume_; }
    void setVolume(float volume);
    /// Playback speed factor 0..4 (clamped); 2 plays an octave up and twice as fast.
    [[nodiscard]] float pitch() const { return pitch_; }
    void setPitch(float pitch);
    /// 2D stereo position -1 (left) .. 1 (right).
    [[nodiscard]] float panStereo() const { return panStereo_; }
    void setPanStereo(float pan);
    bool loop = false;
    /// Play when the component is enabled (on creation, and every later enabling).
    bool playOnAwake = true;
    /// Heard at its own volume whatever the listener volume (music).
    bool ignoreListenerVolume = false;
    /// Keeps playing while the listener is paused (menu sounds of a paused game).
    bool ignoreListenerPause = false;
    /// Scaled by the listener's volume of this group, whether or not it ignores the global one.
    AudioGroup group = AudioGroup::Effects;

    /// 0 = plain 2D, 1 = fully placed in 3D relative to the active listener.
    [[nodiscard]] float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);
    /// In m; full volume up to `minDistance`.
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;

    /// From the beginning. A disabled source logs a warning and stays silent.
    void play();
    /// Holds the position while playing.
    void pause();
    /// Goes on from a pause.
    void unPause();
    /// Stops the sound and its one-shots.
    void stop();
    /// Playing and not paused. A clip that is not looped stops by itself at its end.
    [[nodiscard]] bool isPlaying() const { return state_ == VoiceState::Playing; }
    /// Position in the clip in s (as of the last sync).
    [[nodiscard]] float time() const;
    /// Plays `clip` once on top of whatever plays, at `volumeScale` × the source's volume; it
    /// follows the source's settings and ends by itself (or with `stop`).
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    /// Volume factor 0..1 of the 3D fade at `distance` m, for these settings.
    [[nodiscard]] float distanceGain(float distance) const;

    /// Called by the audio system once a frame: applies commands and settings to `mixer`'s
    /// voices and reads back clip ends. `listener` null: heard as 2D.
    void syncToMixer(Mixer& mixer, const ListenerPose* listener);
    /// Called by the audio system after the device pulled sound: reads back clip ends and time.
    void readBack();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1;
        std::shared_ptr<Voice> voice;
    };
    [[nodiscard]] VoiceParams voiceParams(const ListenerPose* listener) const;
    void releaseVoices();
    void enlist();

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<AudioGenerator> generator_;
    float volume_ = 1;
    float pitch_ = 1;
    float panStereo_ = 0;
    float spatialBlend_ = 0;

    // The state game code sees, and what the next sync still has to tell the voice.
    VoiceState state_ = VoiceState::Stopped;
    bool restartPending_ = false;
    bool statePending_ = false;
    bool sourceChanged_ = false;
    std::vector<OneShot> oneShots_;
    std::shared_ptr<Voice> voice_;
    std::uint64_t mixerId_ = 0;
    float lastTime_ = 0;
    std::size_t registryIndex_ = 0;
};

/// Every audio source alive in the process, for the audio system to sync. Read-only view.
[[nodiscard]] const std::vector<AudioSource*>& allAudioSources();

} // namespace engine
