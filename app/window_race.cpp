/*
 * Loads a race scene and gives its bare objects something to draw. Loading goes from the map's
 * name to its file, sets the current event, registers and loads the scene, then dresses it.
 * Dressing walks the scene's objects and picks them by the components they carry, hanging meshes,
 * materials and effects on them. The car is not there yet at that point, so a follower component
 * looks for it each frame and builds its body later. A second component copies the race clock into
 * the HUD in the same polling way.
 */
#include "app/window_race.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cars/data_folder.h"
#include "game/race/build_numbers.h"
#include "game/race/eventresources.h"
#include "game/race/select_event.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_scene.h"

#include "engine/physics/collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_processing.h"
#include "engine/render/procedural/car_body.h"
#include "engine/render/procedural/props.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/ghosts/ghosts.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/finishline_collider.h"
#include "game/race/game_finish.h"
#include "game/settings/post_processing_enable_disable.h"

#include <vector>

namespace app {

namespace {

using namespace engine;

const Color SKY_TOP = Color::rgba8(60, 120, 205);
const Color SKY_HORIZON = Color::rgba8(190, 205, 225);
const Color PAINT = Color::rgba8(205, 40, 30);

/// Puts a procedural body on the spawned car once it exists, and turns its wheels every frame.
class CarBodyFollower final : public Component {
protected:
    // Asks for the car on each call, because it is spawned after the scene was dressed. A car
    // other than the last one dressed gets a body of its own before its wheels are posed.
    void LateUpdate() override {
        SceneObject* car = carloader::getSpawnedCar();
        if (!car) return;
        if (car != dressed_) dress(*car);
        // Wheel i of the car moves pivot i of the body, so both lists must keep the same order.
        // The smaller count bounds the loop when the numbers differ.
        const std::size_t n = std::min(wheels_.size(), body_.wheelPivots.size());
        for (std::size_t i = 0; i < n; ++i) {
            WheelCollider* w = wheels_[i].get();
            if (!w || !body_.wheelPivots[i]) continue;
            Vec3 p;
            Quat q;
            w->getWorldPose(p, q);
            body_.wheelPivots[i]->transform().setPositionAndRotation(p, q);
            body_.wheels[i]->transform().setLocalRotation(Quat(1, 0, 0, 0)); // the pose has the spin
        }
    }

private:
    void dress(SceneObject& car) {
        dressed_ = &car;
        wheels_.clear();
        for (WheelCollider* w : car.getComponentsInChildren<WheelCollider>())
            wheels_.emplace_back(w);
        CarBodyDef def;
        def.paint = PAINT;
        def.reflection = makeGradientCubemap(32, SKY_TOP, SKY_HORIZON, Color::rgba8(110, 90, 60));
        // Fits the body to the car, taking wheels 0 and 3 as opposite corners. With local
        // positions (-0.8, 0, 1.3) and (0.8, 0, -1.3) the track becomes 1.6 and the wheel base
        // 2.6. A difference of 0.5 or less keeps the default, so wheels that share a side or an
        // axle do not squash the body.
        if (wheels_.size() >= 4) {
            const Vec3 a = wheels_[0]->transform().localPosition(),
                       d = wheels_[3]->transform().localPosition();
            def.track = std::abs(a.x - d.x) > 0.5f ? std::abs(a.x - d.x) : def.track;
            def.wheelBase = std::abs(a.z - d.z) > 0.5f ? std::abs(a.z - d.z) : def.wheelBase;
            def.wheelRadius = wheels_[0]->radius;
        }
        body_ = buildOffroadCar(car.scene(), def, "CarBody", &car);
        // The body stands on the ground under the wheels at half suspension travel.
        const float suspension = wheels_.empty() ? 0.3f : wheels_[0]->suspensionDistance;
        // With a suspension distance of 0.3 and a wheel radius of 0.4 this is 0.05 - 0.15 - 0.4 =
        // -0.5, half a unit under the car's origin.
        body_.root->transform().setLocalPosition(Vec3(0, 0.05f - 0.5f * suspension - def.wheelRadius, 0));
    }

