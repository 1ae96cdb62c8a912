// engine/vehicle/vehicle_engine_audio.h — lets a car's engine be heard.
#pragma once
#include "engine/scene/component.h"

namespace engine {

/// Beside a `VehicleEngineSound` and an `EngineSoundSource`: hands the engine's speed, maximum speed
/// and load to the sound every frame, so the note follows the gearbox.
class VehicleEngineAudio final : public Component {
protected:
    void LateUpdate() override;
};

} // namespace engine
