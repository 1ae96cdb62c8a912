// game/menus/profile_screen.h — the header's profile panel: the player's name, the level block and
// the seven achievement elements, anchored so they share the panel's width at any window size.
#pragma once

namespace engine {
class SceneObject;
}

class ProfileScreen {
public:
    ProfileScreen() = delete;
    /// Fills `panel` (the header's `pnlProfile`) and puts `ProfileDetails` on it.
    static void build(engine::SceneObject& panel);
};
