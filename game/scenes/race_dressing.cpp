/*
 * Turns a loaded race scene into one fit for drawing. dressRaceScene sets the sky, fog and sun,
 * then runs passes that walk the scene's objects and add looks next to the colliders and markers
 * they find. What depends on the player's car cannot be done at load time, so CarBodyFollower and
 * GhostFade ask carloader for the spawned car on each late update. Ghosts receive builder
 * functions instead of finished cars. The passes run in a set order, because the later ones skip
 * objects that already have a look.
 */
#include "game/scenes/race_dressing.h"
#include "game/scenes/hazard_dressing.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/events/eventresources.h"
#include "game/events/select_event.h"
#include "game/race/timer.h"
#include "game/scenes/gate_looks.h"
#include "game/scenes/map_dressing.h"
#include "game/scenes/race_lighting.h"
#include "game/scenes/map_mood.h"
#include "game/scenes/race_scene.h"
#include "game/scenes/race_start.h"

#include "engine/physics/collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_processing.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/framework/ui_build.h"
#include "game/ghosts/ghost_rivals.h"
#include "game/ghosts/ghosts.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/finishline_collider.h"
#include "game/race/game_finish.h"
#include "game/race/in_game_ui.h"
#include "game/race/loading_scene_fade_out.h"
#include "game/scenes/models/car_body.h"
#include "game/scenes/models/gate.h"
#include "game/settings/post_processing_enable_disable.h"

#include <vector>

using namespace engine;

