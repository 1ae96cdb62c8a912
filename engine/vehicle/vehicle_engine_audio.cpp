/*
 * Copies the values the vehicle controller left in its fixed step to the sound source, and does
 * nothing while either component is missing from this object.
 */
#include "engine/vehicle/vehicle_engine_audio.h"

#include "engine/audio/engine_sound_source.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

void VehicleEngineAudio::LateUpdate() {
    auto* engine = getComponent<VehicleEngineSound>();
    auto* sound = getComponent<EngineSoundSource>();
    if (!engine || !sound) return;
    sound->setMaxEngineSpeed(engine->maxEngineRpm);
    sound->setEngineSpeed(engine->engineRpm);
    sound->setThrottle(engine->throttle);
}

} // namespace engine
