// engine/physics/detail/world_impl.h — private to the physics module: the Bullet side of the world.
// Never include this from a public header.
#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine::detail {

// Collision groups; the masks below decide which kinds meet at all.
inline constexpr int G_DYNAMIC = 1, G_STATIC = 2, G_KINEMATIC = 4, G_TRIG_STATIC = 8, G_TRIG_MOVING = 16;
inline constexpr int M_DYNAMIC = 31, M_STATIC = G_DYNAMIC | G_TRIG_MOVING,
                     M_KINEMATIC = G_DYNAMIC | G_TRIG_STATIC | G_TRIG_MOVING,
                     M_TRIG_STATIC = G_DYNAMIC | G_KINEMATIC,
                     M_TRIG_MOVING = G_DYNAMIC | G_STATIC | G_KINEMATIC;

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
/// World pose of a transform without its scale.
btTransform poseOf(const Transform& t);

enum class RecKind : std::uint8_t { Collider, Body };

/// What a Bullet object's user pointer points at.
struct PhysObj {
    RecKind kind;
    std::uint64_t id;
};

struct BodyRec;

struct ColliderRec : PhysObj {
    Collider* collider = nullptr;
    const Transform* transform = nullptr; // the collider's, kept for the per-step check of statics
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> meshData;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTransform shapeOffset = btTransform::getIdentity(); // shape pose in the collider's object frame
    std::unique_ptr<btCollisionObject> object;            // static solids and all triggers
    bool inWorld = false;
    BodyRec* owner = nullptr;
    btTransform localToBody = btTransform::getIdentity(); // collider object pose in the body object frame
    int childIndex = -1;
    bool shapeDirty = true;
    unsigned seenVersion = ~0u;
    unsigned dataVersion = 0;
    const void* dataPtr = nullptr;
    [[nodiscard]] bool isTrigger() const { return collider->isTrigger(); }
};

struct WheelRec {
    WheelCollider* wheel = nullptr;
    BodyRec* owner = nullptr;
    float omega = 0;       // rad/s
    float spin = 0;        // rad, for the visual wheel
    float compression = 0; // m, 0 = fully extended
    float lastCompression = 0;
    Vec2 patch{0};             // m, contact patch deflection along the tyre's forward and sideways axes
    float lastBrakeTorque = 0; // N·m, as of the last update: a sleeping car wakes when it drops
    float lastSteerAngle = 0;
    bool grounded = false;
    bool hadContact = false;
    WheelHit hit;
};

struct BodyRec : PhysObj {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids; // by compound child index
    std::vector<ColliderRec*> triggers;
    std::vector<WheelRec*> wheels;
    btTransform com = btTransform::getIdentity(); // centre-of-mass frame in the object frame
    unsigned writtenVersion = ~0u;
    bool dirty = true;
    bool inWorld = false;
    btVector3 preStepVelocity{0, 0, 0};
};

struct RawPoint {
    btVector3 position, normalOnB;
    float distance, impulse;
    int indexA, indexB;
};

/// Contact of two physics objects in one step; `a` is the trigger for trigger pairs.
struct PairEntry {
    std::uint64_t ka = 0, kb = 0;
    PhysObj* a = nullptr;
    PhysObj* b = nullptr;
    ColliderRec* colA = nullptr;
    ColliderRec* colB = nullptr;
    bool trigger = false;
    bool alive = true;
    float deepest = 1e30f;
    std::vector<RawPoint> points;
};

enum class CallKind : std::uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

struct PendingCall {
    Ref<Component> component;
    CallKind kind;
    Collider* other;
    int collision; // index into the collision pool
};

struct WorldImpl {
    WorldImpl();
    ~WorldImpl();

    // registration, called from the components' enable hooks
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb); // mass, kinematic, centre of mass: rebuild
    void applyBodySettings(BodyRec& b);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);

    // the step
    void prepare(); // topology and static poses, also before casts
    void step(float dt);
    void resolveTopology();
    void rebuildBody(BodyRec& b);
    /// Takes the body out of the simulation until its next rebuild (its shape is about to change).
    void pullBody(BodyRec& b);
    void syncIn();
    void syncOut();
    void updateWheels(float dt);
    void updateWheel(WheelRec& w, float dt);
    /// This step's contacts as enter, stay and exit calls, queued for `dispatchCalls`.
    void processContacts();
    void dispatchCalls();
    // the steps of processContacts (contacts.cpp)
    void gatherContacts();
    void diffWithPrevious();
    void emitPair(const PairEntry& e, bool enter, bool exit);
    void queueCalls(ColliderRec* receiver, CallKind kind, Collider* other, int collision);
    Collision& nextCollision();

    // shapes (shapes.cpp)
    bool buildShape(ColliderRec& r);
    void placeStatic(ColliderRec& r);
    void detachCollider(ColliderRec& r);
    /// Wakes the sleeping bodies whose bounds touch a static object's (before it moves or goes).
    void wakeBodiesTouching(const ColliderRec& r);
    void attachCollider(ColliderRec& r, BodyRec* owner);

    // queries
    [[nodiscard]] Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    [[nodiscard]] BodyRec* findOwner(const SceneObject& from) const;
    bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask,
                 std::span<Collider* const> ignore, const btCollisionObject* ignoreObject, RaycastHit* hit);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, unsigned mask,
                    std::span<Collider* const> ignore, RaycastHit* hit);
    void purgePairs(const PhysObj* obj);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<WheelRec>> wheels;
    std::vector<ColliderRec*> dataColliders; // meshes and terrains, watched for edits
    bool topologyDirty = false;
    std::uint64_t nextId = 1;
    long steps = 0;
    double solverSeconds = 0;
    float lastDt = 0.01f;

    std::vector<PairEntry> current, previous;
    std::size_t currentCount = 0, previousCount = 0;
    std::vector<Collision> collisions;
    std::size_t collisionCount = 0;
    std::vector<PendingCall> calls;
    bool dispatching = false;
};

} // namespace engine::detail
