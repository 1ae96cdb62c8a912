// engine/scene/detail/instantiator.h — templates by name and the copies made from them.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/scene_manager.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// Shares the scene manager's lifecycle to hold back wake hooks while a tree is being copied.
class Instantiator {
public:
    explicit Instantiator(SceneManager& owner);
    ~Instantiator();

    void registerTemplate(std::string name, ObjectTemplate source);
    // The pointer leads into `templates_`: replacing that name changes what it shows, and
    // registering a new name may invalidate it.
    [[nodiscard]] const ObjectTemplate* findTemplate(std::string_view name) const;
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent);
    SceneObject* instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                             SceneObject* parent);

private:
    // Recursive, parent before children; callers must have begun a deferral, or components would
    // wake in a half-built tree.
    SceneObject* copyTree(const SceneObject& original, Scene& scene, SceneObject* parent);

    SceneManager& owner_;
    std::vector<std::pair<std::string, ObjectTemplate>> templates_;
};

} // namespace detail
} // namespace engine
