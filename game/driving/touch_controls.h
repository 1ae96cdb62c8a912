// game/driving/touch_controls.h — the on-screen control sets of the three steering modes: the tilt
// mode's pedals, two joysticks, four buttons; the active mode's set shows.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class DrivingExtensions;

class TouchControls {
public:
    TouchControls() = delete;

    /// The sets under `controls` (the race's "TouchControls" canvas), bound to `driving`.
    static void build(engine::Scene& s, engine::SceneObject& controls, DrivingExtensions& driving);
};
