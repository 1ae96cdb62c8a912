// game/race/finishline_collider.h — the finish line: completes rounds and ends the run.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {
class Collider;
}

class FinishlineCollider : public engine::Component {
public:
    /// Rounds to drive before the run ends.
    int numberOfRounds = 1;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override { inside.clear(); }

private:
    void crossed();
    // The car's tagged colliders now inside. A crossing counts once, when the first of them
    // enters; a car with several colliders would otherwise count a round per collider.
    std::vector<engine::Ref<engine::Collider>> inside;
};
