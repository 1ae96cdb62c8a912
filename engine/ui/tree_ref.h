// engine/ui/tree_ref.h — a widget's reference to a part of itself that survives copying.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"

#include <type_traits>
#include <vector>

namespace engine {

/// A weak reference held by a component to an object or component (`T`). When the component is
/// copied with its tree (a template instantiated), a target inside the copied tree becomes the
/// matching part of the copy, found by child positions on first use; a target elsewhere stays.
template <class T> class TreeRef {
public:
    TreeRef() = default;
    TreeRef(T* target) : ref_(target) {}

    void set(T* target) {
        ref_ = target;
        pending_ = false;
        path_.clear();
    }
    /// The target, or null when unset or destroyed. `owner` is the holding component's object.
    [[nodiscard]] T* get(const SceneObject& owner) const {
        if (pending_) {
            pending_ = false;
            const SceneObject* o = &owner;
            for (int index : path_)
                o = o ? o->child(index) : nullptr;
            path_.clear();
            ref_ = o ? targetOn(const_cast<SceneObject&>(*o)) : nullptr;
        }
        return ref_.get();
    }

    /// The reference a copy of the holding component starts with; `sourceOwner` is the object of
    /// the component being copied.
    [[nodiscard]] TreeRef copyFor(const SceneObject& sourceOwner) const {
        TreeRef copy;
        T* target = get(sourceOwner);
        copy.ref_ = target;
        if (!target) return copy;
        std::vector<int> path;
        for (const SceneObject* o = &objectOf(*target); o; o = o->parent()) {
            if (o == &sourceOwner) {
                copy.path_.assign(path.rbegin(), path.rend());
                copy.pending_ = true;
                return copy;
            }
            path.push_back(o->siblingIndex());
        }
        return copy; // outside the copied tree: the copy refers to the same target
    }

private:
    static const SceneObject& objectOf(T& t) {
        if constexpr (std::is_same_v<T, SceneObject>)
            return t;
        else
            return t.sceneObject();
    }
    static T* targetOn(SceneObject& o) {
        if constexpr (std::is_same_v<T, SceneObject>)
            return &o;
        else
            return o.getComponent<T>();
    }
    mutable Ref<T> ref_;
    mutable std::vector<int> path_;
    mutable bool pending_ = false;
};

} // namespace engine
