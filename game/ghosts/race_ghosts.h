// game/ghosts/race_ghosts.h — the ghosts of a race scene: the event's best run, the gap read-out and
// the chosen rivals with their name labels on the race screen.
#pragma once
#include <functional>
#include <string>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

class RaceGhosts {
public:
    RaceGhosts() = delete;

    /// The root "Ghosts" with the ghost, its gap and the rivals, whose read-out and labels sit on
    /// `panelGame`; `cycleRequested` is the key that steps through the rivals shown.
    static void build(engine::Scene& s, engine::SceneObject& panelGame, std::function<bool()> cycleRequested);
    /// Exports the ghost raced against for sharing; answers the line the player reads.
    [[nodiscard]] static std::string shareRacedGhost();
};
