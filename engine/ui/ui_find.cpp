/*
 * Searches the active scene's objects, then the persistent scene's, and returns the first one not
 * marked for destruction whose name or path fits; with no current scene manager or an empty search
 * text it returns null.
 */
#include "engine/ui/ui_find.h"

#include "engine/scene/scene_manager.h"

namespace engine {

namespace {

bool matches(const SceneObject& o, std::string_view nameOrPath) {
    if (nameOrPath.find('/') == std::string_view::npos) return o.name() == nameOrPath;
    // Cheap test first: the last part of the path is the object's name.
    const std::string_view last = nameOrPath.substr(nameOrPath.rfind('/') + 1);
    if (o.name() != last) return false;
    const std::string path = o.path();
    if (path == nameOrPath) return true;
    // The character before the matching tail must be a slash, so "Panel/Ok" fits "Canvas/Panel/Ok"
    // but not "Canvas/SidePanel/Ok".
    return path.size() > nameOrPath.size() && path.ends_with(nameOrPath) &&
           path[path.size() - nameOrPath.size() - 1] == '/';
}

} // namespace

SceneObject* findUiObject(std::string_view nameOrPath) {
    SceneManager* scenes = SceneManager::current();
    if (!scenes || nameOrPath.empty()) return nullptr;
    for (Scene* scene : {&scenes->activeScene(), &scenes->persistentScene()})
        for (const auto& o : scene->objects())
            if (!o->isDestroyRequested() && matches(*o, nameOrPath)) return o.get();
    return nullptr;
}

} // namespace engine
