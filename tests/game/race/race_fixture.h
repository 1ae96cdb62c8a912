// tests/game/race/race_fixture.h — the smallest race scene: a pause menu, the race objects, a HUD,
// a car body tagged "clonecar" floating without gravity, numbered trigger gates and a finish line;
// optionally the whole race screen with the pause menu's widgets, and the race camera.
#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_damage.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/framework/menu_pause.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/damage_collider.h"
#include "game/race/event_handler.h"
#include "game/race/finishline_collider.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"
#include "tests/support/fresh_install.h"

#include <functional>
#include <vector>

// Builds a one-scene race and drives it frame by frame: startRace stores the event, build creates
// the scene's objects as the RaceConfig asks and keeps plain pointers to them, and the helpers
// then move the car, feed in collisions or click buttons. Simulated time passes just in harness
// steps, so a test sets up state, steps, and then reads the result. The pointers are filled while
// the scene loads, so helpers that use them need a finished build. The read helpers turn lights,
// messages and panels into short values that are easy to compare.
struct RaceConfig {
    int gates = 0;
    int rounds = 1;
    bool withCountdown = false;
    bool withDamageBar = true;
    /// Displays, panels and the camera button of the race screen, and the pause menu's widgets.
    bool fullHud = false;
    /// The race camera following the car.
    bool withCamera = false;
    /// Extra body colliders of the car on child objects, all tagged.
    int extraCarColliders = 0;
    /// More objects for the scene.
    std::function<void(engine::Scene&)> extra = nullptr;
};

/// Clicks a button inside a frame, as a finger would, so a scene load it requests waits for the
/// frame's end instead of pulling the button away under its own click.
class ClickInFrame final : public engine::Component {
public:
    engine::Ref<engine::Button> button;

protected:
    // The handle is cleared after the first Update, so the component clicks once even though its
    // object stays in the scene and goes on being updated.
    void Update() override {
        if (engine::Button* b = button.get()) b->onClick.invoke();
        button.reset();
    }
};

class RaceTest : public FreshInstall {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;
    // Behind the course: gates and finish lie at z = 20 and beyond and the wall at x = 50, so a
    // car parked here touches none of them.
    static inline const engine::Vec3 PARKING{0, 0, -100};

    // The event goes into the shared selectEvent::currentEvent before build loads the scene, so
    // components created there can already read it. In the other order they could meet whatever
    // event an earlier run left behind.
    void startRace(selectEvent::EventType type, RaceConfig config = {}, int basePoints = 10000,
                   float firstPlaceTime = 55) {
        selectEvent::Event event;
        event.eventName = "Test Run";
        event.eventType = type;
        event.basePoints = basePoints;
        event.firstPlaceTime = firstPlaceTime;
        selectEvent::currentEvent = event;
        build(config);
    }

    void build(RaceConfig config) {
        harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        harness->loadScene("Race", [this, config](engine::Scene& s) {
            pause = &s.createObject("PauseMenu").addComponent<MenuPause>();
            engine::SceneObject& race = s.createObject("Race");
            race.addComponent<EventHandler>();
            race.addComponent<timer>();
            if (config.withCountdown) {
                countdownText = &s.createObject("txtCountdown").addComponent<engine::Text>();
                race.addComponent<countdown>().txtCountdown = countdownText;
            }
            auto& loader = race.addComponent<carloader>();
            ui = &buildHud(s, config);

            car = &s.createObject("Car");
            car->setTag(carloader::VEHICLE_BODY_TAG);
            car->transform().setPosition(PARKING);
            body = &car->addComponent<engine::Rigidbody>();
            body->setMass(1000);
            // Nothing in the scene carries the car, so with gravity it would fall out of the
            // triggers it is placed in.
            body->setUseGravity(false);
            carCollider = &car->addComponent<engine::BoxCollider>(engine::Vec3(2, 1, 4));
            vehicle = &car->addComponent<engine::VehicleController>(); // no wheels: inputs only
            vehicleDamage = &car->addComponent<engine::VehicleDamage>();
            engineSound = &car->addComponent<engine::VehicleEngineSound>();
            for (int i = 0; i < config.extraCarColliders; ++i) {
                engine::SceneObject& part = s.createObject("Part" + std::to_string(i), car);
                part.setTag(carloader::VEHICLE_BODY_TAG);
                part.transform().setLocalPosition(engine::Vec3(0, 1, 0));
                part.addComponent<engine::BoxCollider>(engine::Vec3(1));
            }
            // Both effects start hidden, so carChildShown reports true for them once something has
            // switched them on.
            for (const char* effect : {"SmokeEffect", "SmallExplosionEffect"})
                s.createObject(effect, car).setActive(false);
            loader.clonecar = car;

            wall = &s.createObject("Wall");
            wall->transform().setPosition(engine::Vec3(50, 0, 0));
            wall->addComponent<engine::BoxCollider>(engine::Vec3(1, 4, 8));

            // Gate n stands at z = 20n and is stored at index n - 1; three gates give 20, 40 and
            // 60, and the finish follows at 80. The spacing is far larger than the car and trigger
            // boxes, so a car placed on one gate does not reach the next.
            for (int n = 1; n <= config.gates; ++n)
                gates.push_back(&addGate(s, n, engine::Vec3(0, 0, 20.0f * n)));
            engine::SceneObject& finish = s.createObject("Finish");
            finish.transform().setPosition(engine::Vec3(0, 0, 20.0f * (config.gates + 1)));
            finish.addComponent<engine::BoxCollider>(engine::Vec3(10, 4, 2)).setTrigger(true);
            finishLine = &finish.addComponent<FinishlineCollider>();
            finishLine->numberOfRounds = config.rounds;
            // Must come after buildHud and the pause object, because it fills fields through ui
            // and pause.
            if (config.fullHud) buildFullHud(s);
            if (config.withCamera) {
                engine::SceneObject& rig = s.createObject("CameraRig");
                rig.addComponent<engine::Camera>();
                camera = &rig.addComponent<VehicleTouchCameraController>();
                camera->target = car;
            }
            if (config.extra) config.extra(s);
        });
        // One frame passes before the test body continues, so a wait measured from the scene's
        // start is one frame longer than the test's own steps.
        harness->step(1, FRAME);
    }

