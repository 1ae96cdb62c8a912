// game/race/music_sound_source.h — the music's audio source: outside the listener's volume, on
// or off by the music setting.
#pragma once
#include "engine/scene/component.h"

class MusicSoundSource : public engine::Component {
protected:
    void Start() override;
};
