/*
 * Gives hazards, scenery and computer cars their visible geometry. The entry point collects one
 * kind of component at a time and passes each to its own dressing function, which mostly takes
 * sizes from box colliders and attaches meshes as children named "Look". Mud instead gets a
 * terrain drawn from its collider's data, and a computer car gets a component that moves its drawn
 * wheels every frame. Optional references that are empty are skipped, so a partly equipped hazard
 * is dressed as far as it goes.
 */
#include "game/scenes/hazard_dressing.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/driving/car_aic.h"
#include "game/scenes/models/car_body.h"
#include "game/scenes/race_hazards.h"
#include "game/track/collision.h"
#include "game/track/destruct_terrain.h"
#include "game/track/falltrigger.h"
#include "game/track/rockfall.h"
#include "game/track/scenery.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

const Color WOOD = Color::rgba8(122, 86, 52);
const Color PLANK = Color::rgba8(140, 104, 66);
const Color WATER(0.18f, 0.42f, 0.62f, 0.6f);
const Color LAMP = Color::rgba8(255, 150, 30);

// An object without a box collider counts as a unit cube, so its mesh still gets a usable size.
Vec3 boxSize(const SceneObject& o) {
    const auto* box = o.getComponent<BoxCollider>();
    return box ? box->size() : Vec3(1);
}

void look(Scene& s, SceneObject& o, MeshPtr mesh, const MaterialPtr& material, const Vec3& offset = Vec3(0)) {
    createMeshObject(s, "Look", std::move(mesh), material, &o).transform().setLocalPosition(offset);
}

// Posts and rails along the obstacle's length, boards between them.
void dressBreakable(Scene& s, collision& c) {
    const MaterialPtr wood = makeMaterial(WOOD, "FenceWood");
    const Vec3 size = boxSize(c.sceneObject());
    // About one post every 2 m and never fewer than two: a length of 6 gives 4 posts, a length of
    // 1.5 gives 2.
    const int posts = std::max(2, static_cast<int>(size.x / 2) + 1);
    // The mesh is shifted back by half its length and half its height to line up with a box
    // centred on the object.
    look(s, c.sceneObject(), makeFenceMesh(size.x, size.y, posts, WOOD), wood,
         Vec3(-0.5f * size.x, -0.5f * size.y, 0));
    // Boards keep the full length of their part but only 80 percent of its height and 60 percent
    // of its depth.
    const MaterialPtr board = makeMaterial(PLANK, "FenceBoard");
    for (const auto& part : c.childs)
        if (SceneObject* p = part.get()) look(s, *p, makeBoxMesh(boxSize(*p) * Vec3(1, 0.8f, 0.6f)), board);
}

void dressRockfall(Scene& s, Rockfall& f) {
    const MaterialPtr stone = makeMaterial(Color::rgba8(128, 112, 96), "Rock");
    // The seed restarts for every rockfall and advances per rock, so neighbours differ while each
    // rockfall repeats the same series. An empty reference uses up no seed.
    unsigned seed = 7;
    for (const auto& rock : f.m_rocksToFall)
        if (Rigidbody* b = rock.get()) {
            const Vec3 size = boxSize(b->sceneObject());
            // Slightly more than half the longest side: a box of 2 × 1 × 1 gives a radius of 1.1,
            // so the stone reaches a little past the collider there.
            const float r = 0.55f * std::max({size.x, size.y, size.z});
            look(s, b->sceneObject(), makeRockMesh(r, seed++), stone, Vec3(0, -0.5f * size.y, 0));
        }
    const MaterialPtr plank = makeMaterial(PLANK, "BridgePlank");
    for (const auto& part : f.m_collapsableBridge)
        if (Rigidbody* b = part.get())
            look(s, b->sceneObject(), makeBoxMesh(boxSize(b->sceneObject())), plank);
}

void dressMud(DestructTerrain& mud) {
    TerrainCollider* collider = mud.mud.get();
    // The test for an existing terrain also keeps a collider shared by two mud components from
    // being dressed twice.
    if (!collider || !collider->data() || collider->sceneObject().getComponent<Terrain>()) return;
    auto& t = collider->sceneObject().addComponent<Terrain>(collider->data());
    TerrainLayer mudLayer{makeGroundTexture(GroundKind::Dirt, 5), 3};
    mudLayer.tint = Color::rgba8(120, 92, 66);
    // The dents are shallow: the wet, darker mud they bare makes the tracks read from afar.
    TerrainLayer dented{makeGroundTexture(GroundKind::Dirt, 9), 2};
    dented.tint = Color::rgba8(60, 42, 30);
    dented.minHeight = 0;
    // The dark layer covers ground from zero up to halfway between the dented and the flat height,
    // so untouched mud keeps the lighter layer. The tiny blend keeps the edge of a track sharp.
    dented.maxHeight = 0.5f * (DestructTerrain::FLAT_HEIGHT + DestructTerrain::DENT_HEIGHT);
    dented.blend = 0.0001f;
    t.layers = {mudLayer, dented};
}

