/*
 * Runs one audio frame in a fixed order: listener and source settings go to the mixer, the device
 * advances, and the sources read the result back. The mixer is built before the device opens on
 * it, and the device is closed before the mixer is destroyed.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, int sampleRate)
    : mixer_(sampleRate), device_(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()) {
    deviceOpen_ = device_->open(mixer_);
}

AudioSystem::~AudioSystem() {
    device_->close();
}

void AudioSystem::sync() {
    mixer_.setListenerVolume(AudioListener::volume());
    mixer_.setListenerPaused(AudioListener::pause());
    ListenerPose pose;
    // Stays null without an enabled listener, which makes sources play as 2D. It points at a
    // local, so sources must not keep it beyond the call.
    const ListenerPose* heard = nullptr;
    if (AudioListener* listener = AudioListener::active()) {
        pose.position = listener->transform().position();
        pose.right = listener->transform().right();
        heard = &pose;
    }
    for (AudioSource* source : allAudioSources())
        source->syncToMixer(mixer_, heard);
    mixer_.collect();
}

void AudioSystem::render() {
    sync();
    // Unscaled time keeps sound at its real pace when game time is slowed or stopped.
    device_->advance(Time::unscaledDeltaTime());
    // A clip that ended in this frame's sound reads as stopped in this frame already.
    for (AudioSource* source : allAudioSources())
        source->readBack();
}

void AudioSystem::shutdown() {
    // The destructor closes the device again, so `close` must accept a second call.
    device_->close();
}

} // namespace engine