    InGameUI& buildHud(engine::Scene& s, const RaceConfig& config) {
        engine::SceneObject& hud = s.createObject("HUD");
        auto& inGameUi = hud.addComponent<InGameUI>();
        if (config.withDamageBar) {
            engine::SceneObject& bar = s.createObject("damageBar", &hud);
            inGameUi.damageBar = &bar;
            inGameUi.imgDamageBar = &s.createObject("imgDamageBar", &bar).addComponent<engine::Image>();
        }
        inGameUi.imgWarningOil = &s.createObject("imgWarningOil", &hud).addComponent<engine::Image>();
        inGameUi.imgWarningEngine = &s.createObject("imgWarningEngine", &hud).addComponent<engine::Image>();
        engine::SceneObject& box = s.createObject("messageBox", &hud);
        box.addComponent<engine::Image>();
        messageText = &s.createObject("Text", &box).addComponent<engine::Text>();
        inGameUi.messageBox = &box;
        engine::SceneObject& respawn = s.createObject("btnRespawn", &hud);
        inGameUi.btnRespawn = &respawn.addComponent<engine::Button>();
        respawnText = &s.createObject("Text", &respawn).addComponent<engine::Text>();
        return inGameUi;
    }

    void buildFullHud(engine::Scene& s) {
        engine::SceneObject& hud = ui->sceneObject();
        auto panel = [&](const char* name) { return &s.createObject(name, &hud); };
        auto text = [&](const char* name, engine::SceneObject* parent) {
            return &s.createObject(name, parent).addComponent<engine::Text>();
        };
        auto button = [&](const char* name, engine::SceneObject* parent) {
            return &s.createObject(name, parent).addComponent<engine::Button>();
        };
        ui->panelGame = panel("panelGame");
        ui->panelFinish = panel("panelFinish");
        ui->panelPause = panel("panelPause");
        ui->panelSettings = panel("panelSettings");
        ui->panelPause->setActive(false);
        ui->panelSettings->setActive(false);
        ui->points = text("points", ui->panelGame.get());
        ui->time = text("time", ui->panelGame.get());
        ui->txtSpeed = text("txtSpeed", ui->panelGame.get());
        ui->txtFinished = text("txtFinished", ui->panelGame.get());
        ui->imgRpm = &s.createObject("imgRpm", ui->panelGame.get()).addComponent<engine::Image>();
        ui->btnChangeCamera = button("btnChangeCamera", ui->panelGame.get());
        pause->btnPause = button("btnPause", ui->panelGame.get());
        // Looping over the addresses of the fields gives each one its own button. The objects
        // share a name, so they are told apart through these fields and not by a search by name.
        for (auto* b : {&pause->btnResume, &pause->btnRestart, &pause->btnQuit, &pause->btnSettings,
                        &pause->btnPauseFreeCam})
            *b = button("pauseButton", ui->panelPause.get());
        // A child of the HUD and not of panelPause, because the free camera shows this panel while
        // the pause panel is hidden.
        pause->panelPauseFreeCam = panel("panelPauseFreeCam");
        pause->panelPauseFreeCam->setActive(false);
        pause->btnBackPauseFreeCam = button("btnBackPauseFreeCam", pause->panelPauseFreeCam.get());
        pause->txtEventType = text("txtEventType", ui->panelPause.get());
        pause->txtEventName = text("txtEventName", ui->panelPause.get());
    }

