// game/track/collision.h — a breakable obstacle (fence, stack of boxes): its box colliders are
// triggers the car drives through; a hit turns its parts into loose bodies, a restart puts them back.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {
class SceneObject;
} // namespace engine

class collision : public engine::Component {
public:
    /// Only the player's car breaks it; otherwise any collider with a rigid body does.
    bool impactOnlyFromCar = true;
    /// The loose parts.
    std::vector<engine::Ref<engine::SceneObject>> childs;
    /// Start poses: entry 0 the obstacle itself, entry i + 1 part i.
    std::vector<engine::Vec3> Positionvector;
    std::vector<engine::Quat> Rotationvector;
    /// kg given to the obstacle and to each part when it breaks.
    static constexpr float WEIGHT_OF_OBSTACLES = 20.0f;

    /// Back to intact: trigger colliders, no rigid bodies, every piece at its start pose.
    void Restore();
    /// True between a break and the next restore.
    [[nodiscard]] bool broken() const { return broken_; }

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void configureTriggers();
    bool broken_ = false;
    bool registered_ = false;
};
