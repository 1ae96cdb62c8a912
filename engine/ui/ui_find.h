// engine/ui/ui_find.h — widgets by object name or path, for tests and scene wiring.
#pragma once
#include "engine/scene/scene_object.h"

#include <string_view>

namespace engine {

/// The first object, in the active scene then the surviving one, inactive ones included, that
/// has this name (no "/"), or this path from a root ("Canvas/Panel/Ok"), or a path ending in it
/// ("Panel/Ok"). Null when there is none.
[[nodiscard]] SceneObject* findUiObject(std::string_view nameOrPath);

/// The `T` on that object; null when the object or the component is missing.
template <class T> [[nodiscard]] T* findWidget(std::string_view nameOrPath) {
    SceneObject* o = findUiObject(nameOrPath);
    return o ? o->getComponent<T>() : nullptr;
}

} // namespace engine
