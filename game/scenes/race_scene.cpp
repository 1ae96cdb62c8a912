#include "game/scenes/race_scene.h"
#include "game/scenes/map_pictures.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/terrain_data.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/car_data_files.h"
#include "game/driving/driving_extensions.h"
#include "game/driving/steering_buttons.h"
#include "game/driving/virtual_joystick.h"
#include "game/events/build_numbers.h"
#include "game/events/eventresources.h"
#include "game/framework/menu_pause.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghost_exchange.h"
#include "game/ghosts/ghost_rivals.h"
#include "game/ghosts/ghosts.h"
#include "game/progression/leveldata.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/countdown.h"
#include "game/race/event_handler.h"
#include "game/race/explosive_object.h"
#include "game/race/finish_camera.h"
#include "game/race/finishline_collider.h"
#include "game/race/game_finish.h"
#include "game/race/in_game_ui.h"
#include "game/race/out_of_bounds.h"
#include "game/race/restore_object_position.h"
#include "game/race/run_splits.h"
#include "game/race/splits_page.h"
#include "game/race/timer.h"
#include "game/settings/touch_controls_presence.h"
#include "game/scenes/car_models.h"
#include "game/scenes/car_pictures.h"
#include "game/scenes/hud_layout.h"
#include "game/scenes/ghost_layouts.h"
#include "game/settings/key_bindings.h"
#include "game/scenes/map_file.h"
#include "game/scenes/map_mood.h"
#include "game/scenes/race_hazards.h"
#include "game/scenes/settings_screen.h"
#include "game/scenes/tutorial_scene.h"

#include <algorithm>
#include <limits>
#include <tuple>

using namespace engine;

