/*
 * Steps an application by hand: the stepping methods come down to repeated calls of
 * Application::frame with a chosen frame time.
 */
#include "tests/support/harness.h"

#include <cmath>

namespace engine {

Harness::Harness(ApplicationSettings settings) : app_(settings) {}

Harness::~Harness() = default;

int Harness::addScene(std::string name, std::function<void(Scene&)> build,
                      std::function<std::vector<std::function<void()>>()> prepare) {
    return app_.scenes().addScene({std::move(name), std::move(build), std::move(prepare)});
}

Scene& Harness::loadScene(std::string name, std::function<void(Scene&)> build) {
    const int index = addScene(name, std::move(build));
    app_.scenes().loadScene(index);
    return app_.scenes().activeScene();
}

void Harness::step(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) app_.frame(frameSeconds);
}

void Harness::stepSeconds(float seconds, float frameSeconds) {
    // The small subtraction keeps float rounding from adding a frame: a quotient of 60.00001 still
    // gives 60 frames, while 60.5 gives 61.
    const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-4f));
    step(frames, frameSeconds);
}

bool Harness::stepUntil(const std::function<bool()>& condition, int maxFrames, float frameSeconds) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame, so a condition that already holds costs no frame; the test
        // after the loop covers the final frame.
        if (condition()) return true;
        app_.frame(frameSeconds);
    }
    return condition();
}

} // namespace engine
