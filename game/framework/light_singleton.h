// game/framework/light_singleton.h — the single object of its class in a scene, registered on creation.
#pragma once
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/core/type_name.h"
#include "engine/scene/component.h"

/// The newest object of T registered itself; `Instance` is none before the scene's objects are
/// created and after they are destroyed.
template <class T>
class LightSingleton : public engine::Component {
public:
    [[nodiscard]] static T* Instance() { return _instance.get(); }

protected:
    /// Creation hook; subclasses that add work call this first.
    void Awake() override {
        (void)&reset_;
        if (_instance)
            engine::logError("[LightSingleton] Something went really wrong. An instance of a LightSingleton " +
                             engine::typeNameOf<T>() + " must exist only once in a scene!");
        _instance = static_cast<T*>(this);
    }
    /// Destruction hook; subclasses that add work call this first. A stale duplicate going away
    /// leaves the registered object in place.
    void OnDestroy() override {
        if (_instance.get() == static_cast<T*>(this)) _instance.reset();
    }

private:
    static inline engine::Ref<T> _instance;
    static inline engine::StaticReset reset_{[] { _instance.reset(); }};
};