namespace {

// The sky colours also feed the car's reflection, and the horizon colour doubles as the fog
// colour, so distant ground fades into the sky behind it.
const Color SKY_TOP = Color::rgba8(60, 120, 205);
const Color SKY_HORIZON = Color::rgba8(190, 205, 225);
// Used for a car that has no CarBodyLook to bring its own paint.
const Color PAINT = Color::rgba8(205, 40, 30);

/// Puts a procedural body on the spawned car once it exists, and turns its wheels every frame.
class CarBodyFollower final : public Component {
protected:
    // Polls for the car, since it appears some time after the scene is dressed. Each pivot then
    // takes the full world pose of its wheel collider, which carries steering, suspension travel
    // and spin together.
    void LateUpdate() override {
        SceneObject* car = carloader::getSpawnedCar();
        if (!car) return;
        // Comparing pointers covers both the first spawn and a later swap to another car; the same
        // car is not dressed twice.
        if (car != dressed_) dress(*car);
        // The car may have more or fewer wheel colliders than the body has pivots, so the loop
        // stops at the shorter list.
        const std::size_t n = std::min(wheels_.size(), body_.wheelPivots.size());
        for (std::size_t i = 0; i < n; ++i) {
            WheelCollider* w = wheels_[i].get();
            // One missing wheel or pivot is passed over without stopping the others.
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
        // A car with a CarBodyLook supplies the whole definition, paint included. The measurements
        // below still override its track, wheel base and wheel radius.
        const auto* look = car.getComponent<CarBodyLook>();
        CarBodyDef def = look ? look->def : CarBodyDef{};
        if (!look) def.paint = PAINT;
        def.reflection = makeGradientCubemap(32, SKY_TOP, SKY_HORIZON, Color::rgba8(110, 90, 60));
        if (wheels_.size() >= 4) {
            // Wheels 0 and 3 are taken as diagonal opposites, so one pair gives both measures.
            // With wheels at x -0.8, z 1.3 and x 0.8, z -1.3, the track is 1.6 and the wheel base
            // 2.6.
            const Vec3 a = wheels_[0]->transform().localPosition(),
                       d = wheels_[3]->transform().localPosition();
            // A difference of 0.5 or less means the two wheels share a side, so the definition's
            // own track stays. The wheel base below follows the same rule for a shared axle.
            def.track = std::abs(a.x - d.x) > 0.5f ? std::abs(a.x - d.x) : def.track;
            def.wheelBase = std::abs(a.z - d.z) > 0.5f ? std::abs(a.z - d.z) : def.wheelBase;
            def.wheelRadius = wheels_[0]->radius;
        }
        body_ = buildOffroadCar(car.scene(), def, "CarBody", &car);
        // The body stands on the ground under the wheels at half suspension travel.
        const float suspension = wheels_.empty() ? 0.3f : wheels_[0]->suspensionDistance;
        // With a suspension distance of 0.3 and a wheel radius of 0.35, the offset is 0.05 - 0.15
        // - 0.35 = -0.45 below the car's origin.
        body_.root->transform().setLocalPosition(Vec3(0, 0.05f - 0.5f * suspension - def.wheelRadius, 0));
    }

    // Compared with the spawned car to notice a change; it is not dereferenced later.
    SceneObject* dressed_ = nullptr;
    // Index i here drives pivot i of the body, so the car's colliders must come in the same order
    // as the body's pivots.
    std::vector<Ref<WheelCollider>> wheels_;
    CarBody body_;
};

// The drawn terrain is given the collider's own data, so the surface seen is the surface driven
// on. Objects that already have a Terrain keep it.
void dressTerrain(Scene& scene) {
    for (const auto& o : scene.objects()) {
        auto* collider = o->getComponent<TerrainCollider>();
        if (!collider || !collider->data() || o->getComponent<Terrain>()) continue;
        auto& t = o->addComponent<Terrain>(collider->data());
        t.layers = {{makeGroundTexture(GroundKind::Sand), 6, 0, 1, 0, 25, 0.05f},
                    {makeGroundTexture(GroundKind::Dirt), 5, 0, 0.35f, 0, 12, 0.03f},
                    {makeGroundTexture(GroundKind::Rock), 8, 0, 1, 25, 90, 0.05f},
                    {makeGroundTexture(GroundKind::Grass), 7, 0.6f, 1, 0, 20, 0.04f}};
    }
}

void dressTrackObjects(Scene& scene) {
    // Works on a copy of the list, because the looks built below add objects to the scene and
    // would disturb a loop running over scene.objects() itself.
    std::vector<SceneObject*> all;
    for (const auto& o : scene.objects())
        all.push_back(o.get());
    const MaterialPtr crate = makeMaterial(Color::rgba8(150, 108, 62), "Crate");
    for (SceneObject* o : all) {
        // Gates are handled first and end with a continue, so they do not reach the crate code
        // below.
        if (o->getComponent<checkpointcollider>() || o->getComponent<FinishlineCollider>()) {
            // The race scene made the gate's solid frame; it gets the looks that match it.
            SceneObject* frame = o->find(RaceScene::GATE_FRAME);
            const auto* box = o->getComponent<BoxCollider>();
            if (!frame || !box) continue;
            GateDef def;
            def.banner = o->getComponent<FinishlineCollider>() != nullptr;
            // The shared helper enforces a minimum size: a trigger 2 wide and 2 high still gives
            // an opening of 3 by 2.5.
            const Vec2 opening = RaceScene::gateOpening(box->size());
            def.width = opening.x;
            def.height = opening.y;
            def.thickness = RaceScene::GATE_THICKNESS;
            const GateParts parts = buildGateOn(scene, def, *frame);
            // The arch's material is passed on, so the state lamps or the finish look work with
            // the one the arch is drawn with.
            const MaterialPtr arch = parts.arch->getComponent<MeshRenderer>()->material;
            if (auto* gate = o->getComponent<checkpointcollider>()) {
                // Its own lamps tell its state; the always-lit ones would make every gate alike.
                parts.lights->setActive(false);
                dressGateStates(scene, *gate, frame->transform().localPosition(), opening, def.thickness,
                                arch);
            } else {
                dressFinishLook(scene, *frame, opening, def.thickness, arch);
            }
            continue;
        }
        // What is left is any solid box that nothing has dressed yet. Triggers stay invisible, and
        // the "Look" child made below also keeps a second pass from adding another.
        auto* box = o->getComponent<BoxCollider>();
        // A car's own body boxes are dressed by its body, not as crates.
        if (!box || box->isTrigger() || o->getComponent<MeshRenderer>() || o->find("Look") ||
            o->getComponentInParent<VehicleController>() || o->getComponent<MapProp>())
            continue;
        // A prop model chosen by the object's name and box size goes first; the plain crate is the
        // fallback when that returns false.
        if (dressPropModel(scene, *o, o->name(), box->size())) continue;
        // The mesh has the collider's size and is shifted to its centre, so the crate drawn
        // coincides with the box that is hit.
        createMeshObject(scene, "Look", makeBoxMesh(box->size()), crate, o)
            .transform()
            .setLocalPosition(box->center());
    }
}

// The alpha of 0.35 is the full opacity of each ghost built here, whatever its tint.
const Color GHOST_GLASS(0.55f, 0.8f, 1.0f, 0.35f);
const Color GHOST_GLOW(0.05f, 0.12f, 0.2f, 1);

/// Fades the ghost car out where it would cover the player's car: close to the camera, or on the
/// line between the camera and the car.
class GhostFade final : public Component {
public:
    // One material shared by all the ghost's meshes, so changing its alpha fades the whole body.
    // Until it is set, LateUpdate does nothing.
    MaterialPtr glass;
    /// The glass's own colour and glow; each chosen ghost has its own.
    Color tint = GHOST_GLASS, glow = GHOST_GLOW;
    /// m from the camera: fully gone below `nearGone`, fully there beyond `nearFull`.
    float nearGone = 3, nearFull = 9;
    /// m off the camera's line to the car: gone below `lineGone`, there beyond `lineFull`.
    float lineGone = 1.6f, lineFull = 3.5f;

