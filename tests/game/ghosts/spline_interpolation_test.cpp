// tests/game/ghosts/spline_interpolation_test.cpp
#include "game/ghosts/ghosts.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vec3;
using Spline = Ghosts::splineinterpolation;

namespace {

PositionAndRotation pose(Vec3 p, engine::Quat r = engine::identityQuat()) {
    return {p, r};
}

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(SplineInterpolation, ClampListPosKeepsIndicesInsideTheList) {
    struct Case {
        int pos, length, expected;
    } cases[] = {{-1, 5, 0}, {-7, 5, 0}, {0, 5, 0}, {3, 5, 3}, {4, 5, 4}, {5, 5, 4}, {9, 5, 4}, {1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Spline::ClampListPos(c.pos, c.length), c.expected) << c.pos << " in " << c.length;
}

TEST(SplineInterpolation, CatmullRomPointsMatchTheCurve) {
    const Vec3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 1), p3(4, 0, 5);
    expectNear(Spline::GetCatmullRomPosition(0, p0, p1, p2, p3), p1);
    expectNear(Spline::GetCatmullRomPosition(1, p0, p1, p2, p3), p2);
    // By hand at t = 0.5: 0.5 × (2·p1 + (p2 − p0)/2 + (2p0 − 5p1 + 4p2 − p3)/4 + (−p0 + 3p1 − 3p2 + p3)/8).
    expectNear(Spline::GetCatmullRomPosition(0.5f, p0, p1, p2, p3), Vec3(2.0f, 2.25f, 0.25f));
    // Evenly spaced points on a line stay on it, evenly spaced.
    expectNear(Spline::GetCatmullRomPosition(0.3f, Vec3(0), Vec3(1), Vec3(2), Vec3(3)), Vec3(1.3f));
}

TEST(SplineInterpolation, ASegmentAppendsItsPointsEndingAtTheNextEntry) {
    const engine::Quat quarter = engine::angleAxis(90, engine::VEC3_UP);
    const std::vector<PositionAndRotation> run = {pose(Vec3(0)), pose(Vec3(0, 0, 10), quarter),
                                                  pose(Vec3(5, 0, 20))};
    std::vector<PositionAndRotation> out = {pose(Vec3(-1))};
    Spline::DisplayCatmullRomSpline(run, 0, 10, out);
    ASSERT_EQ(out.size(), 11u) << "earlier points stay, the segment's start is not repeated";
    expectNear(out[0].position, Vec3(-1));
    expectNear(out[10].position, run[1].position);
    // First segment: p0 clamps to p1, so the curve leaves the start towards the next entry.
    expectNear(out[1].position, Spline::GetCatmullRomPosition(0.1f, run[0].position, run[0].position,
                                                              run[1].position, run[2].position));
    // Rotations turn from p1's to p2's: halfway is half the turn, the end is p2's rotation.
    EXPECT_NEAR(engine::angleBetween(out[5].rotation, engine::angleAxis(45, engine::VEC3_UP)), 0, 0.05f);
    EXPECT_NEAR(engine::angleBetween(out[10].rotation, quarter), 0, 0.05f);

    // Last segment: p2 and p3 clamp to the last entry, so it runs from it to itself.
    std::vector<PositionAndRotation> last;
    Spline::DisplayCatmullRomSpline(run, 2, 10, last);
    ASSERT_EQ(last.size(), 10u);
    expectNear(last[9].position, run[2].position);
    EXPECT_GT(glm::length(Vec3(last[4].position) - Vec3(run[2].position)), 0.1f)
        << "overshoots, then returns";
}

TEST(SplineInterpolation, AWholeRunGivesTenPointsPerEntryThroughEverySample) {
    std::vector<PositionAndRotation> run;
    for (int j = 0; j < 6; ++j)
        run.push_back(pose(Vec3(j * j, 1, 3 * j)));
    std::vector<PositionAndRotation> out = {run[0]};
    for (int pos = 0; pos < static_cast<int>(run.size()); ++pos)
        Spline::DisplayCatmullRomSpline(run, pos, 10, out);
    ASSERT_EQ(out.size(), 1u + 10u * run.size());
    for (std::size_t j = 0; j < run.size(); ++j)
        expectNear(out[10 * j].position, run[j].position);
    expectNear(out.back().position, run.back().position);
}
