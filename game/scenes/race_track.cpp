/*
 * Turns map data into the solid world of a race: ground, hazards, scenery and one object tree per
 * layout. Shared objects are made first, then each layout is built under its own root and handed
 * to the car loader as a track entry. Components that bind to child objects get those children
 * first, so creation order inside the gate and explosive builders matters.
 */
#include "game/scenes/race_track.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/terrain_data.h"
#include "game/race/checkpointcollider.h"
#include "game/race/explosive_object.h"
#include "game/race/finishline_collider.h"
#include "game/race/out_of_bounds.h"
#include "game/race/restore_object_position.h"
#include "game/scenes/map_mood.h"
#include "game/scenes/race_hazards.h"
#include "game/scenes/race_scene.h"

#include <algorithm>
#include <limits>

using namespace engine;

namespace {

// Position and angles go through the non-local setters, while scale is local. Layout roots are
// never given a pose of their own here.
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

void buildTerrain(Scene& s, const MapTerrain& t) {
    SceneObject& o = s.createObject("Terrain");
    o.transform().setPosition(t.origin);
    // The resolution and size are fixed before the heights go in. The samples are fractions of
    // size.y, as buildBounds reads them too.
    auto data = std::make_shared<TerrainData>(t.resolution, t.size);
    data->setHeights(t.samples());
    o.addComponent<TerrainCollider>(std::move(data));
}

// Pillars, beam and banner are solid, so the car and the camera's cast meet the gate the window
// draws, and a run ends the same with or without a window.
void buildGateFrame(Scene& s, SceneObject& gate, const MapBox& trigger, bool banner) {
    // For an opening 10 m wide and 5 m high, half is 5 + 0.225 = 5.225, so the inner faces of the
    // 0.45 m pillars stand exactly 5 m from the middle.
    const Vec2 opening = RaceScene::gateOpening(trigger.size);
    const float t = RaceScene::GATE_THICKNESS, half = opening.x * 0.5f + t * 0.5f, height = opening.y;
    SceneObject& frame = s.createObject(RaceScene::GATE_FRAME, &gate);
    // The trigger's origin is its centre, so half its height down is its floor: a 6 m trigger puts
    // the frame at -3. The heights below count from there.
    frame.transform().setLocalPosition(Vec3(0, -0.5f * trigger.size.y, 0));
    const auto box = [&](const char* name, const Vec3& center, const Vec3& size) {
        SceneObject& o = s.createObject(name, &frame);
        o.transform().setLocalPosition(center);
        o.addComponent<BoxCollider>(size);
    };
    box("PillarLeft", Vec3(-half, height * 0.5f, 0), Vec3(t, height, t));
    box("PillarRight", Vec3(half, height * 0.5f, 0), Vec3(t, height, t));
    // The beam rests on the pillars and reaches over both: 10 + 0.9 = 10.9 m for a 10 m opening.
    box("Beam", Vec3(0, height + t * 0.5f, 0), Vec3(opening.x + t * 2, t, t * 1.2f));
    // The banner is 0.8 m tall and centred 0.4 m below the opening's top, so it hangs flush under
    // the beam and lowers the clear height by 0.8 m.
    if (banner) box("BannerShape", Vec3(0, height - 0.4f, 0), Vec3(opening.x, 0.8f, 0.05f));
}

void buildGate(Scene& s, SceneObject& parent, const MapGate& g) {
    SceneObject& o = s.createObject("Gate" + std::to_string(g.number), &parent);
    place(o, g.box.pose);
    o.addComponent<BoxCollider>(g.box.size).setTrigger(true);
    auto& gate = o.addComponent<checkpointcollider>();
    gate.checkpointnumber = g.number;
    for (const char* light : {"LightWhite", "LightRed", "LightGreen"})
        child(s, o, light);
    // Comes after the number and the three light children are in place, so binding can find them.
    gate.bindWidgets();
    buildGateFrame(s, o, g.box, false);
}

void buildExplosive(Scene& s, SceneObject& parent, const MapBox& b) {
    SceneObject& o = boxObject(s, parent, b);
    auto& explosive = o.addComponent<ExplosiveObject>();
    // The effect object starts switched off. It and the audio source are added before bindWidgets.
    child(s, o, "Explosion").setActive(false);
    o.addComponent<AudioSource>();
    explosive.bindWidgets();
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
    // A layout without a finish gets neither trigger nor frame. The finish differs from a gate by
    // its round count and its banner.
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
        // The body with its mass is what sets these apart from the plain boxes above, which get a
        // collider alone. The restore component is added once the object stands at its map pose.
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
    // The largest float marks that no height has been found yet.
    float lowest = std::numeric_limits<float>::max();
    if (map.terrain.present) {
        const std::vector<float> samples = map.terrain.samples();
        for (float h : samples)
            lowest = std::min(lowest, map.terrain.origin.y + h * map.terrain.size.y);
    }
    for (const MapLayout& l : map.layouts)
        if (l.usable && !map.terrain.present) lowest = std::min(lowest, l.spawn.position.y);
    // Without terrain and without a usable layout nothing was measured, and lowestGround keeps its
    // default.
    if (lowest != std::numeric_limits<float>::max()) bounds.lowestGround = lowest;
}

// The solid part of a prop, centred on it: a tree's trunk, a fence's rails, a rock's body.
engine::Vec3 propColliderSize(const MapBox& p) {
    const Vec3& s = p.size;
    // The trunk is 12 percent of the crown's width but at least 0.3 m: a tree 2 m wide would give
    // 0.24 and gets 0.3, one 4 m wide gets 0.48.
    if (p.name == "Pine" || p.name == "Snowpine" || p.name == "Tree" || p.name == "Palm")
        return Vec3(std::max(0.3f, 0.12f * s.x), s.y, std::max(0.3f, 0.12f * s.z));
    if (p.name == "Cactus") return Vec3(0.4f * s.x, s.y, 0.4f * s.z);
    // All three axes shrink, so a rock 2 m tall is solid for 1.6 m around its centre.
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
        // Keeps the full size of the prop, since the collider may be smaller.
        o.addComponent<MapProp>().size = p.size;
    }
}

} // namespace

namespace race_track {

void build(Scene& s, SceneObject& raceControl, const MapData& map, carloader& loader) {
    if (map.bounds.present) buildBounds(raceControl, map);
    if (map.terrain.present) buildTerrain(s, map.terrain);
    buildHazardControls(s, map);
    s.createObject("MapLook").addComponent<MapMood>().look = map.look;
    buildProps(s, map.props);
    // Each layout adds an entry, even an empty one, so an index in loader.tracks equals the
    // layout's index in the map.
    for (std::size_t i = 0; i < map.layouts.size(); ++i)
        loader.tracks.push_back(buildLayout(s, map.layouts[i], static_cast<int>(i)));
}

} // namespace race_track
