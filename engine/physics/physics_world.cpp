/*
 * Keeps a Bullet world in step with the scene's colliders, bodies and wheels. Registering a
 * component only creates a record and marks the topology dirty; `resolveTopology` later finds
 * owners, builds shapes and rebuilds bodies, so several edits between steps cost one rebuild.
 * `prepare` does that and carries scene poses into Bullet, then `step` updates the wheels, runs
 * the solver, writes poses back and finally handles contacts and callbacks. Transform version
 * numbers tell the world's own writes from moves made by other code. `PhysicsWorld` forwards to
 * this machinery and publishes itself through the engine context.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

// Bodies of one record never meet each other: a body's own triggers, a body's own parts.
struct OverlapFilter final : btOverlapFilterCallback {
    // Maps a Bullet object to the id of the body it belongs to, or to its own id if it has none. A
    // trigger with id 9 on body 7 gives 7, as does the body itself, so the two never pair. Record
    // ids start at 1, which leaves 0 free for objects without a user pointer.
    static std::uint64_t ownerId(const btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const auto* obj = static_cast<const detail::PhysObj*>(o->getUserPointer());
        if (!obj) return 0;
        if (obj->kind == detail::RecKind::Collider) {
            const auto* c = static_cast<const detail::ColliderRec*>(obj);
            return c->owner ? c->owner->id : c->id;
        }
        return obj->id;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other. Static against dynamic passes (2 & 31 and 1 & 17 are
        // both non-zero), while static against static fails at once because 2 & 17 is 0.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return ownerId(p0) != ownerId(p1);
    }
};

// Kinematic bodies read their pose from the scene object, so Bullet derives their velocity.
struct KinematicState final : btMotionState {
    detail::BodyRec* rec;
    explicit KinematicState(detail::BodyRec* r) : rec(r) {}
    void getWorldTransform(btTransform& t) const override {
        // Bullet's body frame sits at the centre of mass, so the object pose is shifted by `com`.
        // `syncOut` undoes the same shift for dynamic bodies.
        t = detail::poseOf(rec->rb->transform()) * rec->com;
    }
    // Left empty because the scene object owns a kinematic body's pose; nothing flows back from
    // Bullet.
    void setWorldTransform(const btTransform&) override {}
};
} // namespace

namespace detail {

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

WorldImpl::WorldImpl() {
    filter = std::make_unique<OverlapFilter>();
    world.getPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only awake objects move by themselves; everything else gets its bounds when moved from code.
    world.setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    // Components may outlive the world in odd teardown orders: cut their links.
    for (auto& w : wheels)
        w->wheel->rec_.set(nullptr);
    // Members are destroyed in reverse order of declaration, so the records go before `world`.
    // Their Bullet objects have to leave it here, or it would be left holding dangling pointers.
    for (auto& c : colliders) {
        if (c->object && c->inWorld) world.removeCollisionObject(c->object.get());
        c->collider->rec_.set(nullptr);
    }
    for (auto& b : bodies) {
        pullBody(*b);
        b->rb->rec_.set(nullptr);
    }
}

// Starts at the object itself and climbs through its parents. A `Rigidbody` without a record in
// its link is passed over, so the search can end at a body further up.
BodyRec* WorldImpl::findOwner(const SceneObject& from) const {
    for (const SceneObject* o = &from; o; o = o->parent())
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->rec_.get()) return rb->rec_.get();
    return nullptr;
}

void WorldImpl::addCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRec>();
    rec->kind = RecKind::Collider;
    rec->id = nextId++;
    rec->collider = &c;
    rec->transform = &c.transform();
    // The record lives on the heap behind a `unique_ptr`, so this link and the other raw pointers
    // to it stay valid when the `colliders` vector grows.
    c.rec_.set(rec.get());
    if (c.kind() == Collider::Kind::Mesh || c.kind() == Collider::Kind::Terrain)
        dataColliders.push_back(rec.get());
    colliders.push_back(std::move(rec));
    topologyDirty = true;
}

// The record is destroyed last, after the world, the stored pairs, the watch list and the
// component's link have let go of it. A collider without a record is ignored.
void WorldImpl::removeCollider(Collider& c) {
    ColliderRec* r = c.rec_.get();
    if (!r) return;
    detachCollider(*r);
    purgePairs(r);
    std::erase(dataColliders, r);
    c.rec_.set(nullptr);
    std::erase_if(colliders, [r](const auto& p) { return p.get() == r; });
}

void WorldImpl::colliderChanged(Collider& c) {
    if (ColliderRec* r = c.rec_.get()) {
        r->shapeDirty = true;
        topologyDirty = true;
    }
}

void WorldImpl::addBody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRec>();
    rec->kind = RecKind::Body;
    rec->id = nextId++;
    rec->rb = &rb;
    rb.rec_.set(rec.get());
    bodies.push_back(std::move(rec));
    topologyDirty = true;
}

void WorldImpl::removeBody(Rigidbody& rb) {
    BodyRec* b = rb.rec_.get();
    if (!b) return;
    if (b->body) {
        // Saves the motion in the component. `rebuildBody` starts from these fields when there is
        // no Bullet body yet, so a body that is removed and added again carries on at the same
        // speed.
        rb.velocity_ = toVec(b->body->getLinearVelocity());
        rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
        pullBody(*b);
    }
    purgePairs(b);
    // The colliders outlive the body. With no owner and a dirty shape they cannot be skipped by
    // the next `resolveTopology`, which attaches them to a body further up or makes them static.
    for (ColliderRec* c : b->solids) {
        c->owner = nullptr;
        c->shapeDirty = true;
    }
    // Unlike solids, which were only parts of the body's compound shape, each trigger has a
    // collision object of its own that must be taken out of the world separately.
    for (ColliderRec* c : b->triggers) {
        if (c->inWorld) world.removeCollisionObject(c->object.get());
        c->inWorld = false;
        purgePairs(c);
        c->owner = nullptr;
        c->shapeDirty = true;
    }
    for (WheelRec* w : b->wheels)
        w->owner = nullptr;
    rb.rec_.set(nullptr);
    std::erase_if(bodies, [b](const auto& p) { return p.get() == b; });
    topologyDirty = true;
}

void WorldImpl::bodyChanged(Rigidbody& rb) {
    if (BodyRec* b = rb.rec_.get()) {
        b->dirty = true;
        topologyDirty = true;
    }
}

void WorldImpl::addWheel(WheelCollider& w) {
    auto rec = std::make_unique<WheelRec>();
    rec->wheel = &w;
    w.rec_.set(rec.get());
    wheels.push_back(std::move(rec));
    topologyDirty = true;
}

void WorldImpl::removeWheel(WheelCollider& w) {
    WheelRec* r = w.rec_.get();
    if (!r) return;
    // The body lists its wheels by raw pointer, so the entry must go before the record is
    // destroyed.
    if (r->owner) std::erase(r->owner->wheels, r);
    w.rec_.set(nullptr);
    std::erase_if(wheels, [r](const auto& p) { return p.get() == r; });
}

void WorldImpl::resolveTopology() {
    if (!topologyDirty) return;
    // Cleared before the work starts, so a change flagged along the way is picked up by the next
    // call instead of being lost.
    topologyDirty = false;
    for (auto& cp : colliders) {
        ColliderRec& c = *cp;
        BodyRec* owner =
            c.collider->kind() == Collider::Kind::Terrain ? nullptr : findOwner(c.collider->sceneObject());
        // Skips a collider whose owner and shape are unchanged, provided it is part of a body,
        // already in the world, or has no shape to place. A static collider that has a shape but
        // is not in the world goes on to be attached.
        if (owner == c.owner && !c.shapeDirty && (c.owner || c.inWorld || !c.shape)) continue;
        detachCollider(c);
        // If no shape can be built, the collider stays detached and takes no part in the
        // simulation.
        if (c.shapeDirty && !buildShape(c)) continue;
        attachCollider(c, owner);
    }
    for (auto& wp : wheels) {
        BodyRec* owner = findOwner(wp->wheel->sceneObject());
        if (owner == wp->owner) continue;
        if (wp->owner) std::erase(wp->owner->wheels, wp.get());
        wp->owner = owner;
        if (owner) owner->wheels.push_back(wp.get());
    }
    // Bodies come last, when every collider has found its owner, so each dirty body is built once
    // from its final list of parts.
    for (auto& b : bodies)
        if (b->dirty) rebuildBody(*b);
}

void WorldImpl::rebuildBody(BodyRec& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    // Velocity survives a rebuild: it comes from the live Bullet body if there is one, otherwise
    // from the values stored in the component.
    btVector3 lin = toBt(rb.velocity_), ang = toBt(rb.angularVelocity_);
    if (b.body) {
        lin = b.body->getLinearVelocity();
        ang = b.body->getAngularVelocity();
        // The old body still points at the old compound shape and motion state, so it must leave
        // the world before either is replaced below.
        pullBody(b);
    }
    // Deterministic child order, whatever order the colliders registered in.
    std::sort(b.solids.begin(), b.solids.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
    const btTransform objPose = poseOf(rb.transform());
    const btTransform inv = objPose.inverse();
    btVector3 autoCom(0, 0, 0);
    btScalar weight = 0;
    for (ColliderRec* c : b.solids) {
        c->localToBody = inv * poseOf(c->collider->transform());
        btVector3 mn, mx;
        c->shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        // Weights each part by the volume of its bounding box. Volumes of 1 and 3 m³ at x = 0 and
        // x = 4 put the centre of mass at x = 3. The small floor keeps a completely flat shape
        // from counting as nothing and the total weight from being zero.
        const btScalar w = std::max(e.x() * e.y() * e.z(), btScalar(1e-6));
        autoCom += (c->localToBody * c->shapeOffset).getOrigin() * w;
        weight += w;
    }
    if (weight > 0) autoCom /= weight;
    const btVector3 com = rb.customCenterOfMass_ ? toBt(rb.centerOfMass_) : autoCom;
    // The automatic result is stored in the component, so the value held there matches the one
    // simulated.
    if (!rb.customCenterOfMass_) rb.centerOfMass_ = toVec(com);
    b.com = btTransform(btQuaternion::getIdentity(), com);

    btCollisionShape* shape;
    btVector3 inertia(0, 0, 0);
    // Bullet treats mass 0 as immovable, which is what a kinematic body needs. A dynamic body gets
    // at least 1e-4 so that a zero mass does not turn it into a static one.
    const btScalar mass = rb.kinematic_ ? 0 : std::max(rb.mass_, 1e-4f);
    if (b.solids.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
        inertia = btVector3(1, 1, 1) * (0.1f * mass); // a 0.5 m ball, so a shapeless body still turns sanely
        b.compound.reset();
    } else {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        const btTransform comInv = b.com.inverse();
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRec* c = b.solids[i];
            // Children are placed relative to the centre of mass, not the object origin. In the
            // example above, the parts at x = 0 and x = 4 end up at -3 and +1.
            b.compound->addChildShape(comInv * c->localToBody * c->shapeOffset, c->shape.get());
            c->childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    }
    if (rb.kinematic_) {
        if (!b.motion) b.motion = std::make_unique<KinematicState>(&b);
    } else {
        b.motion.reset();
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
    info.m_startWorldTransform = objPose * b.com;
    if (!b.solids.empty()) {
        info.m_friction = b.solids[0]->collider->friction();
        info.m_restitution = b.solids[0]->collider->bounciness();
    }
    b.body = std::make_unique<btRigidBody>(info);
    // Stored as the base type because readers such as `OverlapFilter` cast the untyped pointer
    // back to `PhysObj` before they look at `kind`.
    b.body->setUserPointer(static_cast<PhysObj*>(&b));
    // Bullet's default thresholds (0.8 m/s) would freeze a car that is still rolling slowly.
    b.body->setSleepingThresholds(0.05f, 0.05f);
    if (rb.kinematic_) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must never fall asleep, because Bullet reads the motion state only of
        // those that are awake.
        b.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.body.get(), G_KINEMATIC, M_KINEMATIC);
    } else {
        world.addRigidBody(b.body.get(), G_DYNAMIC, M_DYNAMIC);
    }
    b.inWorld = true;
    // Has to follow `addRigidBody`, which overwrites a dynamic body's gravity with the world's as
    // long as the flag that prevents it is not set.
    applyBodySettings(b);
    if (!rb.kinematic_) {
        // Multiplying by the factors just applied removes any speed along frozen axes.
        b.body->setLinearVelocity(lin * b.body->getLinearFactor());
        b.body->setAngularVelocity(ang * b.body->getAngularFactor());
    }
    // Marks the current pose as known, so the next `syncIn` does not mistake it for a teleport.
    b.writtenVersion = rb.transform().version();
    for (ColliderRec* t : b.triggers) {
        t->localToBody = inv * poseOf(t->collider->transform());
        if (!t->inWorld) {
            world.addCollisionObject(t->object.get(), G_TRIG_MOVING, M_TRIG_MOVING);
            t->inWorld = true;
        }
    }
}

// Does nothing if the body is already out of the world. The `btRigidBody` itself is kept, so its
// velocity can still be read.
void WorldImpl::pullBody(BodyRec& b) {
    if (b.body && b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void WorldImpl::applyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Keeps Bullet from putting world gravity on this body by itself, which would undo a
    // switched-off `useGravity_`.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity_ ? world.getGravity() : btVector3(0, 0, 0));
    // Bullet scales velocity by (1 - damping)^dt; this gives about 1 / (1 + drag · dt) per step.
    body.setDamping(1 - std::exp(-rb.drag_), 1 - std::exp(-rb.angularDrag_));
    const int m = rb.constraints_;
    using namespace RigidbodyConstraints;
    body.setLinearFactor(btVector3(m & FREEZE_POSITION_X ? 0 : 1, m & FREEZE_POSITION_Y ? 0 : 1,
                                   m & FREEZE_POSITION_Z ? 0 : 1));
    body.setAngularFactor(btVector3(m & FREEZE_ROTATION_X ? 0 : 1, m & FREEZE_ROTATION_Y ? 0 : 1,
                                    m & FREEZE_ROTATION_Z ? 0 : 1));
    // A sleeping body would not react to new gravity or freed axes until something else woke it.
    if (!rb.kinematic_) body.activate(true);
}

void WorldImpl::prepare() {
    resolveTopology();
    syncIn();
}

void WorldImpl::syncIn() {
    for (ColliderRec* c : dataColliders) {
        const Collider& col = *c->collider;
        if (col.kind() == Collider::Kind::Mesh) {
            const auto& mesh = static_cast<const MeshCollider&>(col).mesh();
            if (mesh && (mesh.get() != c->dataPtr || mesh->version != c->dataVersion))
                colliderChanged(*c->collider);
        } else if (const auto& data = static_cast<const TerrainCollider&>(col).data()) {
            if (data->heights().data() != c->dataPtr) {
                colliderChanged(*c->collider); // the sample array moved: the shape must point at the new one
            } else if (data->version() != c->dataVersion) {
                // The shape is not rebuilt in this branch, so the version is recorded here;
                // otherwise every later call would drop the contacts and wake all the bodies
                // again.
                c->dataVersion = data->version();
                // The shape reads the samples in place, but contact points cached against the old
                // surface would hold bodies up: drop them, and wake whatever rests on the terrain.
                if (c->object && c->inWorld)
                    world.getPairCache()->cleanProxyFromPairs(c->object->getBroadphaseHandle(), &dispatcher);
                for (auto& b : bodies)
                    if (b->body && !b->rb->kinematic_) b->body->activate(true);
            }
        }
    }
    // The checks above may have marked shapes dirty. They are rebuilt before anything is placed,
    // and the call returns at once if nothing changed.
    resolveTopology();
    for (auto& cp : colliders) {
        ColliderRec& c = *cp;
        // Only colliders without a body are moved here; the parts of a body follow it.
        if (c.owner || !c.inWorld || c.transform->version() == c.seenVersion) continue;
        wakeBodiesTouching(c); // where it was
        placeStatic(c);
        world.updateSingleAabb(c.object.get());
        wakeBodiesTouching(c); // and where it is now
    }
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.body || !b.inWorld) continue;
        const Transform& t = b.rb->transform();
        // `syncOut` and `rebuildBody` record the version they leave behind, so a different one
        // means that something else moved the object.
        if (!b.rb->kinematic_ && t.version() != b.writtenVersion) {
            // Moved from code: teleport, keeping the velocity.
            const btTransform pose = poseOf(t) * b.com;
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
            world.updateSingleAabb(b.body.get());
            b.writtenVersion = t.version();
            for (WheelRec* w : b.wheels)
                w->patch = Vec2(0); // the tyres left the ground they were gripping
        }
        // Taken before the solver runs, because afterwards the velocity already includes the
        // effect of the impacts.
        b.preStepVelocity = b.body->getLinearVelocity();
        if (b.triggers.empty()) continue;
        // Bullet updates its own copy of a kinematic pose only during a step, so the scene object
        // is asked instead. For a dynamic body the centre-of-mass shift is taken out again, giving
        // the object's pose.
        const btTransform bodyPose =
            b.rb->kinematic_ ? poseOf(t) : b.body->getWorldTransform() * b.com.inverse();
        for (ColliderRec* tr : b.triggers) {
            tr->object->setWorldTransform(bodyPose * tr->localToBody * tr->shapeOffset);
            world.updateSingleAabb(tr->object.get());
        }
    }
}

// Copies simulated poses to the scene objects. Kinematic bodies are left out because their pose
// comes from the scene, and sleeping ones are written only if their transform changed since it was
// last recorded.
void WorldImpl::syncOut() {
    auto write = [](BodyRec& b) {
        const btTransform pose = b.body->getWorldTransform() * b.com.inverse();
        b.rb->transform().setPositionAndRotation(toVec(pose.getOrigin()), toQuat(pose.getRotation()));
    };
    for (auto& bp : bodies)
        if (bp->inWorld && !bp->rb->kinematic_ && bp->body->isActive()) write(*bp);
    // A body below another body's object was dragged along by that write; bodies move on their own,
    // so put it back where the simulation has it.
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.rb->kinematic_) continue;
        if (!b.body->isActive() && b.rb->transform().version() != b.writtenVersion) write(b);
        // Accepts the pose just written as known, so the next `syncIn` teleports the body only if
        // its transform changes after this point.
        b.writtenVersion = b.rb->transform().version();
    }
}

// The order matters: scene changes go in first, wheels act before the solver, and poses are
// written back before callbacks run, so callbacks see the scene as it is after the step.
void WorldImpl::step(float dt) {
    lastDt = dt;
    prepare();
    updateWheels(dt);
    const auto start = std::chrono::steady_clock::now();
    // With 0 as the maximum number of substeps, Bullet advances by exactly one step of `dt`, with
    // no leftover time and no interpolation.
    world.stepSimulation(dt, 0, dt);
    solverSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++steps;
    syncOut();
    processContacts();
    dispatchCalls();
}

} // namespace detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::WorldImpl>()) {}

// Defined here, where `WorldImpl` is a complete type, as the `unique_ptr` needs that to destroy
// it.
PhysicsWorld::~PhysicsWorld() = default;

// Gives null while no world is attached to the active context.
PhysicsWorld* PhysicsWorld::current() {
    return EngineContext::active().physics;
}

void PhysicsWorld::attach(EngineContext& context) {
    context.physics = this;
}

void PhysicsWorld::detach(EngineContext& context) {
    // Clears the entry only if it is still this world's, so a world attached later is not
    // disconnected.
    if (context.physics == this) context.physics = nullptr;
}

void PhysicsWorld::fixedStep(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::shutdown() {
    // Scene objects are unloaded after this; the world stays valid for their disable hooks.
}

Vec3 PhysicsWorld::gravity() const {
    return detail::toVec(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(detail::toBt(g));
    // Each body holds its own copy of gravity, so the settings are applied again, which also wakes
    // sleeping dynamic bodies. A record without a Bullet body gets the new value when it is built.
    for (auto& b : impl_->bodies)
        if (b->body) impl_->applyBodySettings(*b);
}

long PhysicsWorld::stepCount() const {
    return impl_->steps;
}
double PhysicsWorld::lastSolverSeconds() const {
    return impl_->solverSeconds;
}

} // namespace engine
