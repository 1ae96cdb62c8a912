// Turning Bullet's contact manifolds into enter, stay and exit callbacks.
#include "engine/physics/detail/world_impl.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace engine {

// Needs `collider` to be set, which emitPair does for exits as well as for contacts.
SceneObject& Collision::otherObject() const {
    return collider->sceneObject();
}
const std::string& Collision::tag() const {
    return collider->sceneObject().tag();
}

namespace detail {

namespace {
// Resting contacts hover around zero separation; a little slack keeps them from flickering.
constexpr float CONTACT_SLOP = 0.02f;

std::uint64_t ownerKey(const PhysObj* o) {
    return o->id;
}

// Finds the collider behind a contact. A collider with its own Bullet object stands for itself;
// for a body the child index selects one of its solids, and an index out of range falls back to
// the first. A body without solids gives null.
ColliderRec* representative(PhysObj* obj, int childIndex) {
    if (obj->kind == RecKind::Collider) return static_cast<ColliderRec*>(obj);
    auto* b = static_cast<BodyRec*>(obj);
    if (b->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) childIndex = 0;
    return b->solids[static_cast<std::size_t>(childIndex)];
}

Rigidbody* bodyOf(const ColliderRec* c) {
    return c && c->owner ? c->owner->rb : nullptr;
}

// Uses the velocity saved before the step, because the solver has already changed the live one by
// the time contacts are read. Anything but a body counts as at rest.
Vec3 velocityOf(const PhysObj* o) {
    if (o->kind != RecKind::Body) return Vec3(0);
    return toVec(static_cast<const BodyRec*>(o)->preStepVelocity);
}

// Solid pairs sort before trigger pairs, then by the two ids. diffWithPrevious relies on this
// order and treats two entries as the same pair when neither is less.
bool keyLess(const PairEntry& x, const PairEntry& y) {
    if (x.trigger != y.trigger) return x.trigger < y.trigger;
    return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb;
}

// The entry of this step for the pair, made on its first contact point.
PairEntry& pairEntry(WorldImpl& w, PhysObj* a, PhysObj* b, bool trigger) {
    for (std::size_t k = 0; k < w.currentCount; ++k)
        if (w.current[k].trigger == trigger && w.current[k].a == a && w.current[k].b == b)
            return w.current[k];
    // Slots are reused from step to step to keep the capacity of their point lists, so every field
    // has to be reset here. Growing the list invalidates references to earlier entries.
    if (w.currentCount == w.current.size()) w.current.emplace_back();
    PairEntry& entry = w.current[w.currentCount++];
    entry.ka = ownerKey(a);
    entry.kb = ownerKey(b);
    entry.a = a;
    entry.b = b;
    entry.trigger = trigger;
    entry.alive = true;
    entry.deepest = 1e30f;
    entry.colA = entry.colB = nullptr;
    entry.points.clear();
    return entry;
}

// The collision as one side of the pair sees it.
void fillCollision(Collision& c, const PairEntry& e, bool forA) {
    // Appends points and adds to the impulse, so `c` must come fresh from nextCollision. Stored
    // normals point towards `a` and are flipped for `b`: two points with impulses 3 and 2 along up
    // sum to 5 up for `a` and 5 down for `b`.
    ColliderRec* other = forA ? e.colB : e.colA;
    c.collider = other->collider;
    c.rigidbody = bodyOf(other);
    const Vec3 va = velocityOf(e.a), vb = velocityOf(e.b);
    c.relativeVelocity = forA ? vb - va : va - vb;
    for (const RawPoint& p : e.points) {
        ContactPoint cp;
        cp.point = toVec(p.position);
        const Vec3 n = toVec(p.normalOnB);
        cp.normal = forA ? n : -n;
        cp.separation = p.distance;
        ColliderRec* ca = representative(e.a, p.indexA);
        ColliderRec* cb = representative(e.b, p.indexB);
        cp.thisCollider = forA ? ca->collider : cb->collider;
        cp.otherCollider = forA ? cb->collider : ca->collider;
        c.contacts.push_back(cp);
        c.impulse += cp.normal * p.impulse;
    }
}
} // namespace

// Must run while the record is going away, since entries hold raw pointers to it. The ids stay in
// place so that the sorted order still holds, and the merge skips dead entries, which means a
// purged pair gets no exit call.
void WorldImpl::purgePairs(const PhysObj* obj) {
    auto purge = [obj](std::vector<PairEntry>& list, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            PairEntry& e = list[i];
            if (e.a == obj || e.b == obj || e.colA == obj || e.colB == obj) {
                e.alive = false;
                e.a = e.b = nullptr;
                e.colA = e.colB = nullptr;
            }
        }
    };
    purge(previous, previousCount);
    purge(current, currentCount);
}