void dressWater(Scene& s, Falltrigger& w) {
    SceneObject* surface = w.waterHeight.get();
    if (!surface) return;
    const Vec3 zone = boxSize(w.sceneObject());
    auto water = makeMaterial(WATER, "Water");
    // The water colour has an alpha of 0.6, which needs transparent shading to show what lies
    // beneath.
    water->shading = MaterialShading::Transparent;
    // The sheet spans the trigger zone but hangs on the surface object, so it follows that
    // object's height.
    createMeshObject(s, "Look", makeBoxMesh(Vec3(zone.x, 0.05f, zone.z)), water, surface);
}

void dressBlink(Scene& s, BlinkLight& b) {
    SceneObject* lamp = b.blinkObject.get();
    if (!lamp) return;
    // The lamp's local height sets the pole: a lamp at 3 gives a pole 3 long, raised by 1.5 so
    // that it runs from the object's origin to the lamp. This relies on the lamp being a direct
    // child.
    const float height = lamp->transform().localPosition().y;
    look(s, b.sceneObject(), makeCylinderMesh(0.08f, height), makeMaterial(Color::rgba8(70, 70, 74), "Pole"),
         Vec3(0, 0.5f * height, 0));
    auto glow = makeMaterial(LAMP, "Lamp");
    glow->emissionColor = LAMP;
    look(s, *lamp, makeSphereMesh(0.25f), glow);
}

void dressCopyZone(Scene& s, ObjectSetActive& z) {
    SceneObject* shown = z.waterfall.get();
    if (!shown) return;
    auto spray = makeMaterial(Color(0.9f, 0.95f, 1.0f, 0.5f), "Spray");
    spray->shading = MaterialShading::Transparent;
    // The radius is half the box's width but at least 0.5: a width of 3 gives 1.5, a width of 0.4
    // gives 0.5.
    look(s, *shown, makeSphereMesh(0.5f * std::max(boxSize(*shown).x, 1.0f)), spray);
}

/// Keeps the computer car's tyres on its wheel colliders.
class ComputerCarWheels final : public Component {
public:
    // Matched to the body's wheel pivots by index, so both must list the wheels in the same order.
    std::vector<Ref<WheelCollider>> wheels;
    CarBody body;

protected:
    void LateUpdate() override {
        // The shorter list sets the limit, so a car with more colliders than drawn wheels, or
        // fewer, leaves the surplus alone.
        const std::size_t n = std::min(wheels.size(), body.wheelPivots.size());
        for (std::size_t i = 0; i < n; ++i) {
            WheelCollider* w = wheels[i].get();
            if (!w || !body.wheelPivots[i]) continue;
            Vec3 p;
            Quat q;
            w->getWorldPose(p, q);
            body.wheelPivots[i]->transform().setPositionAndRotation(p, q);
            // The pivot already carries the collider's whole rotation; any turn left on the wheel
            // itself would be added to it.
            body.wheels[i]->transform().setLocalRotation(Quat(1, 0, 0, 0));
        }
    }
};

void dressComputerCar(Scene& s, CarAIC& ai) {
    SceneObject& car = ai.sceneObject();
    CarBodyDef def;
    def.paint = Color::rgba8(40, 90, 200);
    def.wheelBase = 2.6f;
    def.track = 1.6f;
    def.wheelRadius = 0.36f;
    auto& follower = car.addComponent<ComputerCarWheels>();
    for (WheelCollider* w : car.getComponentsInChildren<WheelCollider>(true))
        follower.wheels.emplace_back(w);
    follower.body = buildOffroadCar(s, def, "Look", &car);
    // The first wheel's suspension stands for all of them, with 0.3 for a car that has no wheel
    // colliders.
    const float suspension = follower.wheels.empty() ? 0.3f : follower.wheels[0]->suspensionDistance;
    // With a suspension of 0.3 the model sits at 0.05 - 0.15 - 0.36 = -0.46 below the car's
    // origin.
    follower.body.root->transform().setLocalPosition(Vec3(0, 0.05f - 0.5f * suspension - def.wheelRadius, 0));
}

// Returns a finished list because dressing creates new objects, which would change the scene's
// object list during a walk over it. An object with several components of the type appears once
// for each.
template <class T> std::vector<T*> all(Scene& s) {
    std::vector<T*> out;
    for (const auto& o : s.objects())
        for (T* c : o->getComponents<T>())
            out.push_back(c);
    return out;
}

} // namespace

void dressHazards(Scene& s) {
    for (collision* c : all<collision>(s))
        dressBreakable(s, *c);
    for (Rockfall* f : all<Rockfall>(s))
        dressRockfall(s, *f);
    for (DestructTerrain* m : all<DestructTerrain>(s))
        dressMud(*m);
    for (Falltrigger* w : all<Falltrigger>(s))
        dressWater(s, *w);
    for (BlinkLight* b : all<BlinkLight>(s))
        dressBlink(s, *b);
    for (ObjectSetActive* z : all<ObjectSetActive>(s))
        dressCopyZone(s, *z);
    for (CarAIC* ai : all<CarAIC>(s))
        dressComputerCar(s, *ai);
}
