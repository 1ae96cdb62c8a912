/*
 * Turns the hazard entries of a map layout into scene objects with colliders, bodies and behaviour
 * components, all under the root it is given. buildHazards runs one builder per kind of entry, and
 * most of them go through box and place. Components that look up their parts are bound after the
 * named children exist, so the order inside each builder matters. buildHazardControls is separate
 * because it adds one object for the whole scene and not for a layout.
 */
#include "game/scenes/race_hazards.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/terrain_data.h"
#include "game/driving/car_aic.h"
#include "game/track/collision.h"
#include "game/track/destruct_terrain.h"
#include "game/track/falltrigger.h"
#include "game/track/rockfall.h"
#include "game/track/scenery.h"

using namespace engine;

namespace {

constexpr float ROCK_MASS = 300;   // kg: enough to shove a car
constexpr float BRIDGE_MASS = 150; // kg per plank
// kg: light, as the computer car's engine gives its most torque only in its top gears
constexpr float COMPUTER_CAR_MASS = 400;

// Position and rotation are set in world space, so map coordinates hold whatever the parent is.
// The scale is local and combines with that of the parent.
void place(SceneObject& o, const MapPose& pose) {
    o.transform().setPosition(pose.position);
    o.transform().setEulerAngles(pose.rotation);
    o.transform().setLocalScale(pose.scale);
}

// Being a child ties the box to its parent, but its pose still comes from the map in world terms.
// With `trigger` set it becomes a zone that cars pass through.
SceneObject& box(Scene& s, SceneObject& parent, const MapBox& b, bool trigger = false) {
    SceneObject& o = s.createObject(b.name, &parent);
    place(o, b.pose);
    o.addComponent<BoxCollider>(b.size).setTrigger(trigger);
    return o;
}

// The parts are children of the obstacle and are also listed in `childs`, which is how the
// collision component reaches them.
void buildBreakable(Scene& s, SceneObject& root, const MapBreakable& b) {
    SceneObject& o = box(s, root, b.box);
    auto& obstacle = o.addComponent<collision>();
    obstacle.impactOnlyFromCar = b.impactOnlyFromCar;
    for (const MapBox& part : b.parts)
        obstacle.childs.push_back(box(s, o, part).ref());
}

// Rocks and planks are held still from the start: the first physics step can come before the
// rock fall starts and freezes them.
std::vector<Ref<Rigidbody>> bodies(Scene& s, SceneObject& root, const std::vector<MapBox>& boxes, float mass,
                                   bool kinematic) {
    std::vector<Ref<Rigidbody>> out;
    for (const MapBox& b : boxes) {
        auto& body = box(s, root, b).addComponent<Rigidbody>();
        body.setMass(mass);
        body.setKinematic(kinematic);
        body.setConstraints(RigidbodyConstraints::FREEZE_ALL);
        out.emplace_back(&body);
    }
    return out;
}

void buildRockfall(Scene& s, SceneObject& root, const MapRockfall& f) {
    SceneObject& zone = box(s, root, f.zone, true);
    auto& fall = zone.addComponent<Rockfall>();
    // Rocks are dynamic bodies held by their constraints alone, while the bridge planks are
    // kinematic as well. Releasing a plank therefore takes both changes.
    fall.m_rocksToFall = bodies(s, root, f.rocks, ROCK_MASS, false);
    fall.m_collapsableBridge = bodies(s, root, f.bridge, BRIDGE_MASS, true);
    fall.m_timeUntilBridgeCollapses = f.bridgeDelay;
}

void buildMud(Scene& s, SceneObject& root, const MapMud& m) {
    // The terrain starts at its low corner, so half of each size is taken off the centre. A 10 by
    // 6 patch with a height range of 0.4, centred on the origin, starts at (-5, -0.2, -3).
    SceneObject& o = s.createObject(m.name, &root);
    // The flat mud lies at half its height range: the patch's surface.
    o.transform().setPosition(m.position - Vec3(0.5f * m.size.x, 0.5f * m.heightRange, 0.5f * m.size.y));
    // The patch size is flat: its y is the depth along world z, and the height range fills the
    // vertical axis.
    auto data = std::make_shared<TerrainData>(m.resolution, Vec3(m.size.x, m.heightRange, m.size.y));
    o.addComponent<TerrainCollider>(std::move(data));
    // Added after the TerrainCollider, so the collider and its data are in place when bindWidgets
    // runs.
    auto& mud = o.addComponent<DestructTerrain>();
    mud.bindWidgets();
    mud.frequency = m.frequency;
}

void buildWater(Scene& s, SceneObject& root, const MapWater& w) {
    SceneObject& zone = box(s, root, w.zone, true);
    auto& fall = zone.addComponent<Falltrigger>();
    // Created under the name Falltrigger itself defines, and before bindWidgets, so the surface is
    // there to be found.
    SceneObject& surface = s.createObject(Falltrigger::WATER_SURFACE, &zone);
    // Centred on the zone, but at the water's own height, which need not be the middle of the
    // zone.
    surface.transform().setPosition(Vec3(w.zone.pose.position.x, w.surface, w.zone.pose.position.z));
    fall.bindWidgets();
    fall.distanceToWaterHeight = w.clearance;
}

// A kind other than the two below builds nothing and gives no error.
void buildScenery(Scene& s, SceneObject& root, const MapScenery& sc) {
    if (sc.kind == "blink") {
        SceneObject& beacon = s.createObject(sc.box.name, &root);
        place(beacon, sc.box.pose);
        SceneObject& lamp = s.createObject(BlinkLight::LAMP, &beacon);
        // The lamp sits a full box height above the beacon's origin, so the origin is treated as
        // its foot: a height of 3 puts the lamp at local y 3.
        lamp.transform().setLocalPosition(Vec3(0, sc.box.size.y, 0));
        beacon.addComponent<BlinkLight>().bindWidgets();
    } else if (sc.kind == "copyZone") {
        SceneObject& zone = box(s, root, sc.zone, true);
        SceneObject& shown = s.createObject(sc.box.name, &root);
        place(shown, sc.box.pose);
        // Starts hidden. The zone holds the reference to it, as an inactive object is awkward to
        // look up later.
        shown.setActive(false);
        zone.addComponent<ObjectSetActive>().waterfall = &shown;
    }
}

// A light car on four wheels; the front pair drives and steers.
void buildComputerCar(Scene& s, SceneObject& root, const MapComputerCar& c) {
    // The waypoints are created in path order and numbered from 0. They stay outside the car, so
    // they do not move with it.
    SceneObject& path = s.createObject(HazardNames::WAYPOINTS, &root);
    for (std::size_t i = 0; i < c.path.size(); ++i)
        s.createObject("Waypoint" + std::to_string(i), &path).transform().setPosition(c.path[i]);
    SceneObject& car = s.createObject(HazardNames::COMPUTER_CAR, &root);
    place(car, c.spawn);
    car.addComponent<Rigidbody>().setMass(COMPUTER_CAR_MASS);
    car.addComponent<BoxCollider>(Vec3(1.8f, 0.6f, 3.9f)).setCenter(Vec3(0, 0.3f, 0));
    SceneObject& com = s.createObject(CarAIC::CENTER_OF_MASS, &car);
    // Lies below the middle of the body box at 0.3, which makes the car harder to roll over.
    com.transform().setLocalPosition(Vec3(0, 0.05f, 0.1f));
    const char* names[] = {CarAIC::FRONT_LEFT_WHEEL, CarAIC::FRONT_RIGHT_WHEEL, "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& w = s.createObject(names[i], &car);
        // Even indices go left and the first two go to the front, which must match the order of
        // the names: 1 gives (0.8, 0, 1.3), the front right, and 2 gives (-0.8, 0, -1.3), the rear
        // left.
        w.transform().setLocalPosition(Vec3(i % 2 == 0 ? -0.8f : 0.8f, 0, i < 2 ? 1.3f : -1.3f));
        w.addComponent<WheelCollider>();
    }
    car.addComponent<AudioSource>().loop = true;
    auto& ai = car.addComponent<CarAIC>();
    // Runs once the body, wheels, centre of mass and audio source are all on the car.
    ai.bindWidgets();
    ai.GearRatio = c.gears;
    ai.waypointContainer = &path;
}

} // namespace

// One usable layout with water is enough. The return after the first match keeps the scene from
// getting a second reset object.
void buildHazardControls(Scene& s, const MapData& map) {
    for (const MapLayout& l : map.layouts)
        if (l.usable && !l.water.empty()) {
            s.createObject("ResetCamerasOnRestart").addComponent<Falltrigger::ResetCamerasOnRestart>();
            return;
        }
}

// Empty lists build nothing, so a layout without hazards leaves the root as it was.
void buildHazards(Scene& s, SceneObject& root, const MapLayout& l) {
    for (const MapBreakable& b : l.breakables)
        buildBreakable(s, root, b);
    for (const MapRockfall& f : l.rockfalls)
        buildRockfall(s, root, f);
    for (const MapMud& m : l.mud)
        buildMud(s, root, m);
    for (const MapWater& w : l.water)
        buildWater(s, root, w);
    for (const MapScenery& sc : l.scenery)
        buildScenery(s, root, sc);
    if (l.computerCar.present) buildComputerCar(s, root, l.computerCar);
}