void WorldImpl::processContacts() {
    gatherContacts();
    // The collision pool and the queued calls are reset together, because calls refer to
    // collisions by index.
    collisionCount = 0;
    calls.clear();
    diffWithPrevious();
    // This step's pairs become the baseline for the next one, and the old list is reused as
    // storage.
    std::swap(current, previous);
    std::swap(currentCount, previousCount);
}

void WorldImpl::gatherContacts() {
    currentCount = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        const int n = man->getNumContacts();
        if (n == 0) continue;
        auto* o0 = static_cast<PhysObj*>(man->getBody0()->getUserPointer());
        auto* o1 = static_cast<PhysObj*>(man->getBody1()->getUserPointer());
        if (!o0 || !o1) continue;
        const bool t0 = o0->kind == RecKind::Collider && static_cast<ColliderRec*>(o0)->isTrigger();
        const bool t1 = o1->kind == RecKind::Collider && static_cast<ColliderRec*>(o1)->isTrigger();
        // Two triggers do not report each other.
        if (t0 && t1) continue;
        const bool trigger = t0 || t1;
        // Orient: the trigger first; for solid pairs the lower id first.
        bool swap = trigger ? t1 : o1->id < o0->id;
        // A fixed orientation gives a pair the same key whichever way round Bullet lists it:
        // solids with ids 7 and 3 always become a = 3, b = 7. Normals and child indexes below are
        // swapped to match.
        PhysObj* a = swap ? o1 : o0;
        PhysObj* b = swap ? o0 : o1;
        const float limit = trigger ? 0.0f : CONTACT_SLOP;
        PairEntry* entry = nullptr;
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = man->getContactPoint(i);
            // A gap of 0.015 m still counts as touching for solids but not for a trigger, which
            // needs a distance of zero or less.
            if (p.getDistance() > limit) continue;
            // The entry is made only once a point passes the limit, so a manifold with nothing but
            // distant points creates no pair. Several manifolds between the same two objects share
            // one entry.
            if (!entry) entry = &pairEntry(*this, a, b, trigger);
            RawPoint rp;
            // Stored as seen from `a`: the normal points from b towards a.
            rp.normalOnB = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            rp.position = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            rp.distance = p.getDistance();
            rp.impulse = p.getAppliedImpulse();
            rp.indexA = swap ? p.m_index1 : p.m_index0;
            rp.indexB = swap ? p.m_index0 : p.m_index1;
            entry->points.push_back(rp);
            // The deepest point decides which colliders the pair names; on a tie the earlier point
            // stays.
            if (rp.distance < entry->deepest) {
                entry->deepest = rp.distance;
                entry->colA = representative(a, rp.indexA);
                entry->colB = representative(b, rp.indexB);
            }
        }
    }
    // Entries without a usable collider (a shapeless body) cannot be reported.
    for (std::size_t i = 0; i < currentCount; ++i)
        if (!current[i].colA || !current[i].colB) current[i].alive = false;
    // Only the first currentCount slots belong to this step; the rest are left over from earlier
    // ones.
    std::sort(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(currentCount), keyLess);
}

void WorldImpl::diffWithPrevious() {
    // Both lists are sorted: one merge finds what began, lasted and ended.
    std::size_t i = 0, j = 0;
    while (i < currentCount || j < previousCount) {
        PairEntry* cur = i < currentCount ? &current[i] : nullptr;
        PairEntry* prev = j < previousCount ? &previous[j] : nullptr;
        if (cur && !cur->alive) {
            ++i;
            continue;
        }
        if (prev && !prev->alive) {
            ++j;
            continue;
        }
        if (cur && prev && !keyLess(*cur, *prev) && !keyLess(*prev, *cur)) {
            // Report the same colliders for the whole contact, so enter and exit match.
            if (prev->colA && prev->colB) {
                // The points are still this step's. If a body rolls from its first child shape
                // onto its second without losing contact, the pair keeps naming the first; the
                // choice carries on because this entry is next step's previous one.
                cur->colA = prev->colA;
                cur->colB = prev->colB;
            }
            emitPair(*cur, false, false);
            ++i;
            ++j;
        } else if (cur && (!prev || keyLess(*cur, *prev))) {
            emitPair(*cur, true, false);
            ++i;
        } else {
            // Reached when the previous key is missing from the current list, either because that
            // list has run out or because its next key is larger.
            emitPair(*prev, false, true);
            ++j;
        }
    }
}

