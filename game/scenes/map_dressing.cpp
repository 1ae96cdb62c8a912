/*
 * Gives a built map its look: sky, fog and sun, ground textures, a textured strip along each
 * layout's driving line, weather and prop models. `dressMapLook` does the whole scene from the
 * `MapLook` held by its `MapMood`; `dressPropModel` gives a single object its model. Terrain,
 * tracks and props must already stand, because heights come from the terrain collider and the
 * driving line from the start, gate and finish objects. Each pass adds new objects, so a scene is
 * dressed once.
 */
#include "game/scenes/map_dressing.h"

#include "engine/physics/terrain_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/finishline_collider.h"
#include "game/scenes/map_mood.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Names are matched exactly. "sand" has no line of its own: it comes from the last return, as does
// any unknown name, so a misspelt texture shows as sand.
TexturePtr groundTexture(const std::string& name, unsigned seed) {
    if (name == "grass") return makeGroundTexture(GroundKind::Grass, seed);
    if (name == "dirt") return makeGroundTexture(GroundKind::Dirt, seed);
    if (name == "rock") return makeGroundTexture(GroundKind::Rock, seed);
    if (name == "snow") return makeGroundTexture(GroundKind::Snow, seed);
    if (name == "ice") return makeGroundTexture(GroundKind::Ice, seed);
    if (name == "asphalt") return makeGroundTexture(GroundKind::Asphalt, seed);
    if (name == "salt")
        return makeNoiseTexture(128, Color::rgba8(214, 212, 204), Color::rgba8(168, 164, 152), 10, seed);
    if (name == "mud")
        return makeNoiseTexture(128, Color::rgba8(92, 70, 46), Color::rgba8(60, 44, 30), 8, seed);
    if (name == "gravel")
        return makeNoiseTexture(128, Color::rgba8(150, 142, 130), Color::rgba8(102, 96, 88), 24, seed);
    return makeGroundTexture(GroundKind::Sand, seed);
}

void dressTerrainLayers(Scene& scene, const MapLook& look) {
    if (look.ground.empty()) return;
    for (const auto& o : scene.objects()) {
        auto* collider = o->getComponent<TerrainCollider>();
        if (!collider || !collider->data()) continue;
        // A terrain that has only a collider gets its visible part here, made from the same data,
        // so the ground seen and the ground driven on agree.
        Terrain* t = o->getComponent<Terrain>();
        if (!t) t = &o->addComponent<Terrain>(collider->data());
        t->layers.clear();
        // The seed rises with each layer, so two layers of the same kind do not get the same
        // pattern, and it is fixed, so a map looks the same on every load.
        unsigned seed = 1;
        for (const MapGroundLayer& g : look.ground)
            t->layers.push_back({groundTexture(g.texture, seed++), g.tile, g.minHeight, g.maxHeight,
                                 g.minSlope, g.maxSlope, g.blend, g.tint});
    }
}

// Answers the first terrain that has height data, or null when the scene has none.
const TerrainCollider* findTerrain(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* t = o->getComponent<TerrainCollider>(); t && t->data()) return t;
    return nullptr;
}

// The points a layout's cars drive through: start, gates by number, finish, and the next round's
// way in when there are more rounds.
std::vector<Vec3> drivingLine(SceneObject& track) {
    std::vector<Vec3> line;
    if (SceneObject* spawn = track.find("SpawnPoint")) line.push_back(spawn->transform().position());
    std::vector<std::pair<int, Vec3>> gates;
    for (checkpointcollider* g : track.getComponentsInChildren<checkpointcollider>(true))
        gates.emplace_back(g->checkpointnumber, g->transform().position());
    // Gates are gathered in scene order, which need not be the driving order, so their numbers
    // decide. The sort does not keep the order of equal numbers; it relies on them being unique
    // within a layout.
    std::sort(gates.begin(), gates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [n, p] : gates)
        line.push_back(p);
    for (FinishlineCollider* f : track.getComponentsInChildren<FinishlineCollider>(true)) {
        line.push_back(f->transform().position());
        // With gates 1 to 3 and two rounds the line is start, 1, 2, 3, finish, 1. With one round
        // it ends at the finish. Only the first finish found is used.
        if (f->numberOfRounds > 1 && !gates.empty()) line.push_back(gates.front().second);
        break;
    }
    return line;
}

