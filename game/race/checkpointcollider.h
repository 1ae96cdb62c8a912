// game/race/checkpointcollider.h — a numbered gate with three lights, passed in order by the car.
#pragma once
#include "engine/core/event.h"
#include "engine/core/static_state.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_non_singleton.h"
#include "game/race/store_transform.h"

#include <optional>

namespace engine {
class Collider;
class SceneObject;
} // namespace engine

/// No arguments, no result; raised whenever gate progress changes.
using CheckpointPassedHandler = engine::MulticastEvent<>::Handler;

class checkpointcollider : public InGameNonSingleton<checkpointcollider> {
public:
    /// 1 or greater, unique within the map.
    int checkpointnumber = 0;
    /// Exactly one is shown: white the gate to pass next, red one still ahead, green one passed.
    engine::Ref<engine::SceneObject> LightWhite, LightRed, LightGreen;
    /// Fills the lights from the gate's children (see `WIDGETS` in checkpointcollider.cpp).
    void bindWidgets();
    /// Passed in the current round.
    bool checkPointDone = false;

    /// The car's pose when it passed the last gate of the run; none before the first gate.
    static inline std::optional<StoreTransform> currentRespawnPoint;
    static inline engine::MulticastEvent<> CheckpointPassed;

    [[nodiscard]] static const std::optional<StoreTransform>& getRespawnPoint() {
        return currentRespawnPoint;
    }
    /// Progress back to gate 1: gate 1 white and open, the others red and open.
    static void resetCheckpoints();
    /// Lights the gate from the progress.
    void updateLights();

protected:
    void AwakeInit() override;
    void Init() override;
    /// Raises `std::invalid_argument` for a gate without a number or without a trigger collider.
    void Start_() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void showLight(engine::SceneObject* light);
    static inline engine::StaticReset reset_{[] {
        currentRespawnPoint.reset();
        CheckpointPassed.clear();
    }};
};
