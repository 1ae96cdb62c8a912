// tests/game/scenes/map_dressing_test.cpp — a map's own look on its dressed race scene, headless.
#include "tests/support/game/race_scene_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/scenes/map_mood.h"
#include "game/scenes/race_dressing.h"

#include <algorithm>

using namespace engine;

namespace {

// Dresses a race scene from a map built in memory, so a test can compare what stands in the scene
// with the values it put in.
class MapDressingTest : public RaceSceneTest {
protected:
    // The sky, fog and ground values differ from one another, so a field copied to the wrong place
    // shows up as a wrong number.
    static MapData lookedMap() {
        MapData map = smallMap(2);
        map.terrain.waves = {{0.2f, 60}}; // a relief, so what stands on it must follow it
        MapLook& look = map.look;
        look.skyTop = Color(0.1f, 0.2f, 0.3f, 1);
        look.skyHorizon = Color(0.4f, 0.5f, 0.6f, 1);
        look.fogColor = Color(0.7f, 0.7f, 0.8f, 1);
        look.fogDensity = 0.004f;
        look.sunAngles = Vec2(35, 80);
        look.sunIntensity = 0.8f;
        // The numbers after the texture are tile, lowest and highest height, then lowest and
        // highest slope. Ice therefore ends at height 0.3 and rock starts at a slope of 28, the
        // two limits checked on the finished terrain.
        look.ground = {{"snow", 6}, {"ice", 9, 0, 0.3f, 0, 10}, {"rock", 8, 0, 1, 28, 90}};
        look.trackTexture = "ice";
        look.weather = "snow";
        look.weatherRate = 200;
        for (const char* name : {"Pine", "Rock", "Palm", "Fence", "Statue"}) {
            MapBox p;
            p.name = name;
            p.size = Vec3(3, 6, 3);
            // The list's own length spaces the props: starting from an empty list they stand at x
            // -80, -40, 0, 40 and 80. A centre at y 3 with a height of 6 puts each base at y 0.
            p.pose.position = Vec3(40.0f * static_cast<float>(map.props.size()) - 80, 3, 60);
            map.props.push_back(p);
        }
        return map;
    }
    // The map is taken by value and moved into the registration, so a test that passes a named map
    // keeps its own copy to compare with. The order matters: the scene has to be registered before
    // it can be loaded by name, and loaded before there is anything to dress.
    void dressAndStart(MapData map) {
        chooseEvent(0);
        RaceScene::registerScene(harness->scenes(), std::move(map));
        ASSERT_TRUE(harness->scenes().loadScene("Island"));
        dressRaceScene(harness->scenes().activeScene());
        harness->step(1);
    }
    Scene& scene() { return harness->scenes().activeScene(); }
    // Gives the first object of that name, or null when there is none. The scene keeps ownership,
    // so the pointer is good only while that scene lives.
    SceneObject* named(const std::string& name) {
        for (const auto& o : scene().objects())
            if (o->name() == name) return o.get();
        return nullptr;
    }
};

TEST_F(MapDressingTest, SkyFogSunGroundAndWeatherFollowTheMap) {
    const MapData map = lookedMap();
    dressAndStart(map);
    const RenderSettingsState& rs = RenderSettings::state();
    EXPECT_EQ(rs.skyTopColor, map.look.skyTop);
    EXPECT_EQ(rs.skyHorizonColor, map.look.skyHorizon);
    EXPECT_EQ(rs.fogColor, map.look.fogColor);
    EXPECT_FLOAT_EQ(rs.fogDensity, 0.004f);
    SceneObject* sun = named("Sun");
    ASSERT_TRUE(sun);
    EXPECT_FLOAT_EQ(sun->getComponent<Light>()->intensity, 0.8f);
    // The light shines along its local +z. For a sun 35 degrees high that direction has y = -sin
    // 35, about -0.574, and asin(0.574) gives the 35 degrees back.
    const Vec3 down = sun->transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::asin(-down.y)), 35, 0.5f) << "the sun stands 35 degrees high";

    const Terrain* terrain = nullptr;
    for (const auto& o : scene().objects())
        if (auto* t = o->getComponent<Terrain>()) terrain = t;
    ASSERT_TRUE(terrain);
    ASSERT_EQ(terrain->layers.size(), 3u);
    EXPECT_FLOAT_EQ(terrain->layers[1].maxHeight, 0.3f);
    EXPECT_FLOAT_EQ(terrain->layers[2].minSlope, 28);
    for (const TerrainLayer& l : terrain->layers)
        EXPECT_TRUE(l.texture);

    SceneObject* weather = named("Weather");
    ASSERT_TRUE(weather);
    const auto* snow = weather->getComponent<ParticleEmitter>();
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->preset, ParticlePreset::Snow);
    EXPECT_FLOAT_EQ(snow->rate, 200);
    EXPECT_TRUE(snow->followCamera);
}

