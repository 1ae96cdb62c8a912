// game/framework/in_game_script.h — a race scene's single object that takes part in restarts.
#pragma once
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "game/framework/light_singleton.h"
#include "game/framework/menu_pause.h"

/// Start subscribes `Init` to the pause menu's restart event, then runs `Init` and `Start_`.
/// A restart runs `Init` again, never `Start_`.
template <class T>
class InGameScript : public LightSingleton<T> {
protected:
    virtual void Init() = 0;
    virtual void Start_() {}

    void Start() override {
        if (MenuPause* menu = MenuPause::Instance())
            menu->OnGameRestarted.template add<&InGameScript::runInit>(this);
        else
            engine::logWarning("[InGameScript] " + engine::typeNameOf<T>() +
                               ": no MenuPause in the scene, restarts will not reach it");
        Init();
        Start_();
    }
    /// Subclasses that add work call this first. The handler goes too, so a restart after this
    /// object was destroyed mid-race cannot reach it.
    void OnDestroy() override {
        LightSingleton<T>::OnDestroy();
        if (MenuPause* menu = MenuPause::Instance()) menu->OnGameRestarted.template remove<&InGameScript::runInit>(this);
    }

private:
    void runInit() { Init(); }
};
