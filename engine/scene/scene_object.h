// engine/scene/scene_object.h — a named object in a scene: hierarchy, activation, components.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
class Instantiator;
class Lifecycle;
} // namespace detail

class Component;
class Scene;
class SceneManager;

/// Owned by its scene; create one with `Scene::createObject` or `SceneObject::createChild`.
class SceneObject final : public Object {
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31, for cast masks and cameras.
    [[nodiscard]] int layer() const { return layer_; }
    void setLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent.
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sends OnEnable / OnDisable (and a first Awake) to the components whose state changes.
    void setActive(bool active);

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    [[nodiscard]] Scene& scene() const { return *scene_; }
    [[nodiscard]] Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

    [[nodiscard]] SceneObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<SceneObject*>& children() const { return children_; }
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] SceneObject* child(int index) const;
    /// Re-parents (null: to the root); keeps the world pose when `worldPositionStays`.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    [[nodiscard]] int siblingIndex() const;
    void setSiblingIndex(int index);
    /// A descendant by name path ("Body/Wheels/FL"), inactive ones included; null when absent.
    [[nodiscard]] SceneObject* find(std::string_view path) const;
    /// The first descendant (depth first) with this name.
    [[nodiscard]] SceneObject* findDeep(std::string_view name) const;
    [[nodiscard]] bool isChildOf(const SceneObject& ancestor) const;
    /// Path from the root, "Canvas/Panel/Button".
    [[nodiscard]] std::string path() const;

    /// A new child object, at the parent's origin.
    SceneObject& createChild(std::string name);

    /// Adds a component built from `args`; its Awake and OnEnable run at once when this object
    /// is active (while a scene is being built, after the whole scene exists).
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component), copierFor<T>());
        return ref;
    }
    template <class T>
    [[nodiscard]] T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth first.
    template <class T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (SceneObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// This object first, then its parents.
    template <class T>
    [[nodiscard]] T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class detail::Instantiator;
    friend class detail::Lifecycle;
    SceneObject(Scene& scene, std::string name);

    template <class T>
    static std::unique_ptr<Component> (*copierFor())(const Component&) {
        if constexpr (std::is_copy_constructible_v<T>)
            return [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        else
            return nullptr;
    }
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (SceneObject* c : children_) c->collectInChildren(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component, std::unique_ptr<Component> (*copier)(const Component&));
    void updateActiveInHierarchy();
    bool propagateActive();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

} // namespace engine
