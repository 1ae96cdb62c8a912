// game/framework/menu_pause.h — the race scene's pause menu: its two restart events, the restart,
// and the widgets of the pause panel.
#pragma once
#include "engine/core/event.h"
#include "engine/core/time.h"
#include "engine/scene/object.h"
#include "game/framework/light_singleton.h"

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine

/// A restart handler: an (object, operation) pair with no arguments and no result.
using GameRestartHandler = engine::MulticastEvent<>::Handler;

class MenuPause : public LightSingleton<MenuPause> {
public:
    /// Raised first on a restart: every restart-aware object's `AwakeInit`.
    engine::MulticastEvent<> OnGameRestartedAwake;
    /// Raised second: every `Init` (and `OnGameRestarted`), in the order the objects started.
    engine::MulticastEvent<> OnGameRestarted;

    // Widgets, configured in the scene; any of them may be missing.
    engine::Ref<engine::Button> btnPause, btnQuit, btnRestart, btnResume, btnSettings, btnPauseFreeCam,
        btnBackPauseFreeCam;
    engine::Ref<engine::Text> txtEventType, txtEventName;
    /// The free-camera overlay.
    engine::Ref<engine::SceneObject> panelPauseFreeCam;
    /// The race camera's mode before the free camera, as its mode number (1: smooth follow).
    int prevMode = 1;

    /// What a race adds to the menu (its buttons, the back key, the free camera). The race
    /// library installs it; without it the menu only restarts, which is all the bases need.
    class Behaviour {
    public:
        virtual ~Behaviour() = default;
        virtual void start(MenuPause& menu) = 0;
        virtual void update(MenuPause& menu) = 0;
    };
    static inline Behaviour* behaviour = nullptr;

    /// Restarts the run without reloading the scene: time scale 1, then both restart events.
    /// The countdown starts itself as the first handler of `OnGameRestartedAwake`.
    void restartChallenge() {
        engine::Time::setTimeScale(1);
        OnGameRestartedAwake.raise();
        OnGameRestarted.raise();
    }

protected:
    void Start() override {
        if (behaviour) behaviour->start(*this);
    }
    void Update() override {
        if (behaviour) behaviour->update(*this);
    }
};
