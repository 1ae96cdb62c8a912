// engine/audio/engine_sound_source.h — an audio source that voices a vehicle's engine.
#pragma once
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_note.h"

#include <memory>

namespace engine {

/// An `AudioSource` playing a live `EngineNote`, looped and started on enable by default. A
/// vehicle's engine-sound component sets the engine speed, maximum engine speed and throttle every
/// frame; the HUD reads the speeds back. Volume, pitch and 3D settings are the source's.
class EngineSoundSource : public AudioSource {
public:
    explicit EngineSoundSource(EngineNoteSettings settings = {});
    EngineSoundSource(const EngineSoundSource& other);

    /// Current engine speed in rpm, as last set.
    [[nodiscard]] float engineSpeed() const { return note_->engineSpeed(); }
    void setEngineSpeed(float rpm) { note_->setEngineSpeed(rpm); }
    /// Maximum engine speed in rpm.
    [[nodiscard]] float maxEngineSpeed() const { return note_->maxEngineSpeed(); }
    void setMaxEngineSpeed(float rpm) { note_->setMaxEngineSpeed(rpm); }
    /// Throttle 0..1.
    [[nodiscard]] float throttle() const { return note_->throttle(); }
    void setThrottle(float throttle) { note_->setThrottle(throttle); }

    [[nodiscard]] EngineNote& note() { return *note_; }

private:
    std::shared_ptr<EngineNote> note_;
};

} // namespace engine
