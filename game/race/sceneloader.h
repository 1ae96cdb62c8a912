// game/race/sceneloader.h — the one-time start-up of the app, on the loading screen: makes the
// app-wide object that survives every scene change.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_manager.h"

class sceneloader : public engine::Component {
public:
    /// True until the first loading screen of the process was created.
    static inline bool veryFirstCallinApp = true;
    /// The app-wide object; it holds the resource singletons, which live until the app ends.
    engine::ObjectTemplate gamesetup;

protected:
    void Awake() override;

private:
    static inline engine::StaticReset reset_{[] { veryFirstCallinApp = true; }};
};
