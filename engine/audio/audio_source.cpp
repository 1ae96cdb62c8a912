/*
 * Turns play, pause and stop calls into pending flags that `syncToMixer` later carries out on a
 * mixer voice. Game code sees `state_` change at once, while the voice hears of it at the next
 * sync. `readBack` goes the other way, copying the voice's time and a natural end into the source.
 * One-shots have a voice each and share the source's settings. A process-wide registry lets the
 * audio system reach sources, including disabled ones whose stop is still to be delivered.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_generator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace engine {

namespace {
// Sources that were ever enabled; swap-removed through their stored index.
std::vector<AudioSource*>& registry() {
    static std::vector<AudioSource*> list;
    return list;
}
// Index 0 is a real slot, so a source outside the registry needs a value no slot can have.
constexpr std::size_t NOT_LISTED = static_cast<std::size_t>(-1);
// A fully lateral 3D source still reaches the far ear a little, as heads do.
constexpr float MAX_3D_PAN = 0.8f;
} // namespace

const std::vector<AudioSource*>& allAudioSources() {
    return registry();
}

AudioSource::AudioSource() : registryIndex_(NOT_LISTED) {}

// Copies the settings and shares the clip and generator, but leaves playback state, voices and
// one-shots behind. The copy starts unlisted; with the original's index its destructor would
// remove the wrong entry.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), loop(other.loop), playOnAwake(other.playOnAwake),
      ignoreListenerVolume(other.ignoreListenerVolume), ignoreListenerPause(other.ignoreListenerPause),
      group(other.group), minDistance(other.minDistance), maxDistance(other.maxDistance),
      rolloff(other.rolloff), clip_(other.clip_), generator_(other.generator_), volume_(other.volume_),
      pitch_(other.pitch_), panStereo_(other.panStereo_), spatialBlend_(other.spatialBlend_),
      sourceChanged_(true), registryIndex_(NOT_LISTED) {}

AudioSource::~AudioSource() {
    releaseVoices();
    if (registryIndex_ == NOT_LISTED) return;
    auto& list = registry();
    // The last source fills the gap and takes over this index: removing A from A, B, C leaves C, B
    // with C at 0. If this source is itself last, both writes are harmless and the pop removes it.
    list[registryIndex_] = list.back();
    list[registryIndex_]->registryIndex_ = registryIndex_;
    list.pop_back();
}

void AudioSource::enlist() {
    // Enabling and playing both call this, so repeated calls must not add a second entry. The
    // entry stays until the destructor.
    if (registryIndex_ != NOT_LISTED) return;
    registryIndex_ = registry().size();
    registry().push_back(this);
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
    sourceChanged_ = true;
}

void AudioSource::setGenerator(std::shared_ptr<AudioGenerator> generator) {
    stop();
    generator_ = std::move(generator);
    sourceChanged_ = true;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}
void AudioSource::setPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.0f, 4.0f);
}
void AudioSource::setPanStereo(float pan) {
    panStereo_ = std::clamp(pan, -1.0f, 1.0f);
}
void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = clamp01(blend);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        logWarning("Audio: cannot play the disabled audio source on '" + name() + "'");
        return;
    }
    enlist();
    state_ = VoiceState::Playing;
    // A restart replaces an undelivered pause or stop, so the older change is dropped with
    // `statePending_`.
    restartPending_ = true;
    statePending_ = false;
}

void AudioSource::pause() {
    if (state_ != VoiceState::Playing) return;
    state_ = VoiceState::Paused;
    statePending_ = true;
}

void AudioSource::unPause() {
    if (state_ != VoiceState::Paused) return;
    state_ = VoiceState::Playing;
    statePending_ = true;
}

void AudioSource::stop() {
    state_ = VoiceState::Stopped;
    // Cancels a `play` that has not been synced yet. One-shot voices are released right here,
    // while the main voice is stopped at the next sync.
    restartPending_ = false;
    statePending_ = true;
    for (auto& shot : oneShots_)
        if (shot.voice) shot.voice->release();
    oneShots_.clear();
}

float AudioSource::time() const {
    // Until the restart reaches the voice, `lastTime_` still holds the position of the previous
    // run.
    return restartPending_ || state_ == VoiceState::Stopped ? 0.0f : lastTime_;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        logWarning("Audio: cannot play the disabled audio source on '" + name() + "'");
        return;
    }
    enlist();
    oneShots_.push_back({std::move(clip), std::max(volumeScale, 0.0f), nullptr});
}

float AudioSource::distanceGain(float distance) const {
    // The floor keeps `near` above zero for the division below, and `far` is never less than
    // `near`. With distances 1 and 500, 10 m gives 1 / 10 = 0.1 logarithmically, and 250.5 m gives
    // 0.5 linearly. If both limits are equal, the linear branch returns 0 before it could divide
    // by zero.
    const float near = std::max(minDistance, 1e-3f);
    const float far = std::max(maxDistance, near);
    if (distance <= near) return 1;
    if (rolloff == AudioRolloff::Linear) return distance >= far ? 0.0f : 1 - (distance - near) / (far - near);
    return near / std::min(distance, far);
}

VoiceParams AudioSource::voiceParams(const ListenerPose* listener) const {
    VoiceParams p;
    p.volume = volume_ * AudioListener::groupVolume(group);
    p.pitch = pitch_;
    p.pan = panStereo_;
    p.loop = loop;
    p.ignoreListenerVolume = ignoreListenerVolume;
    p.ignoreListenerPause = ignoreListenerPause;
    if (listener && spatialBlend_ > 0) {
        const Vec3 offset = transform().position() - listener->position;
        const float distance = glm::length(offset);
        // A source at the listener's own position has no direction, so it is centred rather than
        // divided by a zero distance.
        const float pan3d =
            distance > 1e-4f ? glm::dot(offset / distance, listener->right) * MAX_3D_PAN : 0.0f;
        // The blend weakens the fade: a distance gain of 0.1 at blend 0.5 scales the volume by
        // 0.55.
        p.volume *= lerp(1.0f, distanceGain(distance), spatialBlend_);
        p.pan = lerp(p.pan, pan3d, spatialBlend_);
    }
    return p;
}

void AudioSource::syncToMixer(Mixer& mixer, const ListenerPose* listener) {
    // Voices belong to one mixer, and id 0 means this source has not synced with one yet.
    if (mixerId_ != mixer.id()) {
        if (mixerId_ != 0) {
            // Another audio system took over: start afresh in its mixer.
            releaseVoices();
            if (state_ != VoiceState::Stopped) restartPending_ = true;
        }
        mixerId_ = mixer.id();
    }
    if (state_ == VoiceState::Stopped && !statePending_ && oneShots_.empty()) return; // nothing to tell
    // A new voice knows nothing, so the source and the state are both marked for sending, even if
    // they were set long ago.
    if (!voice_ && state_ != VoiceState::Stopped) {
        voice_ = mixer.createVoice();
        sourceChanged_ = true;
        statePending_ = true;
    }

    const VoiceParams params = voiceParams(listener);
    if (voice_) {
        if (sourceChanged_) {
            voice_->setClip(clip_);
            voice_->setGenerator(generator_);
            sourceChanged_ = false;
        }
        voice_->setParams(params);
        // The restart goes before the state: `play` then `pause` within one frame must start the
        // voice and then hold it at the beginning.
        if (restartPending_) {
            voice_->play();
            restartPending_ = false;
        }
        if (statePending_) {
            if (state_ == VoiceState::Playing)
                voice_->resume();
            else if (state_ == VoiceState::Paused)
                voice_->pause();
            else
                voice_->stop();
            statePending_ = false;
        }
        readBack();
    } else {
        statePending_ = false; // nothing ever played: nothing to stop
    }

    VoiceParams shotParams = params;
    shotParams.loop = false;
    // A shot gets its voice at its first sync and is dropped at a later one, once that voice has
    // stopped. The volume is capped after scaling: 0.5 with a scale of 3 plays at 1, not 1.5.
    std::erase_if(oneShots_, [&](OneShot& shot) {
        shotParams.volume = std::min(params.volume * shot.volumeScale, 1.0f);
        if (!shot.voice) {
            shot.voice = mixer.createVoice();
            shot.voice->setClip(shot.clip);
            shot.voice->setParams(shotParams);
            shot.voice->play();
            return false;
        }
        shot.voice->setParams(shotParams);
        if (shot.voice->state() != VoiceState::Stopped) return false;
        shot.voice->release();
        return true;
    });
}

void AudioSource::readBack() {
    // With a command still pending, the voice shows the old state. Without this check, a fresh
    // `play` on a stopped voice would be turned back to stopped and lost.
    if (!voice_ || restartPending_ || statePending_) return;
    if (state_ == VoiceState::Playing && voice_->state() == VoiceState::Stopped) state_ = VoiceState::Stopped;
    lastTime_ = static_cast<float>(voice_->time());
}

void AudioSource::releaseVoices() {
    if (voice_) voice_->release();
    voice_.reset();
    for (auto& shot : oneShots_)
        if (shot.voice) {
            shot.voice->release();
            shot.voice.reset();
        }
}

void AudioSource::OnEnable() {
    enlist();
    if (playOnAwake) play();
}

void AudioSource::OnDisable() {
    stop();
}

void AudioSource::OnDestroy() {
    // The stop only leaves a flag for the main voice, so the release follows at once instead of
    // waiting for another sync.
    stop();
    releaseVoices();
}

} // namespace engine
