// game/events/scene_switch.h — every change of scene the game asks for passes here: the menus, the
// race and the tutorial name where to go, the loading screen carries the request out.
#pragma once
#include "game/events/build_numbers.h"
#include "game/events/select_event.h"

#include <functional>

namespace scene_switch {
/// Resumes time and audio, then loads the scene of `buildNumber` through the loading screen.
void toBuild(int buildNumber);
/// Loads the race scene of `map` through the loading screen. Time scale and audio pause stay as
/// they are.
void toMap(BuildNumbers::Map map);
/// Loads the map of the current event, or of the default map while none is chosen.
void toCurrentEvent();
/// Makes `event` the current one and loads its map.
void toEvent(const selectEvent::Event& event);
/// Leaves for the main menu scene (build number 2) through the loading screen, with the menu's
/// view preset by the menus when they registered how. False, with an error line, when there is
/// no scene manager.
bool toMainMenu();
/// How the menus preset their view and load the main menu; replaced by each call.
void setMainMenuReturn(std::function<void()> returnToMenu);
} // namespace scene_switch