    checkpointcollider& addGate(engine::Scene& s, int number, const engine::Vec3& at) {
        engine::SceneObject& gate = s.createObject("Gate" + std::to_string(number));
        gate.transform().setPosition(at);
        gate.addComponent<engine::BoxCollider>(engine::Vec3(10, 4, 2)).setTrigger(true);
        auto& c = gate.addComponent<checkpointcollider>();
        c.checkpointnumber = number;
        c.LightWhite = &s.createObject("White", &gate);
        c.LightRed = &s.createObject("Red", &gate);
        c.LightGreen = &s.createObject("Green", &gate);
        return c;
    }

    /// Which light a gate shows: 'W', 'R', 'G', or '?' when not exactly one.
    static char light(const checkpointcollider& gate) {
        const bool w = gate.LightWhite->activeSelf(), r = gate.LightRed->activeSelf(),
                   g = gate.LightGreen->activeSelf();
        // The bools add up as integers: white and red together give 2, no light gives 0, and both
        // end as '?'. Past this line one light is on, which is why neither white nor red must mean
        // green.
        if (w + r + g != 1) return '?';
        return w ? 'W' : r ? 'R' : 'G';
    }
    std::string lights() const {
        std::string out;
        for (const auto* g : gates)
            out += light(*g);
        return out;
    }

    /// Puts the car (at rest) into a trigger for a few frames, then back to the parking place.
    void passThrough(const engine::SceneObject& trigger) {
        placeCar(trigger.transform().position());
        // Physics sees the car where it stands when a frame is stepped, so without these frames
        // the car would never enter the trigger. The frames after the return let it leave again,
        // so that the same trigger can be entered anew.
        harness->step(3, FRAME);
        placeCar(PARKING);
        harness->step(3, FRAME);
    }
    // Gate numbers start at 1 and the vector at 0. The index is not range-checked, so number must
    // lie between 1 and the configured gate count.
    void passGate(int number) { passThrough(gates[static_cast<std::size_t>(number - 1)]->sceneObject()); }
    void passFinish() { passThrough(finishLine->sceneObject()); }
    void placeCar(const engine::Vec3& at) {
        // Keeps the car from drifting on out of the place it is put. Rotation and spin stay as
        // they were, and a test that wants a moving car must set the velocity after this call.
        body->setVelocity(engine::Vec3(0));
        car->transform().setPosition(at);
    }

    /// A collision of the car with the wall that began now, with this total impulse (N·s).
    void hit(float impulse) {
        // The collision is made by hand and delivered straight to the hook, so the impulse is
        // exact and no frame is needed to deliver it.
        engine::Collision c;
        c.collider = carCollider;
        c.rigidbody = body;
        c.impulse = engine::Vec3(0, 0, impulse);
        auto* damage = wall->getComponent<DamageCollider>();
        // A failed ASSERT leaves just this function: the null pointer is not used, but the calling
        // test goes on.
        ASSERT_NE(damage, nullptr) << "the rules give the wall a damage collider";
        engine::HookCaller::collisionEnter(*damage, c);
    }

    /// One frame in which `button` is clicked.
    void clickInFrame(const engine::Ref<engine::Button>& button) {
        harness->scene().createObject("Finger").addComponent<ClickInFrame>().button = button;
        harness->step(1, FRAME);
    }

    [[nodiscard]] static EventHandler::EventFunctions& rules() { return *EventHandler::getRunningEvent(); }
    [[nodiscard]] static timer& clock() { return *timer::Instance(); }
    [[nodiscard]] std::string message() const {
        return ui->messageBox->activeSelf() ? messageText->text : std::string("<none>");
    }
    [[nodiscard]] bool respawnShown() const { return ui->btnRespawn->sceneObject().activeSelf(); }
    [[nodiscard]] bool carChildShown(const char* name) const { return car->find(name)->activeSelf(); }

    // These point to objects that belong to the loaded scene. They are null before build, camera
    // and countdownText also afterwards unless the config asked for them, and they must not be
    // used once another scene has replaced this one.
    InGameUI* ui = nullptr;
    MenuPause* pause = nullptr;
    VehicleTouchCameraController* camera = nullptr;
    engine::VehicleEngineSound* engineSound = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* respawnText = nullptr;
    engine::Text* countdownText = nullptr;
    engine::SceneObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::VehicleController* vehicle = nullptr;
    engine::VehicleDamage* vehicleDamage = nullptr;
    engine::Collider* carCollider = nullptr;
    engine::SceneObject* wall = nullptr;
    std::vector<checkpointcollider*> gates;
    FinishlineCollider* finishLine = nullptr;
};
