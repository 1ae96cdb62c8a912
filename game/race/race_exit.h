// game/race/race_exit.h — what the finish screen and the pause menu do before a run ends or
// restarts.
#pragma once

namespace race_exit {
/// Offers the run to the scene's ghost store (`Ghosts.storeGhost`). Without a ghost component in
/// the scene the warning "[Race] No ghost component in the scene: the run is not kept as a ghost"
/// is logged and nothing is kept.
void storeGhost();
/// Leaves the race for the main menu scene (build number 2). The menu's state preset and the
/// loading screen in between come with the menus; until then the menu scene is requested
/// directly. False, with an error line, when the build has no such scene.
bool returnToMainMenuScene();
} // namespace race_exit
