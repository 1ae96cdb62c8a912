// game/scenes/race_dressing.h — a race scene made for drawing: the race builder's objects plus their
// looks (sky, sun, terrain surface, gates, boxes, the player's car body, the ghost's glass).
#pragma once
#include "game/scenes/race_start.h"

#include <string>

namespace engine {
class Application;
class Scene;
class Text;
} // namespace engine

/// Call once the race scene is loaded (its objects exist, none has started). The car body is
/// added when the car loader has spawned the car, and its wheels follow the wheel colliders.
void dressRaceScene(engine::Scene& scene);

/// Loads the race scene of `map` on `layout` as the current event (a time challenge) into
/// `application`, dressed for drawing; false (with an error line) when it cannot be raced.
bool loadWindowRace(engine::Application& application, const std::string& map, int layout,
                    RaceEventName naming = RaceEventName::Layout);

/// The race screen's text that shows the race clock; null when there is none.
engine::Text* raceTimeText(engine::Scene& scene);
