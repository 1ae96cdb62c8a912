// engine/core/static_state.h — the game's class-level state that lives for an app run.
#pragma once
#include <functional>

namespace engine {

/// The game's class-level state (its static members and singletons) lives for the whole run of
/// the app. Tests start many app runs in one process, so such state registers how to return to
/// its initial value; a fresh application calls every reset. The engine registers none: its state
/// lives in the application's `EngineContext`.
void registerStaticReset(std::function<void()> reset);
void resetStaticState();

/// Registers `reset` once, at static initialisation: `inline StaticReset r{[] { counter = 0; }};`
struct StaticReset {
    explicit StaticReset(std::function<void()> reset) { registerStaticReset(std::move(reset)); }
};

} // namespace engine
