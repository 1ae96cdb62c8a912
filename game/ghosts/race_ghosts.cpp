/*
 * Sets up the ghost objects of a race scene and exports the ghost being raced. The ghost
 * components share one root object, while their text and labels hang under the race panel; sharing
 * later reaches the ghost through the Ghosts instance.
 */
#include "game/ghosts/race_ghosts.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/events/build_numbers.h"
#include "game/events/select_event.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghost_exchange.h"
#include "game/ghosts/ghost_rivals.h"
#include "game/ghosts/ghosts.h"

#include <filesystem>
#include <utility>

using namespace engine;

void RaceGhosts::build(Scene& s, SceneObject& panelGame, std::function<bool()> cycleRequested) {
    SceneObject& o = s.createObject("Ghosts");
    o.addComponent<Ghosts>();
    s.createObject("txtDistanceToGhost", &panelGame).addComponent<Text>();
    auto& gap = o.addComponent<DistanceToGhost>();
    auto& rivals = o.addComponent<GhostRivals>();
    SceneObject& labels = s.createObject("ghostLabels", &panelGame);
    RectTransform& area = rectTransformOf(labels);
    // Anchors from 0 to 1 stretch the label area with the panel.
    area.setAnchors(Vec2(0), Vec2(1));
    area.setPivot(Vec2(0.5f));
    rivals.cycleRequested = std::move(cycleRequested);
    // Binding comes last, once the distance text and the label area exist.
    gap.bindWidgets();
    rivals.bindWidgets();
}

std::string RaceGhosts::shareRacedGhost() {
    const Ghosts* ghosts = Ghosts::Instance();
    if (!ghosts) return "There is no ghost run to share";
    const auto& event = selectEvent::currentEvent;
    // Without a current event the map part is dropped: "Map - Type - Name" becomes "Type - Name".
    const std::string readable = (event ? std::string(BuildNumbers::mapName(event->map)) + " - " : "") +
                                 ghosts->EventType + " - " + ghosts->EventName;
    const std::filesystem::path ghost = ghosts->getGhostPath();
    return GhostExchange::exportGhost(ghost, ghost.parent_path(), readable).message;
}
