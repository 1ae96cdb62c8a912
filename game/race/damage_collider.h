// game/race/damage_collider.h — reports collisions of the player's car with its object to the rules.
#pragma once
#include "engine/scene/component.h"

class DamageCollider : public engine::Component {
protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
