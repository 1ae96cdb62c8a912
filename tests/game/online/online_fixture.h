// tests/game/online/online_fixture.h — a fresh install whose score server is a loopback server
// in the test, and a scene object to run the client's routines on.
#pragma once
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/online/online_settings.h"
#include "tests/support/fresh_install.h"
#include "tests/support/loopback_server.h"
#include "tests/support/step_until_answered.h"

/// Runs routines for the tests; it does nothing of its own.
class RoutineOwner final : public engine::Component {};

class OnlineTest : public FreshInstall {
protected:
    static constexpr const char* SECRET = "test-secret";
    OnlineTest() {
        OnlineSettings s;
        s.baseUrl = server.baseUrl();
        s.secret = SECRET;
        OnlineSettings::set(s);
        harness->loadScene("Online", [this](engine::Scene& scene) {
            owner = &scene.createObject("Owner").addComponent<RoutineOwner>();
        });
    }
    /// Steps frames until the owner's routines have ended (the replies come from another thread).
    bool stepUntilIdle() {
        return engine::stepUntilAnswered(*harness, [this] { return routines() == 0; });
    }
    [[nodiscard]] int routines() const { return harness->app().routines().countOf(owner); }

    engine::LoopbackServer server;
    RoutineOwner* owner = nullptr;
};
