#include "engine/audio/engine_sound_source.h"

namespace engine {

EngineSoundSource::EngineSoundSource(EngineNoteSettings settings)
    : note_(std::make_shared<EngineNote>(settings)) {
    loop = true;
    setGenerator(note_);
}

EngineSoundSource::EngineSoundSource(const EngineSoundSource& other)
    : AudioSource(other), note_(std::make_shared<EngineNote>(other.note_->settings())) {
    note_->setEngineSpeed(other.engineSpeed());
    note_->setMaxEngineSpeed(other.maxEngineSpeed());
    note_->setThrottle(other.throttle());
    setGenerator(note_); // a copy must not share the original's live voice state
}

} // namespace engine
