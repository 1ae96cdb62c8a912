/*
 * Passes the start of a collision on to the running event's rules, but only when the other
 * collider carries the car's body tag.
 */
#include "game/race/damage_collider.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/race/carloader.h"
#include "game/race/event_handler.h"

void DamageCollider::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider || !collision.collider->compareTag(carloader::VEHICLE_BODY_TAG)) return;
    if (auto* rules = EventHandler::getRunningEvent()) rules->OnDamageColliderTriggered(collision);
}
