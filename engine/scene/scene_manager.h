// engine/scene/scene_manager.h — scenes by build index and name, loading, and the component passes.
// A facade: the build list and loads, templates and copies, and the component lifecycle live in
// engine/scene/detail.
#pragma once
#include "engine/core/context.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

namespace detail {
class Instantiator;
class Lifecycle;
class SceneLoader;
} // namespace detail

/// A background load. `progress` runs from 0 to 0.9 while the scene is prepared, holds at 0.9
/// until `allowSceneActivation` is true, and is 1 once the new scene is active.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
};

/// A scene of the build list. `build` creates its objects at the switch; `prepare`, when given,
/// returns background work done one piece per frame before the switch (data, terrain, meshes).
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
    std::function<std::vector<std::function<void()>>()> prepare;
};

/// Something to instantiate: a copy of an object tree, or a registered builder.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    /// Copies of `original` (kept by weak reference; usually an inactive object).
    static ObjectTemplate ofObject(SceneObject& original);
    /// `build` makes the new object in the given scene; the engine re-parents and places it.
    static ObjectTemplate ofBuilder(std::function<SceneObject&(Scene&)> build);
    [[nodiscard]] bool valid() const { return static_cast<bool>(original_) || static_cast<bool>(builder_); }

private:
    friend class detail::Instantiator;
    Ref<SceneObject> original_;
    std::function<SceneObject&(Scene&)> builder_;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // --- build list
    /// Appends a scene; answers its build index.
    int addScene(SceneDefinition definition);
    [[nodiscard]] int sceneCount() const;
    /// -1 when no scene has that name.
    [[nodiscard]] int buildIndexOf(std::string_view name) const;

    // --- loading
    /// Replaces the active scene: during a frame at its end, otherwise at once. False (and an
    /// error line) when there is no such scene.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    /// Loads over several frames; null (and an error line) when there is no such scene.
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    [[nodiscard]] Scene& activeScene() { return *active_; }
    /// The scene holding objects that survive scene changes.
    [[nodiscard]] Scene& persistentScene() { return *persistent_; }
    /// Moves the root of `object` (and so the whole tree) to the surviving scene.
    void dontDestroyOnLoad(SceneObject& object);
    /// Raised after a new scene's objects were created and awoken, before any starts.
    MulticastEvent<Scene&> sceneLoaded;

    // --- objects
    /// Destroys at the end of the frame, or `delay` scaled seconds later.
    void destroy(SceneObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    /// Copies a tree into `parent`'s scene (or the active scene); Awake runs after the whole copy.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    /// Templates by name for the whole app run (cars, hazards, effects); a name registered again
    /// replaces the earlier template.
    void registerTemplate(std::string name, ObjectTemplate source);
    /// The registered template, or null.
    [[nodiscard]] const ObjectTemplate* findTemplate(std::string_view name) const;
    /// Instantiates a registered template; null (and an error line) when the name is unknown.
    SceneObject* instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);

    // --- queries over the active and the surviving scene
    template <class T> [[nodiscard]] T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachComponent([&](Component& c) {
            if (found) return;
            if (auto* t = dynamic_cast<T*>(&c); t && (includeInactive || c.isActiveAndEnabled())) found = t;
        });
        return found;
    }
    template <class T> [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachComponent([&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c); t && (includeInactive || c.isActiveAndEnabled()))
                out.push_back(t);
        });
        return out;
    }
    /// The first active object with the name, or with the path ("Canvas/Panel") from a root.
    [[nodiscard]] SceneObject* findObject(std::string_view nameOrPath) const;
    [[nodiscard]] SceneObject* findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    /// Visits every live component of both scenes, in creation order.
    void forEachComponent(const std::function<void(Component&)>& visit) const;
    [[nodiscard]] int componentCount() const;

    // --- frame loop passes, called by the application in this order
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    /// Destroys what is due, advances a background load, switches scenes.
    void endFrame();
    void sendApplicationPause(bool paused);
    void sendApplicationQuit();
    /// Destroys every object of both scenes now.
    void unloadEverything();
    /// While true, loads and destruction wait for `endFrame`.
    void setInFrame(bool inFrame);

    /// The running application's scenes; null without one.
    [[nodiscard]] static SceneManager* current() { return EngineContext::active().scenes; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;
    friend class detail::Instantiator;
    friend class detail::Lifecycle;
    friend class detail::SceneLoader;

    void onComponentAttached(Component& c);
    void refreshEnableState(Component& c);
    void refreshTree(SceneObject& root);

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<detail::Lifecycle> lifecycle_;
    std::unique_ptr<detail::SceneLoader> loader_;
    std::unique_ptr<detail::Instantiator> instantiator_;
};

} // namespace engine