namespace {

void place(SceneObject& o, const MapPose& pose) {
    o.transform().setPosition(pose.position);
    o.transform().setEulerAngles(pose.rotation);
    o.transform().setLocalScale(pose.scale);
}

SceneObject& boxObject(Scene& s, SceneObject& parent, const MapBox& box) {
    SceneObject& o = s.createObject(box.name, &parent);
    place(o, box.pose);
    o.addComponent<BoxCollider>(box.size);
    return o;
}

SceneObject& child(Scene& s, SceneObject& parent, const char* name) {
    return s.createObject(name, &parent);
}

template <class T> T& widget(Scene& s, SceneObject& parent, const char* name) {
    return child(s, parent, name).addComponent<T>();
}

Button& button(Scene& s, SceneObject& parent, const char* name) {
    SceneObject& o = child(s, parent, name);
    o.addComponent<Image>();
    widget<Text>(s, o, "Text");
    return o.addComponent<Button>();
}

// The pause panel with its buttons, the free-camera overlay and the pause button of the race screen.
void buildPauseWidgets(Scene& s, SceneObject& hud, InGameUI& ui, MenuPause& menu) {
    SceneObject& panelPause = child(s, hud, "panelPause");
    panelPause.addComponent<Image>(); // the panel's background, which also keeps clicks off the race
    panelPause.setActive(false);
    ui.panelPause = &panelPause;
    SceneObject& panelSettings = child(s, hud, "panelSettings");
    panelSettings.setActive(false);
    ui.panelSettings = &panelSettings;
    menu.btnPause = &button(s, *ui.panelGame, "btnPause");
    menu.btnResume = &button(s, panelPause, "btnResume");
    menu.btnRestart = &button(s, panelPause, "btnRestart");
    menu.btnQuit = &button(s, panelPause, "btnQuit");
    menu.btnSettings = &button(s, panelPause, "btnSettings");
    menu.btnPauseFreeCam = &button(s, panelPause, "btnPauseFreeCam");
    menu.txtEventType = &widget<Text>(s, panelPause, "txtEventType");
    menu.txtEventName = &widget<Text>(s, panelPause, "txtEventName");
    SceneObject& freeCam = child(s, hud, "panelPauseFreeCam");
    freeCam.setActive(false);
    menu.panelPauseFreeCam = &freeCam;
    menu.btnBackPauseFreeCam = &button(s, freeCam, "btnBackPauseFreeCam");
}

// The finish screen's widgets live on the finish panel; the screen itself on an object that stays
// active, so it computes the result in the first finished frame.
void buildFinishScreen(Scene& s, SceneObject& panelFinish) {
    auto& finish = s.createObject("FinishScreen").addComponent<GameFinish>();
    finish.Points = &widget<Text>(s, panelFinish, "Points");
    finish.PointsValue = &widget<Text>(s, panelFinish, "PointsValue");
    finish.txtEventType = &widget<Text>(s, panelFinish, "txtEventType");
    finish.txtEventName = &widget<Text>(s, panelFinish, "txtEventName");
    finish.txtPrice = &widget<Text>(s, panelFinish, "txtPrice");
    finish.price = &widget<Text>(s, panelFinish, "price");
    finish.txtRanking = &widget<Text>(s, panelFinish, "txtRanking");
    finish.imgMedal = &widget<Image>(s, panelFinish, "imgMedal");
    finish.imgTrennlinie = &widget<Image>(s, panelFinish, "imgTrennlinie");
    finish.imgEventBorder = &widget<Image>(s, panelFinish, "imgEventBorder");
    finish.btnRestart = &button(s, panelFinish, "btnRestart");
    finish.btnContinue = &button(s, panelFinish, "btnContinue");
    finish.btnSkip = &button(s, panelFinish, "btnSkip");
    finish.btnSplits = &button(s, panelFinish, "btnSplits");
    for (int place = 1; place <= GameFinish::NR_PLACE_BOXES; ++place) {
        SceneObject& box = s.createObject("Place" + std::to_string(place), &panelFinish);
        box.addComponent<Image>();
        widget<Text>(s, box, "txtPosition");
        widget<Text>(s, box, "txtScore");
        finish.placeBoxes.emplace_back(&box);
    }
}

// The ghost of the event's best run and the live gap to it on the race screen.
void buildGhosts(Scene& s, SceneObject& panelGame) {
    SceneObject& o = s.createObject("Ghosts");
    o.addComponent<Ghosts>();
    o.addComponent<DistanceToGhost>().Distance = &widget<Text>(s, panelGame, "txtDistanceToGhost");
    auto& rivals = o.addComponent<GhostRivals>();
    SceneObject& labels = child(s, panelGame, "ghostLabels");
    RectTransform& area = rectTransformOf(labels);
    area.setAnchors(Vec2(0), Vec2(1));
    area.setPivot(Vec2(0.5f));
    rivals.labelArea = &labels;
    const KeyBindings::Binding cycle = KeyBindings::load()[static_cast<std::size_t>(KeyBindings::Action::CycleGhosts)];
    rivals.cycleRequested = [cycle] { return KeyBindings::pressedThisFrame(cycle); };
}

// A log line as the player reads it: without the subsystem prefix, starting with a capital.
std::string playerLine(std::string line) {
    if (line.starts_with('[')) {
        const std::size_t end = line.find("] ");
        if (end != std::string::npos) line.erase(0, end + 2);
    }
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

countdown& buildHud(Scene& s, SceneObject& raceControl, MenuPause& menu) {
    SceneObject& hud = s.createObject("HUD");
    hud.addComponent<Canvas>();
    auto& ui = hud.addComponent<InGameUI>();
    SceneObject& panelGame = child(s, hud, "panelGame");
    ui.panelGame = &panelGame;
    SceneObject& panelFinish = child(s, hud, "panelFinish");
    panelFinish.addComponent<Image>(); // the panel's background, which also keeps clicks off the race
    panelFinish.setActive(false);
    ui.panelFinish = &panelFinish;
    // First on the race screen, so it covers the view and the read-outs stay on top of it.
    SceneObject& cut = child(s, panelGame, "imgRespawnCut");
    ui.imgRespawnCut = &cut.addComponent<Image>();
    ui.imgRespawnCut->raycastTarget = false;
    ui.txtRespawnCut = &widget<Text>(s, cut, "Text");
    cut.setActive(false);
    SceneObject& bar = child(s, panelGame, "damageBar");
    ui.damageBar = &bar;
    ui.imgDamageBar = &widget<Image>(s, bar, "imgDamageBar");
    ui.imgWarningOil = &widget<Image>(s, panelGame, "imgWarningOil");
    ui.imgWarningEngine = &widget<Image>(s, panelGame, "imgWarningEngine");
    SceneObject& box = child(s, panelGame, "messageBox");
    box.addComponent<Image>();
    widget<Text>(s, box, "Text");
    ui.messageBox = &box;
    ui.btnRespawn = &button(s, panelGame, "btnRespawn");
    ui.points = &widget<Text>(s, panelGame, "points");
    ui.time = &widget<Text>(s, panelGame, "time");
    ui.txtSpeed = &widget<Text>(s, panelGame, "txtSpeed");
    ui.txtFinished = &widget<Text>(s, panelGame, "txtFinished");
    ui.imgRpm = &widget<Image>(s, panelGame, "imgRpm");
    ui.txtGear = &widget<Text>(s, panelGame, "txtGear");
    ui.txtGates = &widget<Text>(s, panelGame, "txtGates");
    ui.imgNextGate = &widget<Image>(s, panelGame, "imgNextGate");
    ui.btnChangeCamera = &button(s, panelGame, "btnChangeCamera");
    // A run whose stores cannot be opened or written plays on; it says so for as long as it lasts.
    SceneObject& savedData = child(s, panelGame, "panelSavedData");
    widget<Text>(s, savedData, "Text").text = playerLine(StoreSession::current().problem());
    savedData.setActive(!StoreSession::current().problem().empty());
    buildPauseWidgets(s, hud, ui, menu);
    buildFinishScreen(s, panelFinish);
    buildGhosts(s, panelGame);
    RunSplits::build(s, raceControl, panelGame);
    SplitsPage::build(s, raceControl, hud, panelFinish).shareGhost = [] {
        const Ghosts* ghosts = Ghosts::Instance();
        if (!ghosts) return std::string("There is no ghost run to share");
        const auto& event = selectEvent::currentEvent;
        const std::string readable = (event ? std::string(BuildNumbers::mapName(event->map)) + " - " : "") +
                                     ghosts->EventType + " - " + ghosts->EventName;
        const std::filesystem::path ghost = ghosts->getGhostPath();
        return GhostExchange::exportGhost(ghost, ghost.parent_path(), readable).message;
    };
    auto& clock = raceControl.addComponent<countdown>();
    clock.txtCountdown = &widget<Text>(s, hud, "txtCountdown");
    return clock;
}

// The three control sets of the steering modes: the tilt mode's pedals, two joysticks, four
// buttons; the active mode's set shows.
void buildTouchControls(Scene& s, DrivingExtensions& driving) {
    using Mode = DrivingExtensions::Steeringmode;
    const Mode mode = DrivingExtensions::Inputmode;
    SceneObject& controls = s.createObject("TouchControls");
    controls.addComponent<Canvas>();
    s.createObject("TouchControlsPresence").addComponent<TouchControlsPresence>().controls = &controls;
    for (bool throttle : {true, false}) {
        SceneObject& pedal = child(s, controls, throttle ? "pedalThrottle" : "pedalBrake");
        pedal.addComponent<Image>();
        SceneObject& released = child(s, pedal, "Released");
        released.addComponent<Image>();
        SceneObject& pressed = child(s, pedal, "Pressed");
        pressed.addComponent<Image>();
        pressed.setActive(false);
        pedal.setActive(mode == Mode::Accelerometer);
        (throttle ? driving.pedalThrottle : driving.pedalBrake) = &pedal;
        (throttle ? driving.pedalThrottleReleased : driving.pedalBrakeReleased) = &released;
        (throttle ? driving.pedalThrottlePressed : driving.pedalBrakePressed) = &pressed;
    }
    SceneObject& sticks = child(s, controls, "joystickUI");
    sticks.setActive(mode == Mode::Joystick);
    for (bool left : {true, false}) {
        SceneObject& background = child(s, sticks, left ? "leftJoystick" : "rightJoystick");
        background.addComponent<Image>();
        widget<Image>(s, background, "Knob").raycastTarget = false;
        auto& stick = background.addComponent<VirtualJoystick>();
        (left ? driving.leftJoystick : driving.rightJoystick) = &stick;
    }
    SceneObject& buttons = child(s, controls, "ButtonsUI");
    buttons.setActive(mode == Mode::Buttons);
    auto& steering = buttons.addComponent<steeringButtons>();
    driving.Steeringinput = &steering;
    using Handler = void (steeringButtons::*)();
    const std::tuple<const char*, Handler, Handler> wiring[] = {
        {"btnLeft", &steeringButtons::Leftpressed, &steeringButtons::Leftreleased},
        {"btnRight", &steeringButtons::Righpressed, &steeringButtons::Rightreleased},
        {"btnGas", &steeringButtons::Trottlepressed, &steeringButtons::Trottlereleased},
        {"btnBrake", &steeringButtons::Breakpressed, &steeringButtons::Breakreleased}};
    for (const auto& [name, press, release] : wiring) {
        SceneObject& o = child(s, buttons, name);
        o.addComponent<Image>();
        auto& trigger = o.addComponent<EventTrigger>();
        const Ref<steeringButtons> target(&steering);
        trigger.addListener(EventTriggerType::PointerDown, [target, press = press](PointerEventData&) {
            if (target) (target.get()->*press)();
        });
        trigger.addListener(EventTriggerType::PointerUp, [target, release = release](PointerEventData&) {
            if (target) (target.get()->*release)();
        });
    }
}

void buildTerrain(Scene& s, const MapTerrain& t) {
    SceneObject& o = s.createObject("Terrain");
    o.transform().setPosition(t.origin);
    auto data = std::make_shared<TerrainData>(t.resolution, t.size);
    data->setHeights(t.samples());
    o.addComponent<TerrainCollider>(std::move(data));
}

// Pillars, beam and banner are solid, so the car and the camera's cast meet the gate the window
// draws, and a run ends the same with or without a window.
void buildGateFrame(Scene& s, SceneObject& gate, const MapBox& trigger, bool banner) {
    const Vec2 opening = RaceScene::gateOpening(trigger.size);
    const float t = RaceScene::GATE_THICKNESS, half = opening.x * 0.5f + t * 0.5f, height = opening.y;
    SceneObject& frame = s.createObject(RaceScene::GATE_FRAME, &gate);
    frame.transform().setLocalPosition(Vec3(0, -0.5f * trigger.size.y, 0));
    const auto box = [&](const char* name, const Vec3& center, const Vec3& size) {
        SceneObject& o = s.createObject(name, &frame);
        o.transform().setLocalPosition(center);
        o.addComponent<BoxCollider>(size);
    };
    box("PillarLeft", Vec3(-half, height * 0.5f, 0), Vec3(t, height, t));
    box("PillarRight", Vec3(half, height * 0.5f, 0), Vec3(t, height, t));
    box("Beam", Vec3(0, height + t * 0.5f, 0), Vec3(opening.x + t * 2, t, t * 1.2f));
    if (banner) box("BannerShape", Vec3(0, height - 0.4f, 0), Vec3(opening.x, 0.8f, 0.05f));
}

void buildGate(Scene& s, SceneObject& parent, const MapGate& g) {
    SceneObject& o = s.createObject("Gate" + std::to_string(g.number), &parent);
    place(o, g.box.pose);
    o.addComponent<BoxCollider>(g.box.size).setTrigger(true);
    auto& gate = o.addComponent<checkpointcollider>();
    gate.checkpointnumber = g.number;
    gate.LightWhite = &child(s, o, "LightWhite");
    gate.LightRed = &child(s, o, "LightRed");
    gate.LightGreen = &child(s, o, "LightGreen");
    buildGateFrame(s, o, g.box, false);
}

void buildExplosive(Scene& s, SceneObject& parent, const MapBox& b) {
    SceneObject& o = boxObject(s, parent, b);
    auto& explosive = o.addComponent<ExplosiveObject>();
    SceneObject& effect = child(s, o, "Explosion");
    effect.setActive(false);
    explosive.explosiveEffect = &effect;
    explosive.explosionSound = &o.addComponent<AudioSource>();
}

carloader::Track buildLayout(Scene& s, const MapLayout& l, int index) {
    carloader::Track track;
    if (!l.usable) return track; // no objects: the loader falls back to layout 0
    SceneObject& root = s.createObject("Track" + std::to_string(index) + " " + l.name);
    SceneObject& spawn = s.createObject("SpawnPoint", &root);
    place(spawn, l.spawn);
    for (const MapBox& b : l.objects)
        boxObject(s, root, b);
    for (const MapGate& g : l.gates)
        buildGate(s, root, g);
    if (l.finish.present) {
        SceneObject& finish = s.createObject(l.finish.box.name, &root);
        place(finish, l.finish.box.pose);
        finish.addComponent<BoxCollider>(l.finish.box.size).setTrigger(true);
        finish.addComponent<FinishlineCollider>().numberOfRounds = l.finish.rounds;
        buildGateFrame(s, finish, l.finish.box, true);
    }
    for (const MapBox& b : l.explosives)
        buildExplosive(s, root, b);
    for (const MapRestorable& m : l.restorables) {
        SceneObject& o = boxObject(s, root, m.box);
        o.addComponent<Rigidbody>().setMass(m.mass);
        o.addComponent<RestoreObjectPositionOnGameRestart>();
    }
    buildHazards(s, root, l);
    track.trackObjects = &root;
    track.spawnPoint = &spawn;
    track.driveForceMultiplier = l.driveForceMultiplier;
    track.startWithDriverView = l.startWithDriverView;
    return track;
}

// The edge of the playable area and the lowest ground: the terrain's lowest sample, or the lowest
// start point on a map without terrain.
void buildBounds(SceneObject& raceControl, const MapData& map) {
    auto& bounds = raceControl.addComponent<OutOfBounds>();
    bounds.min = map.bounds.min;
    bounds.max = map.bounds.max;
    float lowest = std::numeric_limits<float>::max();
    if (map.terrain.present) {
        const std::vector<float> samples = map.terrain.samples();
        for (float h : samples)
            lowest = std::min(lowest, map.terrain.origin.y + h * map.terrain.size.y);
    }
    for (const MapLayout& l : map.layouts)
        if (l.usable && !map.terrain.present) lowest = std::min(lowest, l.spawn.position.y);
    if (lowest != std::numeric_limits<float>::max()) bounds.lowestGround = lowest;
}

// The solid part of a prop, centred on it: a tree's trunk, a fence's rails, a rock's body.
engine::Vec3 propColliderSize(const MapBox& p) {
    const Vec3& s = p.size;
    if (p.name == "Pine" || p.name == "Snowpine" || p.name == "Tree" || p.name == "Palm")
        return Vec3(std::max(0.3f, 0.12f * s.x), s.y, std::max(0.3f, 0.12f * s.z));
    if (p.name == "Cactus") return Vec3(0.4f * s.x, s.y, 0.4f * s.z);
    if (p.name == "Rock" || p.name == "Boulder" || p.name == "Bush") return 0.8f * s;
    return s;
}

// Scenery every layout shares; static, so it costs the physics world nothing while it sleeps.
void buildProps(Scene& s, const std::vector<MapBox>& props) {
    if (props.empty()) return;
    SceneObject& root = s.createObject("Props");
    for (const MapBox& p : props) {
        SceneObject& o = s.createObject(p.name, &root);
        place(o, p.pose);
        o.addComponent<BoxCollider>(propColliderSize(p));
        o.addComponent<MapProp>().size = p.size;
    }
}

} // namespace

void RaceScene::build(Scene& s, const MapData& map) {
    auto& menu = s.createObject("PauseMenu").addComponent<MenuPause>();

    SceneObject& cameraObject = s.createObject("RaceCamera");
    cameraObject.setTag(CAMERA_TAG);
    cameraObject.addComponent<Camera>();
    auto& camera = cameraObject.addComponent<VehicleTouchCameraController>();

    // The loader comes before the layouts, so it switches them before their objects wake.
    SceneObject& raceControl = s.createObject("RaceControl");
    raceControl.addComponent<EventHandler>();
    raceControl.addComponent<timer>();
    raceControl.addComponent<FinishCamera>();
    auto& loader = raceControl.addComponent<carloader>();
    loader.startDirectlyfromScene = map.startDirectlyfromScene;
    loader.cameraScript = &camera;
    loader.trackControls = &s.createObject("TrackControls");
    buildHud(s, raceControl, menu);
    auto& driving = s.createObject("DrivingControls").addComponent<DrivingExtensions>();
    loader.playerControls = driving.playerControls();
    buildTouchControls(s, driving);
    if (map.bounds.present) buildBounds(raceControl, map);

    if (map.terrain.present) buildTerrain(s, map.terrain);
    buildHazardControls(s, map);
    s.createObject("MapLook").addComponent<MapMood>().look = map.look;
    buildProps(s, map.props);
    for (std::size_t i = 0; i < map.layouts.size(); ++i)
        loader.tracks.push_back(buildLayout(s, map.layouts[i], static_cast<int>(i)));
    bool overlay = false;
    for (std::size_t i = 0; i < map.layouts.size(); ++i) {
        const MapTutorial& t = map.layouts[i].tutorial;
        if (!t.present || !loader.tracks[i].trackObjects.get()) continue;
        if (!overlay) TutorialScene::buildOverlay(s);
        overlay = true;
        TutorialScene::buildTutorial(s, *loader.tracks[i].trackObjects.get(), t, cameraObject);
    }
    layOutRaceHud(s);
    settings_screen::buildForRace(s);
}

Vec2 RaceScene::gateOpening(const Vec3& triggerSize) {
    return Vec2(std::max(3.0f, triggerSize.x), std::max(2.5f, triggerSize.y));
}

int RaceScene::registerScene(SceneManager& scenes, MapData map) {
    std::string name = map.name;
    return scenes.addScene({std::move(name), [map = std::move(map)](Scene& s) { build(s, map); }, {}});
}

int RaceScene::registerMaps(SceneManager& scenes, const std::filesystem::path& dataFolder) {
    int registered = 0;
    for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i) {
        const std::string name(BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)));
        const std::filesystem::path path = MapFile::pathFor(dataFolder, name);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        MapFile::Result file = MapFile::read(path);
        if (!file.map) continue;
        if (file.map->name != name) {
            logError("[maps] " + path.filename().string() + ": map names \"" + file.map->name +
                     "\"; the scene is named after the file");
            file.map->name = name;
        }
        GhostLayouts::remember(i, *file.map);
        if (scenes.buildIndexOf(name) >= 0) continue; // registered by an earlier call
        registerScene(scenes, std::move(*file.map));
        ++registered;
    }
    return registered;
}

