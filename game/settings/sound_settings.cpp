/*
 * Keeps the sound and music switches and three volumes in the preferences and passes them to the
 * audio listener. Switches and volumes are stored apart, so muting never loses a chosen volume.
 * Music is muted on its sources but scaled through its group, so moving a volume while music is
 * off does not bring it back.
 */
#include "game/settings/sound_settings.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "game/progression/persistent_keys.h"
#include "game/race/music_sound_source.h"

#include <algorithm>
#include <cmath>

using engine::PlayerPrefs;

namespace {
// A missing or non-finite value reads as full volume, others are held to 0 to 1: 1.4 becomes 1.
// NaN is tested first because clamp would let it through.
float storedVolume(const char* key) {
    const float v = PlayerPrefs::getFloat(key, 1.0f);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void storeVolume(const char* key, float volume) {
    PlayerPrefs::setFloat(key, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
    SoundSettings::applyVolumes();
}

void setMusicSourcesVolume(float volume) {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) return;
    for (MusicSoundSource* marker : scenes->findObjectsOfType<MusicSoundSource>(true))
        if (auto* source = marker->getComponent<engine::AudioSource>()) source->setVolume(volume);
}
} // namespace

bool SoundSettings::isSoundEnabled() {
    // Only 1 counts as on. A missing entry is on, while any other number, such as 2, is off.
    return PlayerPrefs::getInt(SOUND_ENABLED_KEY, 1) == 1;
}

bool SoundSettings::isMusicEnabled() {
    return PlayerPrefs::getInt(MUSIC_ENABLED_KEY, 1) == 1;
}

void SoundSettings::enableDisableSound(bool on) {
    PlayerPrefs::setInt(SOUND_ENABLED_KEY, on ? 1 : 0);
    // Switching on restores the stored master volume rather than full volume.
    engine::AudioListener::setVolume(on ? masterVolume() : 0.0f);
}

void SoundSettings::enableDisableMusic(bool on) {
    PlayerPrefs::setInt(MUSIC_ENABLED_KEY, on ? 1 : 0);
    setMusicSourcesVolume(on ? 1.0f : 0.0f);
}

float SoundSettings::masterVolume() {
    return storedVolume(PersistentKeys::MASTER_VOLUME);
}
float SoundSettings::effectsVolume() {
    return storedVolume(PersistentKeys::EFFECTS_VOLUME);
}
float SoundSettings::musicVolume() {
    return storedVolume(PersistentKeys::MUSIC_VOLUME);
}
void SoundSettings::setMasterVolume(float volume) {
    storeVolume(PersistentKeys::MASTER_VOLUME, volume);
}
void SoundSettings::setEffectsVolume(float volume) {
    storeVolume(PersistentKeys::EFFECTS_VOLUME, volume);
}
void SoundSettings::setMusicVolume(float volume) {
    storeVolume(PersistentKeys::MUSIC_VOLUME, volume);
}

void SoundSettings::applyVolumes() {
    const float master = masterVolume();
    engine::AudioListener::setVolume(isSoundEnabled() ? master : 0.0f);
    engine::AudioListener::setGroupVolume(engine::AudioGroup::Effects, effectsVolume());
    // Music ignores the listener volume, so the master reaches it through its group.
    engine::AudioListener::setGroupVolume(engine::AudioGroup::Music, musicVolume() * master);
}

void SoundSettings::Start() {
    // Writes the switch back as 0 or 1; applyVolumes then adds the group volumes, which this call
    // does not set.
    enableDisableSound(isSoundEnabled());
    applyVolumes();
}
