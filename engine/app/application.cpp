#include "engine/app/application.h"

#include "engine/app/quit_signals.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"

#include <algorithm>
#include <string>

namespace engine {

Application::Application(ApplicationSettings settings) : settings_(settings) {
    // The game's own class-level state; the engine keeps none outside the context.
    resetStaticState();
    time_.fixedDeltaTime = settings_.fixedDeltaTime;
    time_.maximumDeltaTime = settings_.fixedDeltaTime * static_cast<float>(settings_.maxFixedStepsPerFrame);
    context_.app = this;
    context_.time = &time_;
    context_.screen = &screen_;
    context_.routines = &routines_;
    context_.invokes = &invokes_;
    context_.scenes = &scenes_;
    // The stores opened before this application (by main, or a test's fresh install) are its own.
    context_.stores = openStores_;
    scenes_.sceneLoaded.add<&Application::onSceneLoaded>(this);
}

// A scene's fixed steps start with its first frame, so how many frames the scenes before it took
// (a menu clicked through a window's queue, a longer load) does not shift its physics.
void Application::onSceneLoaded(Scene&) { accumulator_ = 0; }

Application::~Application() {
    for (auto& s : subsystems_) s->shutdown();
    scenes_.unloadEverything();
    routines_.stopEverything();
    for (auto it = subsystems_.rbegin(); it != subsystems_.rend(); ++it)
        (*it)->detach(context_);
    subsystems_.clear();
}

void Application::frame(float unscaledSeconds) {
    unscaledSeconds = std::max(unscaledSeconds, 0.0f);
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledSeconds;
    t.unscaledTime += unscaledSeconds;
    t.realtimeSinceStartup += unscaledSeconds;
    t.deltaTime = unscaledSeconds * t.timeScale;
    t.time += t.deltaTime;
    scenes_.setInFrame(true);

    for (auto& s : subsystems_) s->beginFrame();
    scenes_.runStarts();

    // Fixed steps catch up with scaled time, at most a bounded number per frame.
    accumulator_ += t.deltaTime;
    lastFixedSteps_ = 0;
    const double step = t.fixedDeltaTime;
    while (step > 0 && accumulator_ >= step - 1e-9) {
        if (lastFixedSteps_ >= settings_.maxFixedStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= step;
        ++lastFixedSteps_;
        t.fixedTime += step;
        t.inFixedStep = true;
        scenes_.runFixedUpdate();
        for (auto& s : subsystems_) s->fixedStep(static_cast<float>(step));
        t.inFixedStep = false;
    }

    scenes_.runUpdate();
    routines_.resumeAfterUpdate();
    invokes_.run();
    scenes_.runLateUpdate();
    for (auto& s : subsystems_) s->render();
    routines_.resumeEndOfFrame();
    scenes_.endFrame();
    scenes_.setInFrame(false);
    for (auto& s : subsystems_) s->endFrame();
    // A signal only raised a flag; the quit itself runs here, between frames, like a menu's quit.
    if (quitSignal() != 0 && !quitRequested_) {
        logInfo("[app] signal " + std::to_string(quitSignal()) + ": quitting");
        quit();
    }
}

void Application::pause(bool paused) { scenes_.sendApplicationPause(paused); }

void Application::quit() {
    quitRequested_ = true;
    // Repeated calls stop here, so the quit hooks run once.
    if (quitSent_) return;
    quitSent_ = true;
    scenes_.sendApplicationQuit();
}

} // namespace engine