// A ribbon of `width` m along `line`, laid on the terrain a hand's breadth above it.
MeshPtr trackRibbon(const std::vector<Vec3>& line, const TerrainCollider& terrain, float width) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Track";
    const Vec3 origin = terrain.transform().position();
    // Takes world x and z, looks the height up relative to the terrain's corner and answers a
    // world height, so the whole ribbon is built in world coordinates.
    const auto ground = [&](float x, float z) {
        return origin.y + terrain.data()->heightAt(x - origin.x, z - origin.z) + 0.12f;
    };
    // Length of the legs already laid. Adding it to the texture coordinate lets the pattern run on
    // from leg to leg, with one repeat every 6 m.
    float along = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z);
        const float length = glm::length(b - a);
        // Points closer than 1 cm give no usable direction, and dividing by a length of zero would
        // spoil the vertices.
        if (length < 0.01f) continue;
        const Vec2 dir = (b - a) / length, side(-dir.y, dir.x);
        // About one row per 2.5 m lets the ribbon follow the ground: a 20 m leg gets 8 steps, and
        // a 1 m leg still gets one.
        const int steps = std::max(1, static_cast<int>(length / 2.5f));
        // Each leg runs a little past its ends, so the corners between legs are covered.
        for (int k = 0; k <= steps; ++k) {
            // For a 20 m leg and a width of 7, `t` runs from -3.5 to 23.5.
            const float t =
                -0.5f * width + (length + width) * static_cast<float>(k) / static_cast<float>(steps);
            const Vec2 c = a + dir * t;
            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            for (float s : {-0.5f, 0.5f}) {
                const Vec2 p = c + side * (s * width);
                mesh->positions.emplace_back(p.x, ground(p.x, p.y), p.y);
                mesh->uvs.emplace_back((s + 0.5f) * width / 6, (along + t) / 6);
                mesh->colors.push_back(Color::white());
            }
            // Each row adds two vertices, and two triangles tie it to the row before. The first
            // row of a leg has no partner; on the first leg `base - 2` would wrap round, as the
            // index is unsigned.
            if (k > 0)
                for (std::uint32_t idx : {base - 2, base - 1, base, base - 1, base + 1, base})
                    mesh->indices.push_back(idx);
        }
        along += length;
    }
    // Winding as the builder would give an upward face.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        // A negative y in the cross product means the triangle faces down, and swapping two
        // corners turns it over. This has to come before the normals are computed.
        const Vec3 &p0 = mesh->positions[mesh->indices[i]], &p1 = mesh->positions[mesh->indices[i + 1]],
                   &p2 = mesh->positions[mesh->indices[i + 2]];
        if (glm::cross(p1 - p0, p2 - p0).y < 0) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
    }
    mesh->recalculateNormals();
    mesh->version = 1;
    return mesh;
}

// Each layout's driving line as ground of its own, shown with its layout.
void dressTrackGround(Scene& scene, const MapLook& look) {
    if (look.trackTexture.empty()) return;
    const TerrainCollider* terrain = findTerrain(scene);
    if (!terrain) return;
    const MaterialPtr material = makeMaterial(Color::white(), "TrackGround");
    material->mainTexture = groundTexture(look.trackTexture, 7);
    material->smoothness = look.trackTexture == "ice" || look.trackTexture == "asphalt" ? 0.45f : 0.1f;
    material->lightPerVertex = true; // it lies on the ground and is lit like it
    // The tracks are gathered first, so no object is created while the scene's list is being
    // walked. A root counts as a track when its name starts with "Track" and it holds a
    // "SpawnPoint".
    std::vector<SceneObject*> tracks;
    for (SceneObject* o : scene.rootObjects())
        if (o->name().starts_with("Track") && o->find("SpawnPoint")) tracks.push_back(o);
    for (SceneObject* track : tracks) {
        const std::vector<Vec3> line = drivingLine(*track);
        // A single point makes no leg, so there would be nothing to draw.
        if (line.size() < 2) continue;
        SceneObject& o = createMeshObject(scene, "TrackGround", trackRibbon(line, *terrain, look.trackWidth),
                                          material, track);
        // The vertices are world positions, so the object is set to the world origin without
        // rotation; otherwise the track's own position would shift the ribbon a second time.
        o.transform().setPosition(Vec3(0));
        o.transform().setRotation(Quat(1, 0, 0, 0));
        // A sheet 12 cm above the terrain would throw a shadow on the ground right under it.
        if (auto* r = o.getComponent<MeshRenderer>()) r->castShadows = false;
    }
}

