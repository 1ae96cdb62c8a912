/*
 * Keeps the enabled listeners, global volume, pause and group volumes in one record of the active
 * engine context; static accessors read and set it, while listeners add and remove themselves as
 * they are enabled, disabled or destroyed.
 */
#include "engine/audio/audio_listener.h"

#include "engine/core/context.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {
struct Listening {
    // Enabled listeners in the order they were enabled; the last one hears.
    std::vector<AudioListener*> enabled;
    float volume = 1;
    bool paused = false;
    // A group added without its own 1 here would start at 0, silent.
    std::array<float, static_cast<std::size_t>(AudioGroup::Count)> groupVolumes{1, 1};
};
Listening& listening() {
    return EngineContext::active().get<Listening>();
}
std::vector<AudioListener*>& enabledListeners() {
    return listening().enabled;
}
} // namespace

// The list holds raw pointers, so a destroyed listener must leave it.
AudioListener::~AudioListener() {
    unlist();
}

float AudioListener::volume() {
    return listening().volume;
}

void AudioListener::setVolume(float volume) {
    listening().volume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    return listening().paused;
}

void AudioListener::setPause(bool paused) {
    listening().paused = paused;
}

float AudioListener::groupVolume(AudioGroup group) {
    const auto& volumes = listening().groupVolumes;
    const auto i = static_cast<std::size_t>(group);
    // An index out of range, Count included, reads as full volume.
    return i < volumes.size() ? volumes[i] : 1.0f;
}

void AudioListener::setGroupVolume(AudioGroup group, float volume) {
    auto& volumes = listening().groupVolumes;
    const auto i = static_cast<std::size_t>(group);
    if (i < volumes.size()) volumes[i] = std::clamp(volume, 0.0f, 1.0f);
}

AudioListener* AudioListener::active() {
    auto& list = enabledListeners();
    return list.empty() ? nullptr : list.back();
}

void AudioListener::OnEnable() {
    // Removing first prevents duplicates and moves a re-enabled listener last: enabling A in A, B
    // gives B, A.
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
