// game/settings/sound_settings.h — the sound and music switches and the desktop's three volume
// sliders, kept in the plain preferences store and applied to the audio listener and music sources.
#pragma once
#include "engine/scene/component.h"

/// Usable without the settings panel; a started object re-applies the stored sound state.
class SoundSettings final : public engine::Component {
public:
    static constexpr const char* SOUND_ENABLED_KEY = "SOUND_ENABLED";
    static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";

    [[nodiscard]] static bool isSoundEnabled();
    [[nodiscard]] static bool isMusicEnabled();
    /// Stores 1 or 0; the listener volume becomes the master volume or 0.
    static void enableDisableSound(bool on);
    /// Stores 1 or 0; every music source's volume becomes 1 or 0.
    static void enableDisableMusic(bool on);

    /// 0..1 each, 1 when never set; a stored value out of range is clamped.
    [[nodiscard]] static float masterVolume();
    [[nodiscard]] static float effectsVolume();
    [[nodiscard]] static float musicVolume();
    static void setMasterVolume(float volume);
    static void setEffectsVolume(float volume);
    static void setMusicVolume(float volume);
    /// Puts the stored switches and volumes into the listener and its groups.
    static void applyVolumes();

protected:
    void Start() override;
};
