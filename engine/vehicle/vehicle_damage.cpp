#include "engine/vehicle/vehicle_damage.h"

#include "engine/core/math.h"
#include "engine/physics/collision.h"

namespace engine {

void VehicleDamage::OnCollisionEnter(const Collision& collision) {
    // Contact callbacks reach disabled components too; a switched-off damage model must not count.
    if (!enabled()) return;
    const float excess = glm::length(collision.impulse) - impactThreshold;
    if (excess <= 0) return;
    damage_ = clamp01(damage_ + excess / std::max(impulseToWreck, 1.0f));
}

} // namespace engine
