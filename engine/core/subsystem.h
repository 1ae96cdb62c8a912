// engine/core/subsystem.h — the contract between the frame loop and the modules it drives.
#pragma once

namespace engine {

class EngineContext;

/// A module the application calls at fixed moments of every frame (input, physics, audio,
/// rendering). Registered with the application, which owns it.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// First thing in a frame: devices are read here.
    virtual void beginFrame() {}
    /// After the fixed-update hooks of one fixed step; `dt` is the fixed step in s.
    virtual void fixedStep(float dt) { (void)dt; }
    /// After the late-update hooks.
    virtual void render() {}
    /// After the end-of-frame routines and the destruction of objects.
    virtual void endFrame() {}
    /// Before the application ends, while every scene object still exists.
    virtual void shutdown() {}
    /// Added to an application: a module the facades reach takes its place in the context.
    virtual void attach(EngineContext& context) { (void)context; }
    /// The application ends: the module leaves the context before it is destroyed.
    virtual void detach(EngineContext& context) { (void)context; }
};

} // namespace engine