// Growing the pool can move its elements, so the returned reference holds only until the next
// call; queued calls store an index instead. The collider and rigidbody fields are left for the
// caller to fill.
Collision& WorldImpl::nextCollision() {
    if (collisionCount == collisions.size()) collisions.emplace_back();
    Collision& c = collisions[collisionCount++];
    c.contacts.clear();
    c.impulse = Vec3(0);
    c.relativeVelocity = Vec3(0);
    return c;
}

void WorldImpl::queueCalls(ColliderRec* receiver, CallKind kind, Collider* other, int collision) {
    // The collider's object hears it, and the body's object when the collider sits on a child.
    SceneObject* objs[2] = {&receiver->collider->sceneObject(), nullptr};
    // The body's object is added only when it differs from the collider's, so a component is not
    // called twice for one event.
    if (Rigidbody* rb = bodyOf(receiver); rb && &rb->sceneObject() != objs[0]) objs[1] = &rb->sceneObject();
    for (SceneObject* o : objs) {
        if (!o) continue;
        for (const auto& comp : o->components())
            calls.push_back({Ref<Component>(comp.get()), kind, other, collision});
    }
}

// Queues calls for both sides of the pair; with both flags false the contact is a stay. Trigger
// calls carry the other collider and index -1, collision calls a null collider and an index into
// the pool.
void WorldImpl::emitPair(const PairEntry& e, bool enter, bool exit) {
    if (e.trigger) {
        const CallKind k = enter  ? CallKind::TriggerEnter
                           : exit ? CallKind::TriggerExit
                                  : CallKind::TriggerStay;
        queueCalls(e.colA, k, e.colB->collider, -1);
        queueCalls(e.colB, k, e.colA->collider, -1);
        return;
    }
    const CallKind k = enter  ? CallKind::CollisionEnter
                       : exit ? CallKind::CollisionExit
                              : CallKind::CollisionStay;
    // An exit has no contacts left: it names the other side only.
    Collision& ca = nextCollision();
    const int ia = static_cast<int>(collisionCount - 1);
    if (exit) {
        ca.collider = e.colB->collider;
        ca.rigidbody = bodyOf(e.colB);
    } else {
        fillCollision(ca, e, true);
    }
    Collision& cb = nextCollision();
    const int ib = static_cast<int>(collisionCount - 1);
    if (exit) {
        cb.collider = e.colA->collider;
        cb.rigidbody = bodyOf(e.colA);
    } else {
        fillCollision(cb, e, false);
    }
    queueCalls(e.colA, k, nullptr, ia);
    queueCalls(e.colB, k, nullptr, ib);
}

void WorldImpl::dispatchCalls() {
    // A handler that leads back here returns at once, leaving the outer loop to finish the queue.
    if (dispatching) return;
    dispatching = true;
    // Handlers may add or remove components and colliders; the calls hold weak references.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const PendingCall& call = calls[i];
        Component* c = call.component.get();
        // Checked again for each call, since an earlier handler may have destroyed or deactivated
        // this receiver.
        if (!c || c->isDestroyRequested() || !c->sceneObject().activeInHierarchy()) continue;
        switch (call.kind) {
        case CallKind::TriggerEnter:
            HookCaller::triggerEnter(*c, *call.other);
            break;
        case CallKind::TriggerStay:
            HookCaller::triggerStay(*c, *call.other);
            break;
        case CallKind::TriggerExit:
            HookCaller::triggerExit(*c, *call.other);
            break;
        case CallKind::CollisionEnter:
            HookCaller::collisionEnter(*c, collisions[static_cast<std::size_t>(call.collision)]);
            break;
        case CallKind::CollisionStay:
            HookCaller::collisionStay(*c, collisions[static_cast<std::size_t>(call.collision)]);
            break;
        case CallKind::CollisionExit:
            HookCaller::collisionExit(*c, collisions[static_cast<std::size_t>(call.collision)]);
            break;
        }
    }
    calls.clear();
    dispatching = false;
}

} // namespace detail
} // namespace engine
