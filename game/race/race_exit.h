// game/race/race_exit.h — what the finish screen and the pause menu do before a run ends or
// restarts, as far as the race can do it today.
#pragma once

namespace race_exit {
/// Offers the run to the ghost store. The ghost store component is not part of the race scene
/// yet, so this logs "[Race] No ghost store in this build: the run is not kept as a ghost" and
/// keeps nothing.
void storeGhost();
/// Leaves the race for the main menu scene (build number 2). The menu's state preset and the
/// loading screen in between come with the menus; until then the menu scene is requested
/// directly. False, with an error line, when the build has no such scene.
bool returnToMainMenuScene();
} // namespace race_exit