void dressWeather(Scene& scene, const MapLook& look) {
    // Any word other than "none", "snow" and "rain" ends up as dust.
    if (look.weather == "none" || look.weatherRate <= 0) return;
    SceneObject& o = scene.createObject("Weather");
    if (look.weather == "snow") {
        auto& e = o.addComponent<ParticleEmitter>(ParticlePreset::Snow);
        e.rate = look.weatherRate;
        // Rate times lifetime is the number of particles alive once the emitter runs steadily; the
        // 50 on top are spare, so the cap does not thin the fall.
        e.maxParticles = static_cast<int>(look.weatherRate * e.lifetime) + 50;
    } else if (look.weather == "rain") {
        auto& e = o.addComponent<ParticleEmitter>(ParticlePreset::Rain);
        e.rate = look.weatherRate;
        e.maxParticles = static_cast<int>(look.weatherRate * e.lifetime) + 50;
    } else {
        // Drifting dust round the camera: big, faint, slow puffs in the heat.
        auto& e = o.addComponent<ParticleEmitter>(ParticlePreset::Dust);
        e.followCamera = true;
        e.rate = look.weatherRate;
        e.lifetime = 6;
        // Uses the lifetime set just above, so the order matters: 20 particles per second for 6 s,
        // plus 20, allow 140.
        e.maxParticles = static_cast<int>(look.weatherRate * e.lifetime) + 20;
        e.startSize = 2.5f;
        e.endSize = 7;
        // The puffs take the fog's colour, a little warmer at first, and fade to no opacity so
        // that they do not pop out of sight.
        e.startColor = Color(look.fogColor.r, look.fogColor.g * 0.95f, look.fogColor.b * 0.9f, 0.22f);
        e.endColor = Color(look.fogColor.r, look.fogColor.g, look.fogColor.b, 0);
        e.emitBox = Vec3(60, 10, 60);
        e.direction = Vec3(1, 0.1f, 0.3f);
        e.speed = 2.5f;
        e.gravity = Vec3(0, -1.2f, 0);
    }
}

// Points are pitched about x first, then turned about y, then moved to `p`.
Mat4 at(const Vec3& p, float yawDeg = 0, float pitchDeg = 0) {
    Mat4 m = glm::translate(Mat4(1), p);
    m = glm::rotate(m, glm::radians(yawDeg), Vec3(0, 1, 0));
    return glm::rotate(m, glm::radians(pitchDeg), Vec3(1, 0, 0));
}

MeshPtr palmMesh(float h) {
    MeshBuilder b;
    b.setColor(Color::rgba8(122, 96, 66));
    const int rings = 5;
    // Each ring's upper radius equals the next one's lower radius, so the trunk tapers without
    // steps. Rings are 2 % taller than their share and overlap, which hides the seams.
    for (int i = 0; i < rings; ++i) // a trunk of tapering rings, leaning a little
        b.setTransform(at(Vec3(0.05f * h * static_cast<float>(i) / rings, 0, 0)))
            .cylinder(Vec3(0, h * (static_cast<float>(i) + 0.5f) / rings, 0), 0.09f * h * (1.2f - 0.1f * i),
                      0.09f * h * (1.1f - 0.1f * i), h / rings * 1.02f, 7);
    b.setColor(Color::rgba8(54, 120, 46));
    const Vec3 top(0.05f * h, h, 0);
    // Seven leaves stand about 51 degrees apart. The box reaches from the trunk's top to about
    // 0.45 h along z, and the positive pitch tips that end down, so the leaves droop.
    for (int i = 0; i < 7; ++i) {
        const float yaw = static_cast<float>(i) * 360.0f / 7;
        b.setTransform(at(top, yaw, 25))
            .taperedBox(Vec3(0, 0, 0.22f * h), Vec3(0.16f * h, 0.03f * h, 0.45f * h), 0.06f * h, 0);
    }
    // Resets the transform, or the sphere that covers the leaf joints would be turned and moved
    // like the last leaf.
    b.setTransform(Mat4(1))
        .setColor(Color::rgba8(90, 70, 40))
        .sphere(top - Vec3(0, 0.05f * h, 0), 0.08f * h, 4, 6);
    return b.build("Palm");
}

