// game/scenes/hud_layout.h — where the race screen's widgets sit and how they look.
#pragma once

namespace engine {
class Scene;
}

/// Places and styles the widgets the race scene builder made (race screen, touch pedals, pause
/// panel, finish screen) on a 1280 × 720 reference canvas scaled to the screen. Widgets that are
/// missing are skipped, so a partial scene still gets the rest.
void layOutRaceHud(engine::Scene& scene);
