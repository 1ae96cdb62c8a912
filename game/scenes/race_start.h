// game/scenes/race_start.h — starts a race on a map, in the window or headless: the map's scene, the
// event on the layout that is really raced, and the telemetry file.
#pragma once
#include "game/events/select_event.h"

#include <optional>
#include <string>

namespace engine {
class Application;
class Scene;
} // namespace engine
struct MapData;

/// The layout a race asked for `wanted` drives on `map`: `wanted` when the map has it and it can
/// be raced; otherwise, after an error line, layout 0 (or the first that can be raced); -1 when
/// the map has none.
[[nodiscard]] int raceableLayout(const MapData& map, int wanted);

/// How the event of a race started without the menu is named.
enum class RaceEventName {
    Layout,    ///< "<map> <layout> <type>"
    MenuEvent, ///< the career's own event on that layout (of `type` when there is one), else Layout
};

/// The first event of the menu file's cups, direct events and tutorial that races `layout` of
/// `mapName`: one of `type` when there is one, else any; none when no event races there.
[[nodiscard]] std::optional<selectEvent::Event> menuEventOn(const std::string& mapName, int layout,
                                                           selectEvent::EventType type);

/// Reads `<content>/maps/<mapName>.json`, registers its race scene, makes the event of the layout
/// really raced (named as `naming` says) the current one and loads the scene. False with an error
/// line when the map cannot be raced.
bool loadRace(engine::Application& application, const std::string& mapName, int layout,
              selectEvent::EventType type, RaceEventName naming = RaceEventName::Layout);

/// Writes the running race of `scene` to `file` as JSON lines; an empty name writes nothing. A
/// file that cannot be written gives an error line and the race goes on.
void addTelemetry(engine::Scene& scene, const std::string& file);
