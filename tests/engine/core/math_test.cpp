// tests/engine/core/math_test.cpp
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, YawTurnsForwardToTheRightAndPitchDown) {
    // Angles are in degrees as pitch, yaw, roll around x, y and z, and each case turns around a
    // single axis to pin down its sign.
    expectNear(engine::eulerToQuat({0, 90, 0}) * engine::VEC3_FORWARD, {1, 0, 0});
    expectNear(engine::eulerToQuat({90, 0, 0}) * engine::VEC3_FORWARD, {0, -1, 0});
    expectNear(engine::eulerToQuat({0, 0, 90}) * engine::VEC3_RIGHT, {0, 1, 0});
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 200, 100}};
    for (const Vec3& e : cases) {
        const Vec3 back = engine::quatToEuler(engine::eulerToQuat(e));
        // Compare rotations, not angles: several triples name one rotation.
        EXPECT_LT(engine::angleBetween(engine::eulerToQuat(back), engine::eulerToQuat(e)), 0.01f)
            << e.x << "," << e.y << "," << e.z;
    }
    // This triple has to come back as itself; the wider tolerance allows for float error on values
    // in the tens.
    expectNear(engine::quatToEuler(engine::eulerToQuat({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Math, LookRotationAndAngles) {
    const auto q = engine::lookRotation({1, 0, 1});
    expectNear(q * engine::VEC3_FORWARD, glm::normalize(Vec3(1, 0, 1)));
    expectNear(q * engine::VEC3_UP, {0, 1, 0});
    EXPECT_NEAR(engine::signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-3);
    // The shorter way round: 10 - 350 = -340, plus 360 gives 20. The swapped call must give the
    // same size with the other sign.
    EXPECT_NEAR(engine::deltaAngle(350, 10), 20, 1e-4);
    EXPECT_NEAR(engine::deltaAngle(10, 350), -20, 1e-4);
    EXPECT_EQ(engine::moveTowards(0, 10, 3), 3);
    // 9 + 3 would be 12, so the step stops at the target.
    EXPECT_EQ(engine::moveTowards(9, 10, 3), 10);
}

} // namespace