    // The car that wears `body_`; null until the first one is found.
    SceneObject* dressed_ = nullptr;
    std::vector<Ref<WheelCollider>> wheels_;
    CarBody body_;
};

/// The race clock in the HUD's upper middle.
class RaceTimeDisplay final : public Component {
public:
    Ref<Text> text;

protected:
    void Update() override {
        const timer* clock = timer::Instance();
        if (text && clock) text->text = Eventresources::getPreciseTimeString(clock->pasttime);
        // The finish panel shows the time itself and reaches up to where the clock is.
        const GameFinish* finish = GameFinish::Instance();
        const bool covered = finish && finish->finishPanelShown;
        // Touches the text only when the state changes. While `text` is unset `covered_` keeps its
        // old value, so the change is still made once there is a text. Without a GameFinish the
        // clock counts as uncovered.
        if (covered != covered_ && text) {
            covered_ = covered;
            text->setEnabled(!covered);
        }
    }

private:
    bool covered_ = false;
};

// Builds the clock's canvas, laid out for 1280 × 720 and scaled with the screen, and connects its
// text to the component that refreshes it.
void addTimeDisplay(Scene& scene) {
    SceneObject& canvasObject = scene.createObject("TimeCanvas");
    rectTransformOf(canvasObject);
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280, 720};
    canvas.sortingOrder = 10;
    // `raceTimeText` finds the clock by this name, so the two must change together.
    SceneObject& o = createUiObject(canvasObject, "txtTime");
    // Anchor and pivot are both the top centre, so the 360 × 70 box hangs 20 reference units below
    // the screen's upper edge.
    rectTransformOf(o).place(Vec2(0.5f, 1), Vec2(0, -20), Vec2(360, 70));
    rectTransformOf(o).setPivot(Vec2(0.5f, 1));
    auto& t = o.addComponent<Text>();
    t.fontSize = 56;
    t.alignment = TextAnchor::UpperCenter;
    t.color = Color::white();
    t.text = Eventresources::getPreciseTimeString(0);
    canvasObject.addComponent<RaceTimeDisplay>().text = &t;
}

void dressTerrain(Scene& scene) {
    for (const auto& o : scene.objects()) {
        auto* collider = o->getComponent<TerrainCollider>();
        // Colliders without data have no ground to draw. An object that already has a Terrain
        // keeps it, so dressing a scene twice adds no second surface.
        if (!collider || !collider->data() || o->getComponent<Terrain>()) continue;
        auto& t = o->addComponent<Terrain>(collider->data());
        t.layers = {{makeGroundTexture(GroundKind::Sand), 6, 0, 1, 0, 25, 0.05f},
                    {makeGroundTexture(GroundKind::Dirt), 5, 0, 0.35f, 0, 12, 0.03f},
                    {makeGroundTexture(GroundKind::Rock), 8, 0, 1, 25, 90, 0.05f},
                    {makeGroundTexture(GroundKind::Grass), 7, 0.6f, 1, 0, 20, 0.04f}};
    }
}

void dressTrackObjects(Scene& scene) {
    // The looks built below are new objects in the same scene, so the loop walks a copy of the
    // list. Walking the scene's own list while it grows could break the iteration or visit the new
    // objects too.
    std::vector<SceneObject*> all;
    for (const auto& o : scene.objects())
        all.push_back(o.get());
    const MaterialPtr crate = makeMaterial(Color::rgba8(150, 108, 62), "Crate");
    for (SceneObject* o : all) {
        // Checkpoints and the finish line become gates, with a banner on the finish only. The
        // `continue` below keeps their boxes from being drawn as crates as well.
        if (o->getComponent<checkpointcollider>() || o->getComponent<FinishlineCollider>()) {
            const auto* box = o->getComponent<BoxCollider>();
            GateDef def;
            def.banner = o->getComponent<FinishlineCollider>() != nullptr;
            if (box) {
                // The gate takes the collider's size but has a least size: a box 2 wide and 4 high
                // gives a gate 3 wide and 4 high. Without a box the GateDef defaults stay.
                def.width = std::max(3.0f, box->size().x);
                def.height = std::max(2.5f, box->size().y);
            }
            GateParts gate = buildGate(scene, def, "Look", o);
            // Puts the gate's root at the bottom of the box, not its middle: a centre at y = 2
            // with a height of 4 gives y = 0.
            if (box)
                gate.root->transform().setLocalPosition(box->center() - Vec3(0, 0.5f * box->size().y, 0));
            continue;
        }
        auto* box = o->getComponent<BoxCollider>();
        // What is left are solid boxes with no look yet. Triggers are not solid, an object with a
        // MeshRenderer is drawn already, and the vehicle gets its body from CarBodyFollower.
        if (!box || box->isTrigger() || o->getComponent<MeshRenderer>() ||
            o->getComponent<VehicleController>())
            continue;
        // The mesh takes the collider's own size and centre, so the crate on screen is just where
        // the car hits it.
        createMeshObject(scene, "Look", makeBoxMesh(box->size()), crate, o)
            .transform()
            .setLocalPosition(box->center());
    }
}

// The ghost car: the off-road body seen through, in one pale blue glass that casts no shadow.
SceneObject& buildGhostCar(Scene& scene) {
    CarBodyDef def;
    def.bullBar = false;
    def.roofRack = false;
    def.spareWheel = false;
    CarBody body = buildOffroadCar(scene, def, "GhostCar");
    const MaterialPtr glass = makeMaterial(Color(0.55f, 0.8f, 1.0f, 0.35f), "Ghost");
    glass->shading = MaterialShading::Transparent;
    glass->emissionColor = Color(0.05f, 0.12f, 0.2f, 1);
    // The one glass material replaces what `buildOffroadCar` gave each part, so a later change to
    // `glass` shows on the whole ghost.
    for (MeshRenderer* r : body.root->getComponentsInChildren<MeshRenderer>(true)) {
        r->material = glass;
        r->castShadows = false;
        r->receiveShadows = false;
    }
    // The wheels sit on the ground under the ghost's origin, which follows the car's recorded pose.
    body.root->transform().setLocalPosition(Vec3(0, -def.wheelRadius - 0.1f, 0));
    // The outer object is the one that gets posed, while the body under it keeps its downward
    // offset. Returning the body itself would lose that offset as soon as its position was set.
    SceneObject& root = scene.createObject("Ghost");
    body.root->setParent(&root);
    return root;
}

// Hands each Ghosts component a builder instead of a finished car. The lambda captures nothing and
// builds into the scene it is given, so it does not depend on the one being dressed here.
void dressGhost(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* ghosts = o->getComponent<Ghosts>())
            ghosts->ghostCar = ObjectTemplate::ofBuilder([](Scene& s) -> SceneObject& { return buildGhostCar(s); });
}

