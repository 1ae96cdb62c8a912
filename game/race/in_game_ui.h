// game/race/in_game_ui.h — the race screen: points, time, speed and engine speed, messages, the
// damage bar and warning icons, the switch to the finish screen, the camera button, the idle
// hint, the respawn button and the car's wreck state.
#pragma once
#include "engine/core/math.h"
#include "engine/input/input_types.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine
class StoreTransform;

class InGameUI : public InGameScript<InGameUI> {
public:
    static constexpr float FINISH_DELAY = 0.4f;
    static constexpr float POINT_MESSAGE_DURATION = 1.0f;
    static constexpr float NO_MESSAGE_SHOW_DURATION = 7.0f;
    static constexpr float UNINITIALIZED = -1.0f;
    static constexpr float RED_MESSAGE_DURATION = 2.0f;
    static constexpr float NEUTRAL_MESSAGE_DURATION = 1000.0f;
    static constexpr const char* IDLE_HINT = "Drive to the white blinking checkpoints!";
    /// s of game time the view takes to come back after a missed gate moved the car.
    static constexpr float RESPAWN_CUT_DURATION = 1.1f;

    // Widgets, configured in the scene; any of them may be missing.
    engine::Ref<engine::Text> points, time, txtSpeed, txtFinished;
    /// The engine-speed bar.
    engine::Ref<engine::Image> imgRpm;
    engine::Ref<engine::Image> imgDamageBar, imgWarningEngine, imgWarningOil;
    engine::Ref<engine::SceneObject> panelGame, panelFinish, panelPause, panelSettings;
    /// Holds an image (its colour is the message colour) and a text.
    engine::Ref<engine::SceneObject> messageBox;
    /// The object that holds the damage bar.
    engine::Ref<engine::SceneObject> damageBar;
    /// A button with a text inside.
    engine::Ref<engine::Button> btnRespawn;
    /// The key cap inside the respawn button (a picture with a text): what to press on the device
    /// used last.
    engine::Ref<engine::SceneObject> respawnKeyCap;
    /// Set by whoever builds the race: whether the player's respawn key or button went down this
    /// frame, and its name for a device ("" where the button is tapped).
    std::function<bool()> respawnRequested;
    std::function<std::string(engine::InputDevice)> respawnKeyName;
    engine::Ref<engine::Button> btnChangeCamera;
    /// Gates passed of all ("3/8"), the arrow to the gate to pass next (the finish line once all
    /// are passed), the gear beside the engine-speed bar.
    engine::Ref<engine::Text> txtGates, txtGear;
    engine::Ref<engine::Image> imgNextGate;
    /// Covers the race view and fades away after a missed gate put the car back, with a caption
    /// naming the gate it stands at.
    engine::Ref<engine::Image> imgRespawnCut;
    engine::Ref<engine::Text> txtRespawnCut;
    engine::Color greenMessage = engine::Color::green();
    engine::Color redMessage = engine::Color::red();
    engine::Color neutralMessage = engine::Color::white();

    /// Time left for the current message, s; negative once it has run out.
    float showMessageLength = 0;
    float noMessageShownTime = 0;
    float finishDelay = 0;
    /// Time left of the missed-gate cut, s; 0 when none plays.
    float respawnCutLeft = 0;
    /// Real time since start until which the respawn button does not hide by itself.
    double timeRespawnButtonIsActive = 0;
    bool carDestroyed = false;
    /// The car's own maximum drive force, remembered in the first frame.
    float maxDriveForce = UNINITIALIZED;
    /// Degrees from the car's heading to the next gate, clockwise seen from above (90 on the
    /// right, −90 on the left, ±180 behind).
    float nextGateAngle = 0;

    /// The arrow is painted in this many directions; its sprite is the prefix and the step's
    /// angle in whole degrees, clockwise from straight ahead ("ui/hud/gate_arrow_90").
    static constexpr int ARROW_STEPS = 24;
    static constexpr const char* ARROW_SPRITE_PREFIX = "ui/hud/gate_arrow_";

    /// Shows `message` on the message box, whose picture takes `textColor` and whose text the
    /// black or white that reads on it: 2 s in the red colour, 1000 s in the neutral one, else 1 s.
    void showPointMessage(const std::string& message, const engine::Color& textColor);
    void showPointMessage(const std::string& message) { showPointMessage(message, greenMessage); }
    void showRedPointMessage(const std::string& message) { showPointMessage(message, redMessage); }

    /// Its text reads "Restart" for a wrecked car, else "Respawn on checkpoint".
    void enableRespawnButton(bool enable);
    void timeRespawnButtonRemainActive(float seconds);
    /// A skipped gate: back to the last passed gate, or a restart when none was passed.
    void respawnCarOnMissingCheckpoint();
    void respawnCar(const StoreTransform& respawnPoint) { changeCarPosition(respawnPoint); }
    /// Puts the car at `respawnPoint` at standstill; the run's figures stay.
    void changeCarPosition(const StoreTransform& respawnPoint);
    /// The respawn button's press: back to the last passed gate; a restart before the first gate
    /// or for a wreck.
    void onRespawnPressed();
    /// The key cap shows the respawn key's name for the device used last, and hides without one.
    void showRespawnKey();

    /// Wrecked: the explosion shows.
    void setCarDestroyed();
    void enableSmokeEffect(bool enable) { enableCarChildObject(enable, "SmokeEffect"); }
    void enableExplosionEffect(bool enable) { enableCarChildObject(enable, "SmallExplosionEffect"); }
    /// Shows or hides the spawned car's child of that name; nothing when there is none.
    void enableCarChildObject(bool enable, const std::string& objectName);
    void removeSmokeAndExplosionEffect();

    /// Fills the widget fields from the race screen's tree under the component's object (see
    /// `WIDGETS` in in_game_ui.cpp).
    void bindWidgets();

    [[nodiscard]] static bool sameColor(const engine::Color& a, const engine::Color& b);
    /// The speed rounded in the device's number format and " km/h" ("13 km/h" for 12.6).
    [[nodiscard]] static std::string speedText(float kmh);
    /// Engine speed over its maximum, 0..1; 0 when the maximum is not positive.
    [[nodiscard]] static float rpmFill(float engineSpeed, float maxEngineSpeed);
    /// "passed/all"; empty for a layout without gates.
    [[nodiscard]] static std::string gateCountText(int passed, int all);
    /// "R" backwards, "N" for a car held or standing without throttle, else the gear number.
    [[nodiscard]] static std::string gearText(int gear, bool neutral);
    /// The arrow sprite nearest to `degrees` (any value; wraps around).
    [[nodiscard]] static std::string arrowSprite(float degrees);
    /// Opacity of the missed-gate cut with `left` of `RESPAWN_CUT_DURATION` s to go: black at
    /// first, so the jump back reads as a cut, then fading out.
    [[nodiscard]] static float respawnCutAlpha(float left);

protected:
    void Awake() override;
    void Init() override;
    void Start_() override;
    void Update() override;

private:
    void setGameState(bool gameFinished);
    void disableMessageBoxes();
    void showCurrentSpeed(float currentSpeed);
    /// Smooth follow, then the driver's view, then the free orbit, then smooth follow again.
    void changeCameraMode();
    void showFinished();
    /// Gate count, the arrow to the next gate and the gear; in in_game_ui_progress.cpp.
    void showRaceProgress();
    /// Starts the cut after a missed gate put the car back at gate `gate`; in_game_ui_respawn_cut.cpp.
    void playRespawnCut(int gate);
    void showRespawnCut(float dt);
    engine::Ref<engine::SceneObject> nextGate_;
    int nextGateNumber_ = -1;
};
