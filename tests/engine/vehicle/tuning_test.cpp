// The light off-road car's tuning: slopes, jumps, tight turns, no rolling over.
#include "engine/physics/mesh_collider.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vehicle_test::CarScene;

TEST(Tuning, ClimbsATwentyPercentSlope) {
    // Flat up to z = 20, then 0.2 m up per metre to z = 150 (26 m higher).
    auto ramp = [](float, float z) { return 0.2f * std::clamp(z - 20, 0.0f, 130.0f); };
    CarScene s(ramp);
    s.inputs(0, 1);
    float slowestOnSlope = 1e9f;
    s.drive(20, [&] {
        const float z = s.pose().position().z;
        if (z > 40 && z < 140) slowestOnSlope = std::min(slowestOnSlope, s.car->forwardSpeed());
    });
    EXPECT_GT(s.pose().position().z, 150) << "reached the top";
    EXPECT_GT(slowestOnSlope, 8) << "without bogging down";
    // And it stands on the slope with the brake held (from the moment it is put down: a free
    // car rolls down a 20 % slope).
    CarScene hold(ramp, Vec3(0, 0.6f, 60), [](Scene& sc) {
        for (const auto& o : sc.objects())
            if (auto* c = o->getComponent<VehicleController>()) c->brakeInput = 1;
    });
    hold.inputs(0, 0, 1);
    const float z0 = hold.pose().position().z;
    hold.seconds(5);
    EXPECT_NEAR(hold.pose().position().z, z0, 0.3f);
}

TEST(Tuning, JumpsAndLandsWithoutBouncingAway) {
    // A wedge 8 m long rising to 1.6 m, ending at z = 60.
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-4, 0, 52}, {4, 0, 52}, {-4, 1.6f, 60}, {4, 1.6f, 60}, {-4, 0, 60}, {4, 0, 60}};
    mesh->indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    CarScene s(vehicle_test::flat, Vec3(0, 0.6f, 0),
               [&](Scene& sc) { sc.createObject("Ramp").addComponent<MeshCollider>(mesh); });
    const float restY = s.pose().position().y; // the origin's height on its springs
    s.car->maxSpeedForward = 16;
    s.inputs(0, 1);
    bool flew = false, landed = false;
    int airborneAfterLanding = 0;
    float rebound = 0, minUp = 1;
    s.drive(9, [&] {
        const int grounded = s.groundedWheels();
        if (!flew && grounded == 0 && s.pose().position().z > 60) flew = true;
        if (flew && !landed && grounded > 0) landed = true;
        if (landed) {
            rebound = std::max(rebound, s.pose().position().y - restY);
            if (grounded == 0) ++airborneAfterLanding;
        }
        minUp = std::min(minUp, s.pose().up().y);
    });
    ASSERT_TRUE(flew);
    ASSERT_TRUE(landed);
    EXPECT_LT(airborneAfterLanding, 8) << "stays on the ground once down";
    EXPECT_LT(rebound, 0.4f);
    EXPECT_GT(minUp, 0.8f) << "never tips far";
    EXPECT_NEAR(s.pose().position().x, 0, 1.5f) << "keeps its line";
    EXPECT_GT(s.car->forwardSpeed(), 10) << "and drives on";
}

TEST(Tuning, TurnsTightlyAtLowSpeed) {
    CarScene s;
    Vec3 lo(1e9f), hi(-1e9f);
    float fastest = 0;
    s.drive(14, [&] {
        const float v = s.car->forwardSpeed();
        s.inputs(1, std::clamp((5 - v) * 0.5f, 0.0f, 1.0f));
        if (s.h.app().time().frameCount > 600) { // the circle, after the first swing
            lo = glm::min(lo, s.pose().position());
            hi = glm::max(hi, s.pose().position());
            fastest = std::max(fastest, v);
        }
    });
    EXPECT_LT(fastest, 6);
    EXPECT_LT(hi.x - lo.x, 14) << "turning circle";
    EXPECT_LT(hi.z - lo.z, 14);
    EXPECT_GT(hi.x - lo.x, 4) << "it did drive round";
}

TEST(Tuning, DoesNotRollOverOnFlatGround) {
    struct Case {
        const char* name;
        float period; // s between full-lock changes of side
    } cases[] = {{"slalom", 1.5f}, {"long full lock", 100.0f}};
    for (const Case& c : cases) {
        CarScene s;
        float minUp = 1;
        int step = 0;
        s.drive(14, [&] {
            const float side =
                std::fmod(static_cast<float>(step++) / 100, 2 * c.period) < c.period ? 1.0f : -1.0f;
            s.inputs(side, 1);
            minUp = std::min(minUp, s.pose().up().y);
        });
        EXPECT_GT(minUp, 0.75f) << c.name;
        EXPECT_GT(s.car->forwardSpeed(), 5) << c.name;
    }
}
