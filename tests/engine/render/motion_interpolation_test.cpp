// tests/engine/render/motion_interpolation_test.cpp
#include "tests/support/harness.h"
#include "engine/render/motion_interpolation.h"
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Moves 1 m along X every fixed step, as a physics body would.
class StepMover : public Component {
protected:
    void FixedUpdate() override { transform().translate(Vec3(1, 0, 0)); }
};

struct MovingBody {
    Harness h{ApplicationSettings{0.1f, 10}};
    MotionInterpolation* motion = nullptr;
    MovingBody() {
        h.app().addSubsystem(std::make_unique<NullRenderer>());
        h.loadScene("Move", [&](Scene& s) {
            SceneObject& body = s.createObject("Body");
            body.addComponent<StepMover>();
            motion = &body.addComponent<MotionInterpolation>();
        });
    }
    float drawnX() const { return motion->drawnWorld(MotionInterpolation::frameAlpha())[3].x; }
};

} // namespace

TEST(MotionInterpolation, DrawsBetweenTheLastTwoStepPoses) {
    MovingBody b;
    struct Frame {
        float seconds, realX, drawnX;
    };
    // Fixed steps of 0.1 s; frames of 0.05 s, then one long frame with two steps.
    const Frame frames[] = {{0.05f, 0, 0}, {0.05f, 1, 0}, {0.05f, 1, 0.5f}, {0.05f, 2, 1}, {0.25f, 4, 3.5f}};
    for (const Frame& f : frames) {
        b.h.step(1, f.seconds);
        EXPECT_NEAR(b.motion->transform().position().x, f.realX, 1e-4f);
        EXPECT_NEAR(b.drawnX(), f.drawnX, 1e-3f) << "at " << Time::time();
    }
    // The correction carries children along: a point 1 m ahead of the body.
    const Vec3 child = Vec3(b.motion->correction(MotionInterpolation::frameAlpha()) *
                            Vec4(b.motion->transform().position() + Vec3(0, 0, 1), 1));
    EXPECT_NEAR(child.x, 3.5f, 1e-3f);
    EXPECT_NEAR(child.z, 1, 1e-3f);
}

TEST(MotionInterpolation, JumpsAndSnapsAreDrawnAtOnce) {
    MovingBody b;
    b.h.step(2, 0.05f);
    b.motion->transform().setPosition(Vec3(100, 0, 0)); // a respawn far away
    b.h.step(2, 0.05f);                                 // one step: 101 now, 1 before
    EXPECT_NEAR(b.drawnX(), 101, 1e-3f);
    b.h.step(2, 0.05f);
    b.motion->snap();
    EXPECT_NEAR(b.drawnX(), b.motion->transform().position().x, 1e-3f);
}