TEST_F(MapDressingTest, WithoutWeatherNoParticlesFall) {
    MapData map = lookedMap();
    // The rate of 200 from lookedMap stays set, so the word "none" alone has to keep the emitter
    // away.
    map.look.weather = "none";
    dressAndStart(map);
    EXPECT_FALSE(named("Weather"));
}

// Each layout's driving line is drawn as ground of its own, lying on the terrain from the start
// through every gate to the finish, and shown only with its layout.
TEST_F(MapDressingTest, TheDrivingLineLiesOnTheGroundOfItsLayout) {
    dressAndStart(lookedMap());
    int ribbons = 0;
    const TerrainCollider* ground = nullptr;
    for (const auto& o : scene().objects())
        if (auto* t = o->getComponent<TerrainCollider>()) ground = t;
    ASSERT_TRUE(ground);
    // heightAt is asked in the terrain's own coordinates, so the origin is taken off x and z
    // before the call and its y is added to the answer to get a world height.
    const Vec3 origin = ground->transform().position();
    for (const auto& o : scene().objects()) {
        if (o->name() != "TrackGround") continue;
        ++ribbons;
        const auto* r = o->getComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        const Mesh& mesh = *r->mesh;
        ASSERT_GT(mesh.positions.size(), 8u);
        // The limits start far outside the map, so the first vertex replaces all four of them.
        float zMin = 1e9f, zMax = -1e9f, xMin = 1e9f, xMax = -1e9f;
        for (const Vec3& p : mesh.positions) {
            const float h = origin.y + ground->data()->heightAt(p.x - origin.x, p.z - origin.z);
            // The ribbon lies 0.12 above the ground, with 0.01 allowed either way. At exactly the
            // terrain's height the two surfaces would compete for the same depth and flicker.
            EXPECT_NEAR(p.y, h + 0.12f, 0.01f) << "at " << p.x << ", " << p.z;
            zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z), xMin = std::min(xMin, p.x),
            xMax = std::max(xMax, p.x);
        }
        // Layout 0 runs north from the start to its finish 60 m on, layout 1 west.
        SceneObject* root = o->parent();
        ASSERT_TRUE(root);
        if (root->name().starts_with("Track0")) {
            EXPECT_LE(zMin, 0.0f);
            EXPECT_GE(zMax, 60.0f);
        } else {
            EXPECT_LE(xMin, -50.0f);
            EXPECT_GE(xMax, 10.0f);
        }
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            // The cross product of two edges gives the face's normal from its winding. Corners
            // (0,0,0), (0,0,1), (1,0,0) give (0,1,0), which looks up; swapping the last two turns
            // it down.
            const Vec3 n = glm::cross(mesh.positions[mesh.indices[i + 1]] - mesh.positions[mesh.indices[i]],
                                      mesh.positions[mesh.indices[i + 2]] - mesh.positions[mesh.indices[i]]);
            ASSERT_GT(n.y, 0) << "every face looks up";
        }
        EXPECT_EQ(o->activeInHierarchy(), root->name().starts_with("Track0"));
    }
    // Without this count the checks inside the loop would pass on a scene that has no ribbon at
    // all.
    EXPECT_EQ(ribbons, 2);
}

// Props are solid where they stand, and drawn filling their box from the ground up: nothing floats.
TEST_F(MapDressingTest, PropsAreSolidAndDrawnStandingOnTheirBase) {
    const MapData map = lookedMap();
    dressAndStart(map);
    SceneObject* root = named("Props");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children().size(), map.props.size());
    for (std::size_t i = 0; i < map.props.size(); ++i) {
        const MapBox& p = map.props[i];
        SCOPED_TRACE(p.name);
        // Props are matched by position in the list, so the children of "Props" must keep the
        // order of map.props.
        SceneObject* o = root->children()[i];
        EXPECT_EQ(o->name(), p.name);
        const auto* box = o->getComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->isTrigger());
        // A tree is solid at its trunk only, so a car brushing its crown drives on.
        if (p.name == "Pine" || p.name == "Palm") {
            EXPECT_LT(box->size().x, 0.5f * p.size.x);
        }
        // The collider sits on the prop itself and the mesh on its child "Look", which lets a tree
        // be drawn wider than the part that stops a car.
        SceneObject* look = o->find("Look");
        ASSERT_TRUE(look);
        const auto* r = look->getComponent<MeshRenderer>();
        ASSERT_TRUE(r);
        const Bounds b = r->worldBounds();
        // For these props the base is 3 - 0.5 * 6 = 0. The drawn bottom may then lie within 1.5 of
        // it, and the drawn top must fall between 3.6 and 6.9, so a mesh need not fill its box
        // exactly.
        const float base = p.pose.position.y - 0.5f * p.size.y;
        EXPECT_NEAR(b.min.y, base, 0.25f * p.size.y);
        EXPECT_LE(b.max.y, base + p.size.y * 1.15f);
        EXPECT_GE(b.max.y, base + p.size.y * 0.6f);
    }
}

} // namespace
