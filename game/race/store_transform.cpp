/*
 * Copies a pose out of a transform and writes it back later.
 */
#include "game/race/store_transform.h"

#include "engine/scene/transform.h"

StoreTransform::StoreTransform(const engine::Transform& t)
    : position(t.position()), rotation(t.rotation()), localScale(t.localScale()) {}

void StoreTransform::setTransform(engine::Transform& t) const {
    t.setPositionAndRotation(position, rotation);
    // Empty when the pose was built from position and rotation alone.
    if (localScale) t.setLocalScale(*localScale);
}
