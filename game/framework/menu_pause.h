// game/framework/menu_pause.h — the race scene's pause menu; here its two restart events.
#pragma once
#include "engine/core/event.h"
#include "engine/core/time.h"
#include "game/framework/light_singleton.h"

/// A restart handler: an (object, operation) pair with no arguments and no result.
using GameRestartHandler = engine::MulticastEvent<>::Handler;

class MenuPause : public LightSingleton<MenuPause> {
public:
    /// Raised first on a restart: every restart-aware object's `AwakeInit`.
    engine::MulticastEvent<> OnGameRestartedAwake;
    /// Raised second: every `Init` (and `OnGameRestarted`), in the order the objects started.
    engine::MulticastEvent<> OnGameRestarted;

    /// Restarts the run without reloading the scene: time scale 1, then both restart events.
    /// The countdown starts itself as the first handler of `OnGameRestartedAwake`.
    void restartChallenge() {
        engine::Time::setTimeScale(1);
        OnGameRestartedAwake.raise();
        OnGameRestarted.raise();
    }
};