    /// 0 (gone) to 1 (as seen through glass normally) for a ghost at `ghost`.
    [[nodiscard]] float visibility(const Vec3& ghost, const Vec3& eye, const Vec3* car) const {
        // With the default limits, a ghost 6 m from the camera is halfway between 3 and 9 and gets
        // 0.5.
        float v = smoothStep(nearGone, nearFull, glm::distance(ghost, eye));
        if (car) {
            const Vec3 line = *car - eye;
            const float length = glm::length(line);
            // With the camera practically on the car there is no line to measure against, and the
            // division below would be by almost zero.
            if (length > 1e-3f) {
                // Up to the car's far side: a ghost overlapping the car covers it too.
                const float along = glm::dot(ghost - eye, line / length);
                // Ghosts behind the camera have a negative `along` and are left to the distance
                // fade. With the car 8 m away, a ghost 10 m along is still inside the 10.5 m
                // limit; at 1 m off the line it is gone, though its distance alone would give 1.
                if (along > 0 && along < length + 2.5f) {
                    const float off = glm::length(ghost - (eye + line / length * along));
                    v = std::min(v, smoothStep(lineGone, lineFull, off));
                }
            }
        }
        // The stronger of the two fades wins; they are not multiplied.
        return v;
    }

protected:
    void LateUpdate() override {
        const Camera* cam = Camera::main();
        if (!glass || !cam) return;
        const SceneObject* car = carloader::getSpawnedCar();
        const Vec3 carAt = car ? car->transform().position() : Vec3(0);
        // Without a spawned car a null goes in, which leaves just the distance fade. The zero held
        // in carAt is not used then.
        const float v =
            visibility(transform().position(), cam->transform().position(), car ? &carAt : nullptr);
        glass->color.a = tint.a * v;
        // The glow shrinks along with the alpha, or the body would keep shining while its glass
        // disappears.
        glass->emissionColor = Color(glow.r * v, glow.g * v, glow.b * v, 1);
        const bool drawn = v > 0.01f;
        // The renderers are walked just when the 0.01 threshold is crossed, not on each frame.
        if (drawn == drawn_) return;
        drawn_ = drawn;
        for (MeshRenderer* r : sceneObject().getComponentsInChildren<MeshRenderer>(true))
            r->setEnabled(drawn);
    }

private:
    // Eases from 0 at `a` to 1 at `b`, with no sudden start or stop. The two limits must differ,
    // since their difference is the divisor.
    static float smoothStep(float a, float b, float x) {
        const float t = clamp01((x - a) / (b - a));
        return t * t * (3 - 2 * t);
    }
    // Starts true to match renderers that begin enabled; otherwise the first comparison would go
    // wrong.
    bool drawn_ = true;
};

// The ghost car: the off-road body seen through, in one glass of `tint` (pale blue for the first
// ghost) that casts no shadow.
SceneObject& buildGhostCar(Scene& scene, const Color& tintColour = GHOST_GLASS) {
    // The caller's alpha is replaced by the common one, so a chosen colour cannot make a ghost
    // more solid than the others.
    const Color tint(tintColour.r, tintColour.g, tintColour.b, GHOST_GLASS.a);
    // A tenth of the tint plus a small floor, so even a dark tint glows a little. The pale blue
    // gives 0.075, 0.1 and 0.12.
    const Color glow(tint.r * 0.1f + 0.02f, tint.g * 0.1f + 0.02f, tint.b * 0.1f + 0.02f, 1);
    CarBodyDef def;
    def.bullBar = false;
    def.roofRack = false;
    def.spareWheel = false;
    CarBody body = buildOffroadCar(scene, def, "GhostCar");
    // Made anew for each ghost, so one can fade while another stays visible.
    const MaterialPtr glass = makeMaterial(tint, "Ghost");
    glass->shading = MaterialShading::Transparent;
    glass->emissionColor = glow;
    for (MeshRenderer* r : body.root->getComponentsInChildren<MeshRenderer>(true)) {
        r->material = glass;
        r->castShadows = false;
        r->receiveShadows = false;
    }
    // The wheels sit on the ground under the ghost's origin, which follows the car's recorded pose.
    body.root->transform().setLocalPosition(Vec3(0, -def.wheelRadius - 0.1f, 0));
    // Moving this root moves the ghost, while the body below it keeps its own height offset. The
    // fade sits here too and measures from the root's position.
    SceneObject& root = scene.createObject("Ghost");
    body.root->setParent(&root);
    auto& fade = root.addComponent<GhostFade>();
    fade.glass = glass;
    fade.tint = tint;
    fade.glow = glow;
    return root;
}

// No car is built at this point. Ghosts gets a builder for the default tint, and a GhostRivals on
// the same object gets one that takes a tint for each ghost.
void dressGhost(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* ghosts = o->getComponent<Ghosts>()) {
            ghosts->ghostCar =
                ObjectTemplate::ofBuilder([](Scene& s) -> SceneObject& { return buildGhostCar(s); });
            if (auto* rivals = o->getComponent<GhostRivals>())
                rivals->makeGhostCar = [](Scene& s, const Color& tint) -> SceneObject& {
                    return buildGhostCar(s, tint);
                };
        }
}

// The medal pictures the race resources name, drawn in their medal colours; a place without a
// medal gets a ring.
void registerMedalPictures() {
    // Member pointers let Eventresources::color look up the same colours the medal fonts use, so
    // picture and text agree.
    const std::pair<const char*, Color Eventresources::*> medals[] = {
        {RaceScene::MEDAL_GOLD, &Eventresources::goldFontColor},
        {RaceScene::MEDAL_SILVER, &Eventresources::silverFontColor},
        {RaceScene::MEDAL_BRONZE, &Eventresources::bronzeFontColor}};
    for (const auto& [path, color] : medals)
        UiRenderer::registerSprite(path, makeMedalTexture(128, Eventresources::color(color)));
    UiRenderer::registerSprite(
        RaceScene::MEDAL_NONE,
        makeRingTexture(128, Eventresources::color(&Eventresources::noMedalFontColor)));
}

void dressCamera(Scene& scene) {
    for (const auto& o : scene.objects()) {
        auto* cam = o->getComponent<Camera>();
        if (!cam || o->tag() != "MainCamera") continue;
        // Raises a short view distance and leaves a longer one alone: 300 becomes 600, 1000 stays.
        cam->farClipPlane = std::max(cam->farClipPlane, 600.0f);
        o->addComponent<PostProcessLayer>();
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
        pp.bindWidgets();
        pp.setEnabled(true);
    }
}

// The black overlay the track appears from once the car loader has made the layout's controls.
void dressLoadingOverlay(Scene& scene) {
    // Assigned inside the loop's condition, so it is still null after the loop when no object has
    // a loader, and no overlay is made.
    carloader* loader = nullptr;
    for (const auto& o : scene.objects())
        if ((loader = o->getComponent<carloader>())) break;
    if (!loader) return;
    SceneObject& root = ui_build::canvas(scene, carloader::LOADING_OVERLAY, 30);
    SceneObject& panel = ui_build::area(root, "pnlLoading", Vec2(0), Vec2(1));
    auto& overlay = root.addComponent<LoadingSceneFadeOut>();
    ui_build::fill(panel, Color::black(), false);
    ui_build::fill(ui_build::box(panel, "imgLoading", Vec2(0.5f), Vec2(0, -30), Vec2(420, 8)),
                   ui_build::ACCENT, false);
    ui_build::textIn(ui_build::box(panel, "txtLoading", Vec2(0.5f), Vec2(0, 20), Vec2(600, 60)), "Text",
                     "Loading track", 30);
    // Binding comes after the canvas, panel, bar and text have been created, so that they can be
    // found.
    overlay.bindWidgets();
    loader->bindWidgets();
}

} // namespace

