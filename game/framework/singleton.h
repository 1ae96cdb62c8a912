// game/framework/singleton.h — an app-wide resource object, found in the scenes on first use.
#pragma once
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/core/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_manager.h"

#include <mutex>

/// Lives in the app-wide object that survives scene changes, so it is destroyed only when the
/// app ends; from then on `Instance` answers none.
template <class T>
class Singleton : public engine::Component {
public:
    /// The single object, or none (with a log line) when it is gone or not in any scene.
    static T* Instance() {
        (void)&reset_; // keeps the reset registered
        if (applicationIsQuitting) {
            engine::logWarning("[Singleton] Instance '" + engine::typeNameOf<T>() +
                               "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (!_instance) {
            if (auto* scenes = engine::SceneManager::current()) _instance = scenes->findObjectOfType<T>();
            if (!_instance)
                engine::logError("[Singleton] Instance of " + engine::typeNameOf<T>() + " not found within scene");
        }
        return _instance.get();
    }

protected:
    /// Subclasses that add work call this first.
    void OnDestroy() override { applicationIsQuitting = true; }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline engine::StaticReset reset_{[] {
        _instance.reset();
        applicationIsQuitting = false;
    }};
};