SceneObject& RaceScene::appWideObject(SceneManager& scenes, const std::filesystem::path& dataFolder,
                                      bool* complete) {
    for (SceneObject* o : scenes.persistentScene().rootObjects())
        if (o->name() == APP_WIDE_OBJECT) {
            if (complete) *complete = true;
            return *o;
        }
    SceneObject& o = scenes.activeScene().createObject(APP_WIDE_OBJECT);
    auto& resources = o.addComponent<Eventresources>();
    resources.goldFontColor = Color::rgba8(245, 194, 51);
    resources.silverFontColor = Color::rgba8(196, 202, 210);
    resources.bronzeFontColor = Color::rgba8(205, 127, 66);
    resources.noMedalFontColor = Color::rgba8(220, 224, 230);
    resources.imgMedal1 = MEDAL_GOLD;
    resources.imgMedal2 = MEDAL_SILVER;
    resources.imgMedal3 = MEDAL_BRONZE;
    resources.imgMedal4 = MEDAL_NONE;
    resources.eventImages = map_pictures::covers(dataFolder);
    resources.imgLocked = CarPictures::LOCKED;
    // Lives with the app so the pause and quit of every scene add to the total play time.
    o.addComponent<leveldata>();
    const bool clean = CarDataFiles::addTo(o, dataFolder);
    scenes.dontDestroyOnLoad(o);
    CarModels::registerAll();
    if (complete) *complete = clean;
    return o;
}
