#include "game/race/race_hud.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/framework/menu_pause.h"
#include "game/race/countdown.h"
#include "game/race/game_finish.h"
#include "game/race/in_game_ui.h"
#include "game/race/pause_menu.h"
#include "game/race/run_splits.h"
#include "game/race/splits_page.h"

#include <utility>

using namespace engine;

namespace {

SceneObject& child(Scene& s, SceneObject& parent, const char* name) {
    return s.createObject(name, &parent);
}

template <class T> T& widget(Scene& s, SceneObject& parent, const char* name) {
    return child(s, parent, name).addComponent<T>();
}

SceneObject& button(Scene& s, SceneObject& parent, const char* name) {
    SceneObject& o = child(s, parent, name);
    o.addComponent<Image>();
    widget<Text>(s, o, "Text");
    o.addComponent<Button>();
    return o;
}

// The pause panel with its buttons, the free-camera overlay and the pause button of the race screen.
void buildPausePanel(Scene& s, SceneObject& hud, SceneObject& panelGame) {
    SceneObject& panelPause = child(s, hud, "panelPause");
    panelPause.addComponent<Image>(); // the panel's background, which also keeps clicks off the race
    panelPause.setActive(false);
    child(s, hud, "panelSettings").setActive(false);
    button(s, panelGame, "btnPause");
    for (const char* name : {"btnResume", "btnRestart", "btnQuit", "btnSettings", "btnPauseFreeCam"})
        button(s, panelPause, name);
    widget<Text>(s, panelPause, "txtEventType");
    widget<Text>(s, panelPause, "txtEventName");
    SceneObject& freeCam = child(s, hud, "panelPauseFreeCam");
    freeCam.setActive(false);
    button(s, freeCam, "btnBackPauseFreeCam");
}

// The finish screen's widgets live on the finish panel; the screen itself on an object that stays
// active, so it computes the result in the first finished frame.
GameFinish& buildFinishPanel(Scene& s, SceneObject& panelFinish) {
    auto& finish = s.createObject("FinishScreen").addComponent<GameFinish>();
    for (const char* name :
         {"Points", "PointsValue", "txtEventType", "txtEventName", "txtPrice", "price", "txtRanking"})
        widget<Text>(s, panelFinish, name);
    for (const char* name : {"imgMedal", "imgTrennlinie", "imgEventBorder"})
        widget<Image>(s, panelFinish, name);
    for (const char* name : {"btnRestart", "btnContinue", "btnSkip", "btnSplits"})
        button(s, panelFinish, name);
    for (int place = 1; place <= GameFinish::NR_PLACE_BOXES; ++place) {
        SceneObject& box = s.createObject("Place" + std::to_string(place), &panelFinish);
        box.addComponent<Image>();
        widget<Text>(s, box, "txtPosition");
        widget<Text>(s, box, "txtScore");
    }
    return finish;
}

} // namespace

std::string RaceHud::playerLine(std::string line) {
    if (line.starts_with('[')) {
        const std::size_t end = line.find("] ");
        if (end != std::string::npos) line.erase(0, end + 2);
    }
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

RaceHud::Screen RaceHud::build(Scene& s, MenuPause& menu) {
    SceneObject& hud = s.createObject("HUD");
    hud.addComponent<Canvas>();
    auto& ui = hud.addComponent<InGameUI>();
    SceneObject& panelGame = child(s, hud, "panelGame");
    SceneObject& panelFinish = child(s, hud, "panelFinish");
    panelFinish.addComponent<Image>(); // the panel's background, which also keeps clicks off the race
    panelFinish.setActive(false);
    // First on the race screen, so it covers the view and the read-outs stay on top of it.
    SceneObject& cut = child(s, panelGame, "imgRespawnCut");
    cut.addComponent<Image>().raycastTarget = false;
    widget<Text>(s, cut, "Text");
    cut.setActive(false);
    widget<Image>(s, child(s, panelGame, "damageBar"), "imgDamageBar");
    widget<Image>(s, panelGame, "imgWarningOil");
    widget<Image>(s, panelGame, "imgWarningEngine");
    SceneObject& box = child(s, panelGame, "messageBox");
    box.addComponent<Image>();
    widget<Text>(s, box, "Text");
    SceneObject& keyCap = child(s, button(s, panelGame, "btnRespawn"), "keyCap");
    keyCap.addComponent<Image>().raycastTarget = false;
    widget<Text>(s, keyCap, "Text");
    for (const char* name : {"points", "time", "txtSpeed", "txtFinished"})
        widget<Text>(s, panelGame, name);
    widget<Image>(s, panelGame, "imgRpm");
    widget<Text>(s, panelGame, "txtGear");
    widget<Text>(s, panelGame, "txtGates");
    widget<Image>(s, panelGame, "imgNextGate");
    button(s, panelGame, "btnChangeCamera");
    // A run whose stores cannot be opened or written plays on; it says so for as long as it lasts.
    SceneObject& savedData = child(s, panelGame, "panelSavedData");
    widget<Text>(s, savedData, "Text").text = playerLine(StoreSession::current().problem());
    savedData.setActive(!StoreSession::current().problem().empty());
    buildPausePanel(s, hud, panelGame);
    GameFinish& finish = buildFinishPanel(s, panelFinish);
    ui.bindWidgets();
    RacePauseMenu::bindWidgets(menu);
    finish.bindWidgets();
    return {&hud, &panelGame, &panelFinish};
}

void RaceHud::buildSplitsAndCountdown(Scene& s, SceneObject& raceControl, const Screen& screen,
                                      std::function<std::string()> shareGhost) {
    RunSplits::build(s, raceControl, *screen.panelGame);
    SplitsPage::build(s, raceControl, *screen.hud, *screen.panelFinish).shareGhost = std::move(shareGhost);
    auto& clock = raceControl.addComponent<countdown>();
    widget<Text>(s, *screen.hud, "txtCountdown");
    clock.bindWidgets();
}
