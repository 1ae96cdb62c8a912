// game/race/explosive_object.h — a barrel or crate that blows up when hit and then removes itself;
// a restart removes it at once.
#pragma once
#include "engine/scene/object.h"
#include "game/framework/in_game_non_singleton.h"

namespace engine {
class AudioSource;
class SceneObject;
} // namespace engine

class ExplosiveObject : public InGameNonSingleton<ExplosiveObject> {
public:
    /// The explosion: a child object shown when it blows up.
    engine::Ref<engine::SceneObject> explosiveEffect;
    engine::Ref<engine::AudioSource> explosionSound;
    /// Fills the effect (the child "Explosion") and the sound (on the object itself); see `WIDGETS`
    /// in explosive_object.cpp.
    void bindWidgets();
    /// Seconds of game time from the explosion to the removal.
    float SELF_DESTROY_TIME = 10;
    /// It has exploded.
    bool selfDestroyScheduled = false;

protected:
    void AwakeInit() override {}
    void Init() override;
    void OnGameRestarted() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void doExplosion();
    engine::Routine removeAfterDelay();
};
