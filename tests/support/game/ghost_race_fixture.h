// tests/support/game/ghost_race_fixture.h — the smallest race scene with a ghost: pause menu, rules,
// clock, optional countdown, a car moved by a script, and the ghost object with its gap text.
#pragma once
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/text.h"
#include "game/framework/menu_pause.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghosts.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/event_handler.h"
#include "game/race/timer.h"
#include "tests/support/fresh_install.h"

#include <functional>
#include <string>
#include <vector>

/// Moves its object every frame; `order` places it among the race objects' updates.
class Driver : public engine::Component {
public:
    Driver(int order, std::function<void(engine::SceneObject&)> drive) : drive_(std::move(drive)) {
        setExecutionOrder(order);
    }

protected:
    void Update() override {
        if (drive_) drive_(sceneObject());
    }

private:
    std::function<void(engine::SceneObject&)> drive_;
};

struct GhostScene {
    bool countdown = true;
    bool display = true;
    bool gapText = true;
    bool carLoaded = true;
    bool ghostTemplate = false;
    selectEvent::EventType type = selectEvent::EventType::time;
};

class GhostRaceTest : public FreshInstall {
protected:
    static constexpr const char* EVENT = "Alps 1";
    static inline const engine::Vec3 GHOSTS_AT{7, 0, -3};
    static constexpr int DRIVER_BEFORE_GHOSTS = 5; // after the clock: poses follow this frame's race time
    static constexpr int DRIVER_AFTER_GHOSTS = 15; // after the ghost moved: poses relative to it

    /// The car's pose at race time `t`: along +z at 2 m/s, turning slowly.
    static PositionAndRotation path(float t) {
        return {engine::Vec3(0, 0, 2 * t), engine::angleAxis(3 * t, engine::VEC3_UP)};
    }

    /// Loads the scene and runs its first frame (starts, then one update of `firstFrame` s).
    void start(GhostScene cfg = {}, float firstFrame = 0.05f) {
        if (physics) harness->app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        selectEvent::Event event;
        event.eventName = EVENT;
        event.eventType = cfg.type;
        selectEvent::currentEvent = event;
        harness->loadScene("Race", [this, cfg](engine::Scene& s) {
            s.createObject("PauseMenu").addComponent<MenuPause>();
            engine::SceneObject& race = s.createObject("Race");
            race.addComponent<EventHandler>();
            race.addComponent<timer>();
            if (cfg.countdown) race.addComponent<countdown>();
            loader = &race.addComponent<carloader>();
            car = &s.createObject("Car");
            car->transform().setPositionAndRotation(carStart.position, carStart.rotation);
            car->addComponent<Driver>(DRIVER_BEFORE_GHOSTS, [this](engine::SceneObject& o) {
                if (drive) drive(o);
            });
            if (cfg.carLoaded) loader->clonecar = car;
            engine::SceneObject& g = s.createObject("Ghosts");
            g.transform().setPosition(GHOSTS_AT);
            ghosts = &g.addComponent<Ghosts>();
            if (cfg.ghostTemplate) {
                ghostModel = &s.createObject("GhostModel");
                ghostModel->addComponent<engine::BoxCollider>(engine::Vec3(2, 1, 4));
                ghostModel->setActive(false);
                ghosts->ghostCar = engine::ObjectTemplate::ofObject(*ghostModel);
            }
            if (cfg.display) {
                display = &g.addComponent<DistanceToGhost>();
                if (cfg.gapText) {
                    text = &s.createObject("Gap").addComponent<engine::Text>();
                    display->Distance = text;
                }
            }
            follower = &s.createObject("Follower")
                            .addComponent<Driver>(DRIVER_AFTER_GHOSTS, [this](engine::SceneObject&) {
                                if (follow) follow(*car);
                            });
            if (extras) extras(s);
        });
        harness->step(1, firstFrame);
    }

    /// Steps until the countdown is over (the clock has run one frame).
    void stepUntilRacing(float dt) {
        ASSERT_TRUE(harness->stepUntil([] { return !countdown::isCountDownActive(); }, 10000, dt));
    }
    /// Drives the car along `path` by the race clock.
    void drivePath() {
        drive = [](engine::SceneObject& o) {
            const PositionAndRotation p = path(timer::Instance()->pasttime);
            o.transform().setPositionAndRotation(p.position, p.rotation);
        };
    }

    [[nodiscard]] std::string ghostPath() const {
        return (dir.path() / (std::string("Time Challenge") + EVENT + ".gd")).string();
    }
    [[nodiscard]] static std::string timeKey() { return std::string("ghosttimeTime Challenge") + EVENT; }
    [[nodiscard]] static std::string checkpointKey() {
        return std::string("currentCheckpointToUnlockTime Challenge") + EVENT;
    }
    [[nodiscard]] static std::string recordsKey() {
        return std::string("[Checkpointvalues, Time Challenge, ") + EVENT + "]";
    }

    /// A stored ghost: the file and its two keys.
    void storeGhostOf(const std::vector<PositionAndRotation>& run, int checkpoint, float time) {
        ASSERT_TRUE(GhostFile::write(ghostPath(), run));
        engine::PlayerPrefs::setInt(checkpointKey(), checkpoint);
        engine::PlayerPrefs::setFloat(timeKey(), time);
    }
    /// `n` samples along a straight line at `speed` m/s, one a second.
    static std::vector<PositionAndRotation> line(int n, float speed, float x = 0) {
        std::vector<PositionAndRotation> out;
        for (int k = 1; k <= n; ++k)
            out.emplace_back(engine::Vec3(x, 0, speed * k), engine::identityQuat());
        return out;
    }
    /// The pause menu's restart: every restart-aware object resets itself.
    static void restartRace() {
        MenuPause* menu = MenuPause::Instance();
        menu->OnGameRestartedAwake.raise();
        menu->OnGameRestarted.raise();
    }

    static timer& clock() { return *timer::Instance(); }

    carloader* loader = nullptr;
    engine::SceneObject* car = nullptr;
    engine::SceneObject* ghostModel = nullptr;
    Ghosts* ghosts = nullptr;
    DistanceToGhost* display = nullptr;
    engine::Text* text = nullptr;
    Driver* follower = nullptr;
    /// A physics world for the scene, and more objects built after the ghost's.
    bool physics = false;
    std::function<void(engine::Scene&)> extras;
    /// Where the car stands when the scene is built.
    PositionAndRotation carStart;
    std::function<void(engine::SceneObject&)> drive;
    std::function<void(engine::SceneObject& car)> follow;
};