void dressRaceScene(Scene& scene) {
    // These are starting values. dressMapLook runs later and has the last word on whatever it sets
    // itself.
    RenderSettingsState& rs = RenderSettings::state();
    rs.skyTopColor = SKY_TOP;
    rs.skyHorizonColor = SKY_HORIZON;
    rs.fog = true;
    rs.fogMode = FogMode::Exponential;
    rs.fogDensity = 0.003f;
    rs.fogColor = SKY_HORIZON;

    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, -30, 0));
    sun.addComponent<Light>().shadows = LightShadows::Soft;

    // Hazards and the map's look go before the general passes. Those skip anything that already
    // has a Terrain, a mesh, a "Look" child or a MapProp, so the other order would put default
    // ground and crates on objects meant to look different.
    dressHazards(scene);
    dressMapLook(scene);
    dressTerrain(scene);
    dressTrackObjects(scene);
    dressCamera(scene);
    // Takes its colour from a MapMood if one is in the scene by now, so it has to stay behind the
    // map's look.
    dressChaseFill(scene);
    dressGhost(scene);
    dressLoadingOverlay(scene);
    registerMedalPictures();
    // Lives on an object of its own because the car does not exist yet.
    scene.createObject("CarBody").addComponent<CarBodyFollower>();
}

// Uses the first InGameUI found. The result is also null when that one has no time text set.
Text* raceTimeText(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* ui = o->getComponent<InGameUI>()) return ui->time.get();
    return nullptr;
}

bool loadWindowRace(engine::Application& application, const std::string& mapName, int layout,
                    RaceEventName naming) {
    // Dressing works on the active scene, so it must wait until loadRace has succeeded. On failure
    // nothing is dressed.
    if (!loadRace(application, mapName, layout, selectEvent::EventType::time, naming)) return false;
    dressRaceScene(application.scenes().activeScene());
    return true;
}
