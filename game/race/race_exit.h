// game/race/race_exit.h — what the finish screen and the pause menu do before a run ends or
// restarts.
#pragma once
#include <functional>

namespace race_exit {
/// How the scene's ghost store keeps a run; answers whether the run is now the stored ghost.
using KeepRun = std::function<bool()>;
/// The ghost store registers itself while it is in the scene; `owner` identifies it, so a store
/// leaving the scene clears only its own entry.
void setRunKeeper(const void* owner, KeepRun keep);
void clearRunKeeper(const void* owner);
/// Offers the run to the scene's ghost store (`Ghosts.storeGhost`) and answers whether it was kept.
/// Without a ghost component in the scene the warning "[Race] No ghost component in the scene: the
/// run is not kept as a ghost" is logged and nothing is kept.
bool storeGhost();

/// How a scene's tutorial overlay takes over the end of a race; registered while it is in the
/// scene, `owner` as for the run keeper.
struct TutorialEnd {
    std::function<bool()> hasExecuted; ///< the tutorial showed a screen in this scene
    std::function<void()> leaveRace;   ///< leaves through its after-race message, or to the menu
};
void setTutorialEnd(const void* owner, TutorialEnd end);
void clearTutorialEnd(const void* owner);
/// The scene's tutorial showed at least one screen; false without a tutorial overlay.
[[nodiscard]] bool tutorialExecuted();
/// Leaves the race through the scene's tutorial overlay when there is one, else as
/// `scene_switch::toMainMenu`.
void leaveRace();
} // namespace race_exit
