// tests/engine/scene/transform_test.cpp
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// The tolerance is absolute because rotations pass through float quaternions, so a quarter turn
// leaves small rounding errors where exact zeros are listed.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldValuesFollowTheParentAndReparentingKeepsThePose) {
    engine::Harness h;
    auto& parent = h.scene().createObject("parent");
    auto& child = parent.createChild("child");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(engine::eulerToQuat({0, 90, 0}));
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    expectNear(child.transform().position(), {12, 0, 0}); // forward of the parent is +X, scaled by 2
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});

    // Sets a world position under a turned, scaled parent, so the local one has to be derived.
    // From the parent the point lies at (-10, 5, 0); undoing the 90 degree yaw gives (0, 5, -10),
    // and halving gives (0, 2.5, -5).
    child.transform().setPosition({0, 5, 0});
    expectNear(child.transform().position(), {0, 5, 0});
    expectNear(parent.transform().inverseTransformPoint({0, 5, 0}), child.transform().localPosition());

    // Detaching must fold the parent's yaw and scale into the child's own values, or its scale
    // would drop to 1 and its forward return to +Z.
    child.setParent(nullptr);
    expectNear(child.transform().position(), {0, 5, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    expectNear(child.transform().forward(), {1, 0, 0});

    parent.transform().translate({1, 0, 0}); // no longer moves the former child
    expectNear(child.transform().position(), {0, 5, 0});
}

TEST(Transform, RejectsCyclesAndMovesWithAncestors) {
    engine::Harness h;
    auto& a = h.scene().createObject("a");
    auto& b = a.createChild("b");
    auto& c = b.createChild("c");
    // c already hangs below a through b, so this link would close a loop; the call has to leave a
    // as a root.
    a.setParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "descendant"));
    c.transform().setLocalPosition({0, 1, 0});
    a.transform().setPosition({0, 0, 3});
    expectNear(c.transform().position(), {0, 1, 3});
    // The quarter turn about the world's Y axis takes a from (0, 0, 3) to (3, 0, 0). The offset of
    // c lies along that axis, so its height stays 1.
    a.transform().rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectNear(c.transform().position(), {3, 1, 0});
}

} // namespace
