/*
 * Keeps one static pointer to the bound context, which bindings set and restore like a stack,
 * numbers the slots for per-type module state across the whole process, and builds the fallback
 * context used while nothing is bound.
 */
#include "engine/core/context.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"

#include <atomic>
#include <cassert>

namespace engine {

EngineContext::EngineContext() = default;

EngineContext::~EngineContext() {
    assert(current_ != this && "EngineContext: destroyed while bound");
    // Later states may refer to earlier ones; they go first.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        states_[*it].reset();
}

std::size_t EngineContext::nextIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

EngineContext& EngineContext::detached() {
    struct Detached {
        TimeState time;
        ScreenState screen;
        // Declared last so that it is destroyed first, while the clock and screen its pointers
        // refer to still exist.
        EngineContext context;
        Detached() {
            context.time = &time;
            context.screen = &screen;
        }
    };
    static Detached d;
    return d.context;
}

EngineContext::Binding::Binding(EngineContext& context) : previous_(current_), bound_(&context) {
    current_ = &context;
}

EngineContext::Binding::~Binding() {
    assert(current_ == bound_ && "EngineContext: applications must end in reverse order of starting");
    if (current_ == bound_) current_ = previous_;
}

} // namespace engine
