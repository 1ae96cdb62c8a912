/*
 * Sets the music source up once at start, at full or zero volume; a setting that was never saved
 * counts as on.
 */
#include "game/race/music_sound_source.h"

#include "engine/audio/audio_source.h"
#include "engine/storage/store_session.h"
#include "game/progression/persistent_keys.h"

void MusicSoundSource::Start() {
    auto* source = getComponent<engine::AudioSource>();
    if (!source) return;
    source->ignoreListenerVolume = true;
    source->group = engine::AudioGroup::Music;
    const bool musicEnabled = engine::PlayerPrefs::getInt(PersistentKeys::MUSIC_ENABLED, 1) == 1;
    source->setVolume(musicEnabled ? 1.0f : 0.0f);
}
