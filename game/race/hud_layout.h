// game/race/hud_layout.h — where the race screen's widgets sit and how they look.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

/// Places and styles the widgets the race scene builder made (race screen, touch pedals, pause
/// panel, finish screen) on a 1280 × 720 reference canvas scaled to the screen. Widgets that are
/// missing are skipped, so a partial scene still gets the rest.
void layOutRaceHud(engine::Scene& scene);

/// The touch controls of the three steering modes under `controls`: the pedals (directly under it
/// or under its "accelerometerUI"), "joystickUI" and "ButtonsUI". The layout editor's copies use it
/// too, so they sit where the race puts them.
void layOutTouchControls(engine::SceneObject& controls);
