// Collision shapes of the colliders and their place in the Bullet world.
#include "engine/core/log.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/scene_object.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
float maxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}
} // namespace

// Rebuilds the shape from the collider's current settings and scale. On false there is no shape,
// because the mesh has no triangles or the terrain no data, so the record must not be attached.
bool WorldImpl::buildShape(ColliderRec& r) {
    r.shapeDirty = false;
    // The shape goes before the data it points into: a triangle mesh shape refers to meshData,
    // which refers to vertices and indices.
    r.shape.reset();
    r.meshData.reset();
    r.vertices.clear();
    r.indices.clear();
    Collider& c = *r.collider;
    const Vec3 scale = c.transform().lossyScale();
    // Sizes use the absolute scale, while the centre keeps the sign: at scale -2 a centre at 1
    // moves to -2, yet a size of 3 becomes 6.
    const Vec3 as = glm::abs(scale);
    r.shapeOffset = btTransform(btQuaternion::getIdentity(), toBt(c.center() * scale));
    switch (c.kind()) {
    case Collider::Kind::Box: {
        // Half extents are at least 1e-3, so a flat box keeps some thickness.
        const Vec3 half = glm::max(static_cast<BoxCollider&>(c).size() * as * 0.5f, Vec3(1e-3f));
        r.shape = std::make_unique<btBoxShape>(toBt(half));
        // Thin boxes would lose most of their volume to the default margin.
        r.shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
        break;
    }
    case Collider::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 3,
        // 2) becomes 1.5.
        r.shape = std::make_unique<btSphereShape>(static_cast<SphereCollider&>(c).radius() *
                                                  std::max(as.x, std::max(as.y, as.z)));
        break;
    case Collider::Kind::Capsule: {
        const auto& cap = static_cast<CapsuleCollider&>(c);
        const int axis = std::clamp(cap.direction(), 0, 2);
        const float along = as[axis];
        // The modulo picks the two axes other than the capsule's own: for axis 1 they are 2 and 0.
        const float across = maxAbs(as[(axis + 1) % 3], as[(axis + 2) % 3]);
        const float radius = cap.radius() * across;
        // Bullet's capsule height leaves out the round caps: height 2 with radius 0.5 gives a
        // cylinder of 1. A height below the diameter gives 0, which is a sphere.
        const float cylinder = std::max(cap.height() * along - 2 * radius, 0.0f);
        if (axis == 0)
            r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 1)
            r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        else
            r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        break;
    }
    case Collider::Kind::Mesh: {
        const auto& mc = static_cast<MeshCollider&>(c);
        const MeshPtr& mesh = mc.mesh();
        r.dataPtr = mesh.get();
        if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3) {
            logWarning("physics: mesh collider on '" + c.name() + "' has no triangles");
            return false;
        }
        r.dataVersion = mesh->version;
        r.vertices.reserve(mesh->positions.size());
        for (const Vec3& p : mesh->positions)
            r.vertices.push_back(toBt((p + c.center()) * scale));
        r.shapeOffset.setIdentity(); // the centre is baked into the vertices
        // Bullet's triangle mesh shape is meant for static objects only, so a mesh that belongs to
        // a body takes the hull branch even when it is not marked convex.
        const bool onBody = findOwner(c.sceneObject()) != nullptr;
        if (mc.convex() || onBody) {
            if (!mc.convex())
                logWarning("physics: concave mesh collider on the rigid body '" + c.name() +
                           "' collides as its hull");
            auto hull = std::make_unique<btConvexHullShape>(r.vertices[0].m_floats,
                                                            static_cast<int>(r.vertices.size()),
                                                            static_cast<int>(sizeof(btVector3)));
            // Drops points that are not corners of the hull, which leaves fewer to test in each
            // query.
            hull->optimizeConvexHull();
            hull->setMargin(0.01f); // a hull's margin is added outside its points

            r.shape = std::move(hull);
        } else {
            // Integer division ignores an incomplete last triangle: 8 indices give 2 triangles and
            // 6 indices are used.
            const std::size_t triangles = mesh->indices.size() / 3;
            r.indices.reserve(triangles * 3);
            // An index past the end is clamped to the last vertex, so Bullet cannot read beyond
            // the array: with 4 vertices, index 9 becomes 3.
            for (std::size_t i = 0; i < triangles * 3; ++i)
                r.indices.push_back(
                    static_cast<int>(std::min<std::size_t>(mesh->indices[i], mesh->positions.size() - 1)));
            // The array keeps pointers into r.vertices and r.indices instead of copies, so neither
            // may be resized while the shape is in use.
            auto array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(triangles), r.indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(r.vertices.size()), r.vertices[0].m_floats,
                static_cast<int>(sizeof(btVector3)));
            r.shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
            // The shape holds only a plain pointer to the array, so the record must own it. Moving
            // the unique_ptr leaves the address unchanged.
            r.meshData = std::move(array);
        }
        break;
    }
    case Collider::Kind::Terrain: {
        const TerrainDataPtr& data = static_cast<TerrainCollider&>(c).data();
        if (!data) {
            r.dataPtr = nullptr;
            logWarning("physics: terrain collider on '" + c.name() + "' has no terrain data");
            return false;
        }
        const int res = data->resolution();
        const Vec3 size = data->size();
        const Vec2 cell = data->cellSize();
        // The shape reads the samples in place, so single edits need no rebuild.
        auto field = std::make_unique<btHeightfieldTerrainShape>(res, res, data->heights().data(), 0.0f, 1.0f,
                                                                 1, false);
        // Samples span 0 to 1 and are stretched to size.y. With size.y 80, a sample of 0.25 lies
        // 20 below the middle of the bounds, and the offset of 40 below puts it 20 above the
        // origin.
        field->setLocalScaling(btVector3(cell.x, std::max(size.y, 1e-3f), cell.y));
        // Bullet centres a height field on its bounds; ours starts at the object's origin.
        r.shapeOffset =
            btTransform(btQuaternion::getIdentity(), btVector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f));
        r.dataPtr = data->heights().data();
        r.dataVersion = data->version();
        r.shape = std::move(field);
        break;
    }
    }
    // This holds a ColliderRec pointer, whereas a collision object's user pointer holds a PhysObj
    // pointer; each must be cast back to its own type.
    r.shape->setUserPointer(&r);
    return true;
}

