// tests/game/track/mud_test.cpp — mud dented by the wheels of a car driven over it: the height map
// and the ground the physics meets change together; dents last through the run.
#include "tests/game/track/hazard_scene.h"

#include "engine/physics/physics.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "game/track/destruct_terrain.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;

constexpr float SURFACE = 0.12f; // above the small map's ground at y 0 by more than a dent
constexpr float RANGE = 100;

class MudTest : public HazardSceneTest {
protected:
    void startWithMud(bool flattenOnRestart) {
        start([](MapLayout& l) {
            MapMud m;
            m.name = "Mud";
            m.position = Vec3(0, SURFACE, 30);
            m.size = {12, 16};
            m.resolution = 17;
            m.heightRange = RANGE;
            l.mud.push_back(m);
        });
        mud().flattenOnRestart = flattenOnRestart;
    }
    DestructTerrain& mud() { return *find("Mud")->getComponent<DestructTerrain>(); }
    engine::TerrainData& heights() { return *mud().mud->data(); }
    int dents() {
        int n = 0;
        for (float h : heights().heights())
            n += h < DestructTerrain::FLAT_HEIGHT;
        return n;
    }
    /// World x, z of sample (x, z) of the mud.
    Vec3 samplePoint(int x, int z) {
        const Vec3 origin = mud().mud->transform().position();
        const engine::Vec2 cell = heights().cellSize();
        return origin + Vec3(cell.x * x, 0, cell.y * z);
    }
    float groundAt(const Vec3& p) {
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(Vec3(p.x, 5, p.z), Vec3(0, -1, 0), hit, 20)) return -100;
        return hit.point.y;
    }
};

TEST_F(MudTest, WheelsDentTheMudAndThePhysicsGroundSinksWithIt) {
    startWithMud(false);
    EXPECT_EQ(dents(), 0) << "flat when the scene starts";
    EXPECT_EQ(mud().wheels.size(), 4u) << "the wheels of the car spawned after the mud";
    ASSERT_TRUE(driveTo(40));
    const int made = dents();
    EXPECT_GT(made, 3) << "both wheel tracks";
    // A dented sample reads lower to a ray by the dent's depth, the same frame.
    const int res = heights().resolution();
    int dx = -1, dz = -1;
    for (int z = 1; z < res - 1 && dx < 0; ++z)
        for (int x = 1; x < res - 1; ++x)
            if (heights().height(x, z) < DestructTerrain::FLAT_HEIGHT &&
                heights().height(x - 1, z) == DestructTerrain::FLAT_HEIGHT) {
                dx = x;
                dz = z;
                break;
            }
    ASSERT_GE(dx, 0);
    const float depth = (DestructTerrain::FLAT_HEIGHT - DestructTerrain::DENT_HEIGHT) * RANGE;
    EXPECT_NEAR(groundAt(samplePoint(dx, dz)), SURFACE - depth, 0.02f);
    EXPECT_NEAR(groundAt(samplePoint(0, 1)), SURFACE, 0.02f) << "the edge sample is never dented";
    harness->stepSeconds(5, FRAME);
    EXPECT_GE(dents(), made) << "dents stay through the run";
}

TEST_F(MudTest, ARestartKeepsOrFlattensTheDentsAsTheMudIsSet) {
    for (bool flatten : {false, true}) {
        SCOPED_TRACE(flatten ? "flattens on restart" : "keeps its dents");
        startWithMud(flatten);
        ASSERT_TRUE(driveTo(40));
        const int made = dents();
        ASSERT_GT(made, 0);
        restartFromPauseMenu();
        harness->step(1, FRAME);
        EXPECT_EQ(dents(), flatten ? 0 : made);
        EXPECT_EQ(mud().wheels.size(), 4u);
    }
}

} // namespace

namespace {

// Wheels placed by hand on a bare mud patch: where each lands on the grid, and which end the pass.
TEST(DestructTerrainGrid, AWheelOnTheLowEdgeEndsThePassAndOneOnTheLastIndexDents) {
    constexpr int RES = 9;
    constexpr float SIZE = 18; // m: one grid step of the deformation is SIZE / RES = 2 m
    struct Case {
        const char* what;
        std::vector<float> wheelX; // m from the mud's origin, in order; z is 6 m (row 3)
        std::vector<int> dentedColumns;
    };
    const float step = SIZE / RES;
    const Case cases[] = {
        {"inside", {2.9f * step, 5.1f * step}, {3, 5}},
        {"halves round to even", {2.5f * step, 3.5f * step}, {2, 4}},
        {"last index", {(RES - 1) * step}, {RES - 1}},
        {"first on the low edge ends the pass", {0.2f * step, 4 * step}, {}},
        {"one past the last ends the pass", {4 * step, RES * step, 6 * step}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Harness h;
        DestructTerrain* mud = nullptr;
        std::vector<engine::WheelCollider*> wheels;
        h.loadScene("Mud", [&](engine::Scene& s) {
            engine::SceneObject& o = s.createObject("Mud");
            o.transform().setPosition(Vec3(100, -50, 200));
            auto& collider = o.addComponent<engine::TerrainCollider>(
                std::make_shared<engine::TerrainData>(RES, Vec3(SIZE, 100, SIZE)));
            mud = &o.addComponent<DestructTerrain>();
            mud->mud = &collider;
            mud->frequency = 1;
            for (float x : c.wheelX) {
                engine::SceneObject& w = s.createObject("Wheel");
                w.transform().setPosition(Vec3(100 + x, 0, 200 + 3 * step));
                wheels.push_back(&w.addComponent<engine::WheelCollider>());
            }
        });
        h.step(1);
        for (engine::WheelCollider* w : wheels)
            mud->wheels.emplace_back(w);
        h.step(1);
        std::vector<int> dented;
        for (int x = 0; x < RES; ++x)
            for (int z = 0; z < RES; ++z)
                if (mud->mud->data()->height(x, z) < DestructTerrain::FLAT_HEIGHT) {
                    EXPECT_EQ(z, 3);
                    dented.push_back(x);
                }
        EXPECT_EQ(dented, c.dentedColumns);
    }
}

} // namespace
