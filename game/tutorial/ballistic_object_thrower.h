// game/tutorial/ballistic_object_thrower.h — a launcher in tutorial tracks that throws a copy of
// its template upwards at a fixed rhythm for as long as it exists.
#pragma once
#include "engine/core/routine.h"
#include "engine/scene/scene_manager.h"
#include "game/framework/in_game_script.h"

class BallisticObjectThrower : public InGameScript<BallisticObjectThrower> {
public:
    /// Scaled game seconds between two throws.
    static constexpr float SECONDS_BETWEEN_THROWS = 2.0f;
    /// m/s along the launcher's up direction.
    static constexpr float THROW_SPEED = 25.0f;

    /// Must carry a rigid body; copies are never removed by the launcher.
    engine::ObjectTemplate throwObject;

    void FireBullet();

protected:
    void Awake() override;
    // The throwing routine takes the place of the framework's start: no restarts reach it.
    void Start() override {}
    void Init() override {}

private:
    engine::Routine throwRepeatedly();
};
