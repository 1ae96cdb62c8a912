// game/race/race_hud.h — builds the race screen's widget tree (read-outs, pause panel, finish panel,
// live split, splits page, countdown) under the names its components' binding tables read.
#pragma once
#include <functional>
#include <string>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class MenuPause;

class RaceHud {
public:
    RaceHud() = delete;

    /// The objects other folders hang their own widgets on.
    struct Screen {
        engine::SceneObject* hud = nullptr;
        engine::SceneObject* panelGame = nullptr;
        engine::SceneObject* panelFinish = nullptr;
    };

    /// The root "HUD" with the race screen, the pause panel and the finish panel; binds the race
    /// screen, `menu` and the finish screen (on its own root "FinishScreen", so it runs while the
    /// finish panel is hidden).
    static Screen build(engine::Scene& s, MenuPause& menu);
    /// The live split and the splits page (its share button calls `shareGhost`), then the countdown
    /// on `raceControl`, which binds its text on the screen.
    static void buildSplitsAndCountdown(engine::Scene& s, engine::SceneObject& raceControl,
                                        const Screen& screen, std::function<std::string()> shareGhost);

    /// A log line as the player reads it: without the subsystem prefix, starting with a capital.
    [[nodiscard]] static std::string playerLine(std::string line);
};