// The medal pictures the race resources name, drawn in their medal colours; a place without a
// medal gets a ring.
void registerMedalPictures() {
    // Each sprite path is paired with a pointer to the Eventresources member that holds its
    // colour, so the pictures take the resource's colours and need no copy of the values here.
    const std::pair<const char*, Color Eventresources::*> medals[] = {
        {RaceScene::MEDAL_GOLD, &Eventresources::goldFontColor},
        {RaceScene::MEDAL_SILVER, &Eventresources::silverFontColor},
        {RaceScene::MEDAL_BRONZE, &Eventresources::bronzeFontColor}};
    for (const auto& [path, color] : medals)
        UiRenderer::registerSprite(path, makeMedalTexture(128, Eventresources::color(color)));
    UiRenderer::registerSprite(RaceScene::MEDAL_NONE,
                               makeRingTexture(128, Eventresources::color(&Eventresources::noMedalFontColor)));
}

void dressCamera(Scene& scene) {
    for (const auto& o : scene.objects()) {
        auto* cam = o->getComponent<Camera>();
        if (!cam || o->tag() != "MainCamera") continue;
        // Only ever raises the far plane: 300 becomes 600, while 1000 stays.
        cam->farClipPlane = std::max(cam->farClipPlane, 600.0f);
        // Keeps references to the layer and the volume, because the switching component below
        // needs both.
        auto& layer = o->addComponent<PostProcessLayer>();
        auto& volume = o->addComponent<PostProcessVolume>();
        volume.profile = std::make_shared<PostProcessProfile>();
        volume.profile->addSettings<AmbientOcclusion>();
        volume.profile->addSettings<Bloom>();
        volume.profile->addSettings<ChromaticAberration>();
        volume.profile->addSettings<ColorGrading>();
        volume.profile->addSettings<DepthOfField>();
        volume.profile->addSettings<Vignette>();
        // Enabled again once its references are set: enabling is when it registers.
        auto& pp = o->addComponent<PostProcessingEnableDisable>();
        pp.setEnabled(false);
        pp.layer = &layer;
        pp.volume = &volume;
        pp.setEnabled(true);
    }
}

} // namespace

