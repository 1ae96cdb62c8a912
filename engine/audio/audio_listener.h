// engine/audio/audio_listener.h — the ears of the scene and the global volume and pause.
#pragma once
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace engine {

/// Sits on the object (usually the main camera) that 3D sources are heard from; the most recently
/// enabled listener is the one in use. The global volume and pause belong to the application and
/// apply whether or not a listener component exists; a fresh application has them at 1 and off.
class AudioListener final : public Component {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : Component(other) {}
    ~AudioListener() override;

    /// Global volume 0..1 (clamped) for every source that does not ignore it.
    [[nodiscard]] static float volume();
    static void setVolume(float volume);
    /// While true, every source that does not ignore the pause holds its place, silent.
    [[nodiscard]] static bool pause();
    static void setPause(bool paused);
    /// Volume 0..1 (clamped) of one mixing group (effects, music); 1 in a fresh application.
    [[nodiscard]] static float groupVolume(AudioGroup group);
    static void setGroupVolume(AudioGroup group, float volume);

    /// The listener 3D sources are heard from; null when none is enabled.
    [[nodiscard]] static AudioListener* active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void unlist();
};

} // namespace engine