void WorldImpl::placeStatic(ColliderRec& r) {
    const Transform& t = r.collider->transform();
    btTransform pose = poseOf(t);
    if (r.collider->kind() == Collider::Kind::Terrain) pose.setRotation(btQuaternion::getIdentity());
    // The offset is applied in the object's local frame, so a shifted centre turns with the
    // object.
    r.object->setWorldTransform(pose * r.shapeOffset);
    r.seenVersion = t.version();
}

// Compares bounding boxes only, so a body that is merely close may wake too. The record must
// already have a collision object with a shape.
void WorldImpl::wakeBodiesTouching(const ColliderRec& r) {
    btVector3 mn, mx;
    r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), mn, mx);
    for (auto& b : bodies) {
        if (!b->body || b->rb->kinematic_) continue;
        btVector3 bmn, bmx;
        b->body->getAabb(bmn, bmx);
        if (TestAabbAgainstAabb2(mn, mx, bmn, bmx)) b->body->activate(true);
    }
}

// Takes the collider out of the world or off its body and clears the link between them. The shape
// itself stays in the record; a body that loses a collider is marked for a rebuild.
void WorldImpl::detachCollider(ColliderRec& r) {
    if (r.object && r.inWorld) {
        // Whatever rested on it must wake up and notice it is gone (or changed).
        wakeBodiesTouching(r);
        world.removeCollisionObject(r.object.get());
    }
    r.inWorld = false;
    if (BodyRec* b = r.owner) {
        // The compound still points at this shape: keep Bullet away from it until the rebuild.
        if (std::find(b->solids.begin(), b->solids.end(), &r) != b->solids.end()) pullBody(*b);
        std::erase(b->solids, &r);
        std::erase(b->triggers, &r);
        b->dirty = true;
        topologyDirty = true;
    }
    // Pairs that name this record are dropped here, so no later step reports a contact with a
    // detached collider.
    purgePairs(&r);
    r.owner = nullptr;
    r.childIndex = -1;
}

// Needs a built shape. A solid on a body only joins that body's list and gets no object of its own
// here; a trigger on a body gets an object that follows it; a collider without a body is placed
// and added at once.
void WorldImpl::attachCollider(ColliderRec& r, BodyRec* owner) {
    r.owner = owner;
    Collider& c = *r.collider;
    const bool trigger = c.isTrigger();
    if (owner && !trigger) {
        owner->solids.push_back(&r);
        owner->dirty = true;
        return;
    }
    // An object left from an earlier attachment is reused, so its shape, material and flags are
    // all written again below.
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    // The cast to the common base lets colliderOf read the kind before it knows which record it
    // has.
    r.object->setUserPointer(static_cast<PhysObj*>(&r));
    r.object->setFriction(c.friction());
    r.object->setRestitution(c.bounciness());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    if (owner) {
        // Moves with its body; placed before every step.
        r.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Keeps the trigger active even when nothing moves, so Bullet goes on refreshing its
        // bounds.
        r.object->setActivationState(DISABLE_DEACTIVATION);
        owner->triggers.push_back(&r);
        owner->dirty = true; // adds the object once the body knows the trigger's place
        return;
    }
    // Placed before it is added, because Bullet computes the initial bounds from the pose at that
    // moment.
    placeStatic(r);
    if (trigger)
        world.addCollisionObject(r.object.get(), G_TRIG_STATIC, M_TRIG_STATIC);
    else
        world.addCollisionObject(r.object.get(), G_STATIC, M_STATIC);
    // Asleep, Bullet leaves its bounds alone each step; they are set when it is placed or moved.
    // Pairs with awake bodies are still tested, as for Bullet's own static bodies.
    r.object->setActivationState(ISLAND_SLEEPING);
    r.inWorld = true;
}

// Maps an object from a Bullet result back to a collider. For a body the child index is a position
// in its solids, so that list must keep the order of the compound's children.
Collider* WorldImpl::colliderOf(const btCollisionObject* o, int childIndex) const {
    const auto* obj = static_cast<const PhysObj*>(o->getUserPointer());
    if (!obj) return nullptr;
    if (obj->kind == RecKind::Collider) return static_cast<const ColliderRec*>(obj)->collider;
    const auto* b = static_cast<const BodyRec*>(obj);
    if (b->solids.empty()) return nullptr;
    // An index that names no child falls back to the first solid: with 3 solids, both -1 and 5
    // give solid 0.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) childIndex = 0;
    return b->solids[static_cast<std::size_t>(childIndex)]->collider;
}

} // namespace engine::detail
