// app/window_race.h — a race scene made for a window: the race builder's objects plus their looks
// (sky, sun, terrain surface, gates, boxes, the player's car body).
#pragma once
#include <string>

namespace engine {
class Application;
class Scene;
class Text;
} // namespace engine

namespace app {

/// Call once the race scene is loaded (its objects exist, none has started). The car body is
/// added when the car loader has spawned the car, and its wheels follow the wheel colliders.
void dressRaceScene(engine::Scene& scene);

/// Loads the race scene of `map` on `layout` as the current event (a time challenge) into
/// `application`, dressed for drawing; false (with an error line) when it cannot be raced.
bool loadWindowRace(engine::Application& application, const std::string& map, int layout);

/// The race screen's text that shows the race clock; null when there is none.
engine::Text* raceTimeText(engine::Scene& scene);

} // namespace app
