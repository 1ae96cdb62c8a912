/*
 * Creates objects in the scene that owns them and finds its roots by scanning for those without a
 * parent.
 */
#include "engine/scene/scene.h"

#include "engine/scene/scene_manager.h"

#include <cassert>

namespace engine {

Scene::Scene(SceneManager& manager, std::string name, int buildIndex)
    : manager_(&manager), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    assert((!parent || &parent->scene() == this) && "Scene::createObject: parent belongs to another scene");
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    // The list owns the object through a pointer, so the returned reference survives later growth
    // of the list.
    objects_.push_back(std::move(object));
    if (parent) ref.setParent(parent, false);
    return ref;
}

std::vector<SceneObject*> Scene::rootObjects() const {
    // A fresh list, so callers may destroy or reparent objects while walking it.
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent()) roots.push_back(o.get());
    return roots;
}

} // namespace engine
