// game/framework/in_game_non_singleton.h — a restart-aware object of which a scene holds many.
#pragma once
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/scene/component.h"
#include "game/framework/menu_pause.h"

/// Creation runs `AwakeInit` and `Awake_`; start subscribes to both restart events and runs `Init`
/// and `Start_`. A restart runs `AwakeInit` (first list), then `Init` and `OnGameRestarted`.
template <class T>
class InGameNonSingleton : public engine::Component {
protected:
    virtual void AwakeInit() = 0;
    virtual void Init() = 0;
    virtual void Start_() {}
    virtual void Awake_() {}
    virtual void OnGameRestarted() {}

    void Awake() override {
        AwakeInit();
        Awake_();
    }
    void Start() override {
        if (MenuPause* menu = MenuPause::Instance()) {
            menu->OnGameRestartedAwake.template add<&InGameNonSingleton::runAwakeInit>(this);
            menu->OnGameRestarted.template add<&InGameNonSingleton::OnGameRestarted_internal>(this);
        } else {
            engine::logWarning("[InGameNonSingleton] " + engine::typeNameOf<T>() +
                               ": no MenuPause in the scene, restarts will not reach it");
        }
        Init();
        Start_();
    }
    /// Subclasses that add work call this first.
    void OnDestroy() override {
        if (MenuPause* menu = MenuPause::Instance()) {
            menu->OnGameRestartedAwake.template remove<&InGameNonSingleton::runAwakeInit>(this);
            menu->OnGameRestarted.template remove<&InGameNonSingleton::OnGameRestarted_internal>(this);
        }
    }

private:
    void runAwakeInit() { AwakeInit(); }
    void OnGameRestarted_internal() {
        Init();
        OnGameRestarted();
    }
};
