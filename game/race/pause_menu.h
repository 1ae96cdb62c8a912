// game/race/pause_menu.h — the race's part of the pause menu: its buttons, the back key that
// toggles the pause, the settings panel and the free camera.
#pragma once
#include "game/framework/menu_pause.h"

class RacePauseMenu final : public MenuPause::Behaviour {
public:
    /// Makes every pause menu of a race scene use this behaviour; called by the race screen.
    static void install();

    void start(MenuPause& menu) override;
    /// The back key ("escape") pauses or resumes, never after the finish.
    void update(MenuPause& menu) override;

    /// Paused: time scale 0, audio paused, the pause panel instead of the race screen.
    static void pauseGame(bool ispaused);
    static void settings();
    static void showFreeCamera(MenuPause& menu);
    static void hideFreeCamera(MenuPause& menu);
    /// Fills the menu's widget fields from the race screen "HUD" (see `WIDGETS` in pause_menu.cpp).
    static void bindWidgets(MenuPause& menu);
};