// Sky and fog go into the shared render settings and the rest into the scene itself. The helpers
// search the scene's objects, so those must exist before this call.
void dressRaceScene(Scene& scene) {
    RenderSettingsState& rs = RenderSettings::state();
    rs.skyTopColor = SKY_TOP;
    rs.skyHorizonColor = SKY_HORIZON;
    rs.fog = true;
    rs.fogMode = FogMode::Exponential;
    // By the usual exponential formula an object 600 units away keeps e^-1.8, about 17%, of its
    // own colour. The fog has the horizon's colour, so distant ground fades into the sky and the
    // far plane's edge hardly shows.
    rs.fogDensity = 0.003f;
    rs.fogColor = SKY_HORIZON;

    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, -30, 0));
    sun.addComponent<Light>().shadows = LightShadows::Soft;

    dressTerrain(scene);
    dressTrackObjects(scene);
    dressCamera(scene);
    dressGhost(scene);
    registerMedalPictures();
    // This object only carries the follower; the visible body is built later with the car as its
    // parent.
    scene.createObject("CarBody").addComponent<CarBodyFollower>();
    addTimeDisplay(scene);
}

// Returns the text of the first object with the clock's name, so a scene without such an object
// gives null.
Text* raceTimeText(Scene& scene) {
    for (const auto& o : scene.objects())
        if (o->name() == "txtTime") return o->getComponent<Text>();
    return nullptr;
}

// Each check returns before the current event is replaced, so an unknown map name, a missing data
// folder or an unreadable map leaves the earlier event in place.
bool loadWindowRace(engine::Application& application, const std::string& mapName, int layout) {
    const auto map = BuildNumbers::mapFromName(mapName);
    if (!map) {
        engine::logError("[race] Unknown map \"" + mapName + "\"");
        return false;
    }
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return false;
    MapFile::Result file = MapFile::read(MapFile::pathFor(*content, mapName));
    if (!file.map) {
        engine::logError("[race] The map " + mapName + " cannot be raced");
        return false;
    }
    engine::SceneManager& scenes = application.scenes();
    RaceScene::appWideObject(scenes, *content);
    selectEvent::Event event;
    // Map "Desert" on layout 2 gives the event name "Desert 2 time".
    event.eventName = mapName + " " + std::to_string(layout) + " time";
    event.map = *map;
    event.trackNumber = layout;
    event.eventType = selectEvent::EventType::time;
    event.basePoints = 10000;
    event.firstPlaceTime = 60;
    selectEvent::currentEvent = event;
    // The scene is loaded by name, so it has to be registered first. The map's data is moved out
    // of `file`, which must not be used for it afterwards.
    RaceScene::registerScene(scenes, std::move(*file.map));
    if (!scenes.loadScene(mapName)) return false;
    dressRaceScene(scenes.activeScene());
    return true;
}

} // namespace app