MeshPtr snowPineMesh(float h) {
    MeshBuilder b;
    b.setColor(Color::rgba8(92, 66, 44)).cylinder(Vec3(0, 0.12f * h, 0), 0.05f * h, 0.04f * h, 0.25f * h, 6);
    // The cones start at 0.2, 0.45 and 0.7 of `h` and are 0.4 h tall, so each overlaps the next by
    // 0.15 h and the tip ends at 1.1 h. The scaling in `dressProp` goes by the measured bounds, so
    // the excess does no harm.
    for (int i = 0; i < 3; ++i) {
        const float y = h * (0.2f + 0.25f * static_cast<float>(i)),
                    r = h * (0.3f - 0.07f * static_cast<float>(i));
        b.setColor(Color::rgba8(34, 74, 50)).cylinder(Vec3(0, y + 0.2f * h, 0), r, 0.02f, 0.4f * h, 8);
        // The white cone starts 0.26 h above the green one's foot, where the green has shrunk to
        // about 0.35 of `r`; at 0.42 of `r` the snow lies just outside it.
        b.setColor(Color::rgba8(238, 242, 248))
            .cylinder(Vec3(0, y + 0.33f * h, 0), r * 0.42f, 0.02f, 0.14f * h, 8);
    }
    return b.build("Snowpine");
}

MeshPtr cactusMesh(float h) {
    MeshBuilder b;
    b.setColor(Color::rgba8(70, 120, 62));
    b.cylinder(Vec3(0, h * 0.5f, 0), 0.1f * h, 0.09f * h, h, 8);
    b.cylinder(Vec3(0.18f * h, h * 0.55f, 0), 0.06f * h, 0.05f * h, 0.35f * h, 6);
    // The two cylinders with a closing 0 lie along x and join the arms to the trunk. This one runs
    // from 0.03 h, inside the trunk, to 0.19 h, just past the arm's middle at 0.18 h.
    b.cylinder(Vec3(0.11f * h, h * 0.4f, 0), 0.05f * h, 0.05f * h, 0.16f * h, 6, 0);
    b.cylinder(Vec3(-0.16f * h, h * 0.68f, 0), 0.05f * h, 0.045f * h, 0.28f * h, 6);
    b.cylinder(Vec3(-0.1f * h, h * 0.56f, 0), 0.045f * h, 0.045f * h, 0.13f * h, 6, 0);
    return b.build("Cactus");
}

MeshPtr tyresMesh(float h) {
    MeshBuilder b;
    for (int i = 0; i < 3; ++i)
        b.setColor(i == 1 ? Color::rgba8(220, 40, 36) : Color::rgba8(28, 28, 30))
            .cylinder(Vec3(0, h * (static_cast<float>(i) + 0.5f) / 3, 0), 0.5f * h, 0.5f * h, h / 3, 12);
    return b.build("Tyres");
}

MeshPtr bushMesh(float w, float h, unsigned seed) {
    MeshBuilder b;
    b.setColor(seed % 2 ? Color::rgba8(62, 104, 48) : Color::rgba8(80, 112, 52));
    // The bush is made of round balls `w` wide and flattened to the wanted height, so the second
    // ball is squashed in the same proportion.
    b.setTransform(glm::scale(Mat4(1), Vec3(1, h / w, 1)));
    b.sphere(Vec3(0, w * 0.5f, 0), w * 0.5f, 4, 7);
    b.sphere(Vec3(w * 0.25f, w * 0.4f, w * 0.15f), w * 0.32f, 3, 6);
    return b.build("Bush");
}

// The props of one map share their meshes by kind and variant, and one material.
struct PropModels {
    std::map<std::pair<std::string, unsigned>, MeshPtr> meshes;
    // White, because the models bring their own colours; that is what lets every kind share it.
    MaterialPtr material = makeMaterial(Color::white(), "Prop");
};

