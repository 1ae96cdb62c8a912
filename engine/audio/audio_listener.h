// engine/audio/audio_listener.h — the ears of the scene and the global volume and pause.
#pragma once
#include "engine/scene/component.h"

namespace engine {

/// Sits on the object (usually the main camera) that 3D sources are heard from; the most recently
/// enabled listener is the one in use. The global volume and pause are class-level and apply
/// whether or not a listener component exists; a fresh application resets them to 1 and off.
class AudioListener final : public Component {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : Component(other) {}
    ~AudioListener() override;

    /// Global volume 0..1 (clamped) for every source that does not ignore it.
    [[nodiscard]] static float volume() { return volume_; }
    static void setVolume(float volume);
    /// While true, every source that does not ignore the pause holds its place, silent.
    [[nodiscard]] static bool pause() { return paused_; }
    static void setPause(bool paused);

    /// The listener 3D sources are heard from; null when none is enabled.
    [[nodiscard]] static AudioListener* active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void unlist();
    friend struct AudioListenerReset;
    static inline float volume_ = 1;
    static inline bool paused_ = false;
};

} // namespace engine
