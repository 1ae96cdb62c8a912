/*
 * A vehicle body entering the zone frees the rocks at once and schedules the bridge's collapse.
 * SetRigidBodyMoveable() pushes the pose of each body onto a shared stack before changing its
 * constraints. Init() freezes everything, then empties that stack to put the bodies back, and
 * finally hides the rocks.
 */
#include "game/track/rockfall.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"

namespace {
constexpr const char* COLLAPSE = "CollapseBridge";
}

void Rockfall::SetRigidBodyMoveable(const std::vector<engine::Ref<engine::Rigidbody>>& bodies,
                                    int constraints) {
    for (const auto& ref : bodies) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        engine::SceneObject& o = body->sceneObject();
        // Runs before the constraints change, so the pose is taken while the body has not yet been
        // released.
        m_restoreables.push({o.ref(), o.transform().position(), o.transform().rotation()});
        body->setConstraints(constraints);
        o.setActive(true);
    }
}

void Rockfall::Init() {
    // A collapse still pending from the last run would otherwise drop the freshly restored bridge.
    cancelInvoke(COLLAPSE);
    SetRigidBodyMoveable(m_rocksToFall, engine::RigidbodyConstraints::FREEZE_ALL);
    SetRigidBodyMoveable(m_collapsableBridge, engine::RigidbodyConstraints::FREEZE_ALL);
    for (const auto& part : m_collapsableBridge)
        if (engine::Rigidbody* body = part.get()) body->setKinematic(true);
    // Last in, first out: the pose recorded first for a body is applied last, so each one ends
    // where it stood before the run, whatever moved it since.
    while (!m_restoreables.empty()) {
        const Restoreable& r = m_restoreables.top();
        if (engine::SceneObject* o = r.transform.get()) {
            o->transform().setPosition(r.position);
            o->transform().setRotation(r.rotation);
            // The bridge parts were made kinematic above, so this clears the speed left over from
            // falling rocks, which would carry on once they are released.
            if (auto* body = o->getComponent<engine::Rigidbody>(); body && !body->isKinematic()) {
                body->setVelocity(engine::Vec3(0));
                body->setAngularVelocity(engine::Vec3(0));
            }
        }
        m_restoreables.pop();
    }
    // Has to come last, because SetRigidBodyMoveable() activated the rocks when it froze them.
    for (const auto& rock : m_rocksToFall)
        if (engine::Rigidbody* body = rock.get()) body->sceneObject().setActive(false);
}

void Rockfall::OnTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().compareTag(carloader::VEHICLE_BODY_TAG)) return;
    // Zero means no axis is frozen, so the activated rocks can fall.
    SetRigidBodyMoveable(m_rocksToFall, 0);
    invoke(COLLAPSE, m_timeUntilBridgeCollapses, [this] { CollapseBridge(); });
}

void Rockfall::CollapseBridge() {
    // Physics forces do not move a kinematic body, so lifting the constraints alone would leave
    // the bridge hanging.
    for (const auto& part : m_collapsableBridge)
        if (engine::Rigidbody* body = part.get()) body->setKinematic(false);
    SetRigidBodyMoveable(m_collapsableBridge, 0);
}
