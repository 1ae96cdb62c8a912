// engine/scene/scene.h — a set of scene objects loaded and unloaded together.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
class Instantiator;
class Lifecycle;
} // namespace detail

class SceneManager;
class SceneObject;

/// Owns its objects. The scene manager keeps the active scene and the scene of objects that
/// survive scene changes.
class Scene {
public:
    Scene(SceneManager& manager, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    /// Index in the build list; -1 for the scene of surviving objects.
    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] SceneManager& manager() const { return *manager_; }

    /// A new root object (or a child of `parent`, which must belong to this scene).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// Objects without a parent, in creation order.
    [[nodiscard]] std::vector<SceneObject*> rootObjects() const;
    /// Every object, in creation order.
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class detail::Instantiator;
    friend class detail::Lifecycle;
    SceneManager* manager_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

} // namespace engine