// Adds the model for `name` as a child called "Look" and answers false, adding nothing, when there
// is no model for that name.
bool dressProp(Scene& scene, SceneObject& object, const std::string& name, const Vec3& size,
               PropModels& models) {
    // A few variants per kind, picked by place, so neighbours differ.
    const Vec3 at = object.transform().position();
    // The same place gives the same variant on every load: (10, -4) gives 18 and variant 0, (12,
    // -4) gives 32 and variant 2. `abs` comes first because converting a negative float to
    // unsigned is undefined.
    const unsigned variant = static_cast<unsigned>(std::abs(at.x * 7 + at.z * 13)) % 3;
    // Fences are shared by whole metres of length instead of by variant, since the number of posts
    // depends on length. Fences of 7.4 m and 7.9 m use one mesh, and the scaling below stretches
    // it to each size.
    const auto key = std::make_pair(name == "Fence" ? name + std::to_string(static_cast<int>(size.x)) : name,
                                    name == "Fence" ? 0u : variant);
    MeshPtr& mesh = models.meshes[key];
    // The lookup inserts an empty entry for a new key, so a mesh is built the first time a kind
    // and variant turns up and reused afterwards. Apart from the fence, models are made about 1
    // unit in size and get their real size from the scale.
    if (!mesh) {
        if (name == "Pine" || name == "Tree")
            mesh = makeTreeMesh(1, name == "Tree", 11 + variant);
        else if (name == "Snowpine")
            mesh = snowPineMesh(1);
        else if (name == "Palm")
            mesh = palmMesh(1);
        else if (name == "Rock" || name == "Boulder")
            mesh = makeRockMesh(0.5f, 3 + variant);
        else if (name == "Cactus")
            mesh = cactusMesh(1);
        else if (name == "Bush")
            mesh = bushMesh(1, 0.65f, variant);
        else if (name == "Tyres")
            mesh = tyresMesh(1);
        else if (name == "Fence") // posts about 2.5 m apart whatever its length
            mesh = makeFenceMesh(size.x, size.y, std::max(2, static_cast<int>(size.x / 2.5f) + 1));
    }
    if (!mesh) {
        // Removes the empty entry the lookup left. `mesh` refers to that entry, so it must not be
        // used after this.
        models.meshes.erase(key);
        return false;
    }
    // The model fills the prop's box from its base: by height alone for plants, whose crowns may
    // reach past the box; in every direction for rocks, bushes and fences.
    Vec3 lo, hi;
    mesh->bounds(lo, hi);
    // The lower limit keeps a mesh that is flat in one direction from causing a division by zero.
    const Vec3 made = glm::max(hi - lo, Vec3(1e-3f));
    const bool boxy = name == "Rock" || name == "Boulder" || name == "Bush" || name == "Fence";
    // A plant model 1.1 high in a box 5.5 m high is scaled by 5 on all axes, so it keeps its
    // proportions.
    const Vec3 scale = boxy ? size / made : Vec3(size.y / made.y);
    const Vec3 middle = 0.5f * (lo + hi);
    SceneObject& look = createMeshObject(scene, "Look", mesh, models.material, &object);
    // The prop's origin is the middle of its box, so the base lies half the height below. With
    // that scale of 5 and a model starting at y = -0.1, the offset is -2.75 + 0.5 = -2.25, which
    // puts the lowest point at -2.75, on the base.
    look.transform().setLocalPosition(
        Vec3(-middle.x * scale.x, -0.5f * size.y - lo.y * scale.y, -middle.z * scale.z));
    look.transform().setLocalScale(scale);
    return true;
}

} // namespace

// The model store lasts for this call only, so two calls do not share meshes; `dressMapLook` keeps
// one store for all its props.
bool dressPropModel(Scene& scene, SceneObject& object, const std::string& name, const Vec3& size) {
    PropModels models;
    return dressProp(scene, object, name, size, models);
}

bool dressMapLook(Scene& scene) {
    const MapMood* mood = nullptr;
    // The first mood found wins. Without one the function answers false before it has changed
    // anything.
    for (const auto& o : scene.objects())
        if ((mood = o->getComponent<MapMood>())) break;
    if (!mood) return false;
    PropModels models;
    const MapLook& look = mood->look;
    RenderSettingsState& rs = RenderSettings::state();
    rs.skyTopColor = look.skyTop;
    rs.skyHorizonColor = look.skyHorizon;
    rs.skyGroundColor = look.skyGround;
    // A density of 0 turns the fog off.
    rs.fog = look.fogDensity > 0;
    rs.fogMode = FogMode::Exponential;
    rs.fogDensity = look.fogDensity;
    rs.fogColor = look.fogColor;
    rs.ambientLight = look.ambientLight;
    for (const auto& o : scene.objects())
        if (o->name() == "Sun")
            if (auto* sun = o->getComponent<Light>()) {
                o->transform().setEulerAngles(Vec3(look.sunAngles.x, look.sunAngles.y, 0));
                sun->intensity = look.sunIntensity;
            }
    dressTerrainLayers(scene, look);
    dressTrackGround(scene, look);
    dressWeather(scene, look);
    // Creating a model adds an object to the scene, which could upset a loop over its objects, so
    // the props and their sizes are listed first.
    std::vector<std::pair<SceneObject*, Vec3>> props;
    for (const auto& o : scene.objects())
        if (auto* p = o->getComponent<MapProp>()) props.emplace_back(o.get(), p->size);
    // A prop of a kind without a model still shows where it stands, as a plain box.
    const MaterialPtr plain = makeMaterial(Color::rgba8(128, 120, 110), "PropBox");
    // The plain box needs no offset: it has the prop's full size and shares its middle.
    for (auto& [o, size] : props)
        if (!dressProp(scene, *o, o->name(), size, models))
            createMeshObject(scene, "Look", makeBoxMesh(size), plain, o);
    return true;
}
