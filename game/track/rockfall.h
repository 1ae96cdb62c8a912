// game/track/rockfall.h — a trigger zone that drops prepared rocks when the car enters and lets a
// bridge collapse a set time later; a restart puts every rock and bridge part back.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_non_singleton.h"

#include <stack>
#include <vector>

namespace engine {
class Rigidbody;
class SceneObject;
} // namespace engine

class Rockfall : public InGameNonSingleton<Rockfall> {
public:
    /// A body's pose to put back at the next restart.
    struct Restoreable {
        engine::Ref<engine::SceneObject> transform;
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
    };

    /// Hidden and frozen until the car enters the zone.
    std::vector<engine::Ref<engine::Rigidbody>> m_rocksToFall;
    /// Seconds from the car's entry to the collapse.
    float m_timeUntilBridgeCollapses = 2;
    /// Kinematic until the collapse.
    std::vector<engine::Ref<engine::Rigidbody>> m_collapsableBridge;
    std::stack<Restoreable, std::vector<Restoreable>> m_restoreables;

    void CollapseBridge();
    /// Records each body's pose, sets `constraints` (RigidbodyConstraints) and activates it.
    void SetRigidBodyMoveable(const std::vector<engine::Ref<engine::Rigidbody>>& bodies, int constraints);

protected:
    void AwakeInit() override {}
    void Init() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
