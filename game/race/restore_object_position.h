// game/race/restore_object_position.h — puts a movable scene object back where it stood when the
// scene started, at every restart.
#pragma once
#include "engine/core/math.h"
#include "game/framework/in_game_non_singleton.h"

class RestoreObjectPositionOnGameRestart : public InGameNonSingleton<RestoreObjectPositionOnGameRestart> {
public:
    engine::Vec3 m_position{0};
    engine::Quat m_rotation{1, 0, 0, 0};
    /// False until the pose at the scene start is recorded.
    bool m_initialized = false;

protected:
    /// Back to the recorded pose; a body on the object also comes to rest, so it does not roll
    /// off again during the countdown.
    void AwakeInit() override;
    void Init() override {}
    void Start_() override;
};
