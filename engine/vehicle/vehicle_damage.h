// engine/vehicle/vehicle_damage.h — wear from hard hits, which costs the car drive force.
#pragma once
#include "engine/scene/component.h"

namespace engine {

/// On the car's root object. While enabled, every collision harder than `impactThreshold` adds
/// damage; the controller's drive force falls with it, down to `minimumPower` when wrecked.
/// Disabled, it records nothing and costs nothing (races switch it off).
class VehicleDamage final : public Component {
public:
    float impactThreshold = 4000;   ///< N·s below which a hit leaves no mark
    float impulseToWreck = 60000;   ///< N·s above the threshold, summed, that wreck the car
    float minimumPower = 0.4f;      ///< drive force share left at full damage

    /// 0 intact .. 1 wrecked.
    [[nodiscard]] float damage() const { return damage_; }
    /// Drive force share the engine still gives.
    [[nodiscard]] float powerFactor() const { return enabled() ? 1 - (1 - minimumPower) * damage_ : 1.0f; }
    void repair() { damage_ = 0; }

protected:
    void OnCollisionEnter(const Collision& collision) override;

private:
    float damage_ = 0;
};

} // namespace engine
