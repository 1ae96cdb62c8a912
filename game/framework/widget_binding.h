// game/framework/widget_binding.h — a screen's widgets wired to its fields by name. Each component
// keeps its table beside its behaviour ({widget path, field}); a scene builder lays the widgets out
// under the names the table reads and asks the component to bind once the tree is built.
#pragma once
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

template <class C> struct WidgetBinding {
    /// From the component's object ("pnlCarInfo/imgTopSpeed"); a leading '/' starts at a root
    /// object of its scene ("/canvasGarage/pnlUpgradeWindow"); empty is the object itself.
    std::string_view path;
    /// Fills the field from the object found at `path`; false when the object lacks the widget.
    bool (*fill)(C& component, engine::SceneObject& found);
};

namespace widget_binding {

template <class M> struct Field;
template <class C, class T> struct Field<engine::Ref<T> C::*> {
    using Owner = C;
    using Target = T;
};
template <class C, class T> struct Field<std::vector<engine::Ref<T>> C::*> {
    using Owner = C;
    using Target = T;
};

template <class T> T* widgetOn(engine::SceneObject& o) {
    if constexpr (std::is_same_v<T, engine::SceneObject>)
        return &o;
    else
        return o.getComponent<T>();
}

/// The object at `path` from `from` (see `WidgetBinding::path`); null when there is none.
inline engine::SceneObject* locate(engine::SceneObject& from, std::string_view path) {
    if (path.empty()) return &from;
    if (path.front() != '/') return from.find(path);
    path.remove_prefix(1);
    const std::string_view root = path.substr(0, path.find('/'));
    const std::string_view rest =
        root.size() < path.size() ? path.substr(root.size() + 1) : std::string_view{};
    for (engine::SceneObject* o : from.scene().rootObjects())
        if (o->name() == root) return rest.empty() ? o : o->find(rest);
    return nullptr;
}

/// The last name of a path: what the error line calls the widget.
inline std::string_view leaf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

inline void logMissing(std::string_view path) {
    engine::logError("Broken UI config. " + std::string(leaf(path)) + " must not be null.");
}

} // namespace widget_binding

/// One widget: the field `Member` (an `engine::Ref` to a widget type or to a scene object) gets the
/// widget of the object at `path`.
template <auto Member> constexpr auto widget(std::string_view path) {
    using F = widget_binding::Field<decltype(Member)>;
    return WidgetBinding<typename F::Owner>{path, [](typename F::Owner& c, engine::SceneObject& o) {
                                                auto* w = widget_binding::widgetOn<typename F::Target>(o);
                                                if (!w) return false;
                                                c.*Member = w;
                                                return true;
                                            }};
}

/// A list: the field `Member` (a vector of `engine::Ref`) gets, in order, the widgets of the
/// children of the object at `path` that have one.
template <auto Member> constexpr auto widgetList(std::string_view path) {
    using F = widget_binding::Field<decltype(Member)>;
    return WidgetBinding<typename F::Owner>{
        path, [](typename F::Owner& c, engine::SceneObject& o) {
            auto& list = c.*Member;
            list.clear();
            for (int i = 0; i < o.childCount(); ++i)
                if (auto* w = widget_binding::widgetOn<typename F::Target>(*o.child(i))) list.emplace_back(w);
            return !list.empty();
        }};
}

/// Fills every field of `table` in `target` from the widgets below `from`. A widget that is not
/// there leaves its field as it was and logs "Broken UI config. <name> must not be null."; answers
/// how many were missing. `target` may be any struct of widget fields, a component or a part of one.
template <class T>
int bindWidgets(T& target, engine::SceneObject& from, std::span<const WidgetBinding<T>> table) {
    int missing = 0;
    for (const WidgetBinding<T>& b : table) {
        engine::SceneObject* found = widget_binding::locate(from, b.path);
        if (found && b.fill(target, *found)) continue;
        widget_binding::logMissing(b.path);
        ++missing;
    }
    return missing;
}

/// The same from the object at `path` below `from`, for a part of a screen that repeats (a column,
/// a row); when that object is not there, it is the one missing widget.
template <class T>
int bindWidgets(T& target, engine::SceneObject& from, std::string_view path,
                std::span<const WidgetBinding<T>> table) {
    if (engine::SceneObject* part = widget_binding::locate(from, path))
        return bindWidgets<T>(target, *part, table);
    widget_binding::logMissing(path);
    return 1;
}

/// The same from the component's own object.
template <class C> int bindWidgets(C& component, std::span<const WidgetBinding<C>> table) {
    return bindWidgets<C>(component, component.sceneObject(), table);
}

/// The same from the parent of the component's object, for a screen that links its sibling screens;
/// without a parent every widget of the table is missing.
template <class C> int bindWidgetsFromParent(C& component, std::span<const WidgetBinding<C>> table) {
    if (engine::SceneObject* parent = component.sceneObject().parent())
        return bindWidgets<C>(component, *parent, table);
    for (const WidgetBinding<C>& b : table)
        widget_binding::logMissing(b.path);
    return static_cast<int>(table.size());
}
