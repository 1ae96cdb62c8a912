/*
 * Keeps a process-wide list of enabled listeners plus the global volume, pause and group volumes.
 * Enabling a listener moves it to the back of the list, where `active` looks; disabling or
 * destroying it takes it out, so the one enabled before it is heard again.
 */
#include "engine/audio/audio_listener.h"

#include "engine/core/static_state.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Enabled listeners in the order they were enabled; the last one hears.
std::vector<AudioListener*>& enabledListeners() {
    static std::vector<AudioListener*> list;
    return list;
}
} // namespace

struct AudioListenerReset {
    static void reset() {
        AudioListener::volume_ = 1;
        AudioListener::paused_ = false;
        AudioListener::groupVolumes_.fill(1);
    }
};

namespace {
StaticReset listenerReset{[] { AudioListenerReset::reset(); }};
}

AudioListener::~AudioListener() {
    unlist();
}

void AudioListener::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioListener::setPause(bool paused) {
    paused_ = paused;
}

float AudioListener::groupVolume(AudioGroup group) {
    const auto i = static_cast<std::size_t>(group);
    // A value outside the array, such as `Count`, reads as full volume, and the setter ignores it.
    return i < groupVolumes_.size() ? groupVolumes_[i] : 1.0f;
}

void AudioListener::setGroupVolume(AudioGroup group, float volume) {
    const auto i = static_cast<std::size_t>(group);
    if (i < groupVolumes_.size()) groupVolumes_[i] = std::clamp(volume, 0.0f, 1.0f);
}

AudioListener* AudioListener::active() {
    auto& list = enabledListeners();
    return list.empty() ? nullptr : list.back();
}

void AudioListener::OnEnable() {
    // A listener enabled twice moves to the back instead of being listed twice.
    unlist();
    enabledListeners().push_back(this);
}

void AudioListener::OnDisable() {
    unlist();
}

void AudioListener::unlist() {
    std::erase(enabledListeners(), this);
}

} // namespace engine
