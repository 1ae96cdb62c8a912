// game/settings/touch_controls_presence.h — the on-screen driving controls (pedals, joysticks, steering
// buttons) are for a player who touches the screen: they show from the first touch on and go again
// once the player drives with the keyboard or a pad.
#pragma once
#include "engine/core/static_state.h"
#include "engine/input/input_types.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"

class TouchControlsPresence final : public engine::Component {
public:
    /// The root of the race's control sets; the steering mode picks the set inside it.
    engine::Ref<engine::SceneObject> controls;
    /// Fills `controls` with the race's "TouchControls" (see `WIDGETS` in touch_controls_presence.cpp).
    void bindWidgets();

    /// The player drives by touch: set by a touch, cleared by a key or a pad, kept through mouse
    /// clicks; for the app run, so the next race starts as this one ended.
    static inline bool touchInUse = false;

    /// `touchInUse` after the player used `device` last.
    [[nodiscard]] static bool touchAfter(bool before, engine::InputDevice device);
    /// Whether the controls show: in use by touch, and a race screen that takes driving (not
    /// paused, no tutorial screen over it, not finished).
    [[nodiscard]] static bool controlsShown();

protected:
    void Start() override { apply(); }
    void Update() override { apply(); }

private:
    void apply();
    static inline engine::StaticReset reset_{[] { touchInUse = false; }};
};
