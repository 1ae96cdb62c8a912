/*
 * Maintains the object tree: parent and child links, sibling order, name lookup, component
 * attachment and active state. Links are plain pointers, since the scene owns the objects, and
 * both ends of a link must change together. `setActive` and `setParent` finish in
 * `updateActiveInHierarchy`, which first settles the flags of the subtree and then lets the
 * manager send component hooks.
 */
#include "engine/scene/scene_object.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <cassert>

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

// The assert stops debug builds; where asserts are compiled out, the clamp keeps the range, so 40
// becomes 31.
void SceneObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "SceneObject::setLayer: layers are 0..31");
    layer_ = std::clamp(layer, 0, 31);
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// The walk starts at the parent, so an object is not a child of itself; `setParent` tests that
// case separately.
bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

// Refused moves leave the object untouched. A cycle would make the upward walks here endless, and
// both objects must share a scene because a tree is moved between scenes as a whole.
void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isChildOf(*this))) {
        logError("SceneObject: cannot make '" + name_ + "' a child of its own descendant");
        return;
    }
    if (parent && &parent->scene() != scene_) {
        logError("SceneObject: '" + name_ + "' and its new parent belong to different scenes");
        return;
    }
    // The world pose must be read before the links change, since it depends on the old parent.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the local values are kept, because a new parent gives them a different
    // world pose.
    transform_.markDirty();
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local scale 0.5. The lower bound avoids
        // dividing by zero under a parent flattened on an axis.
        const Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
        transform_.setLocalScale(worldScale / glm::max(parentScale, Vec3(1e-6f)));
    }
    updateActiveInHierarchy();
}

int SceneObject::siblingIndex() const {
    if (!parent_) {
        const auto roots = scene_->rootObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
    }
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The object is removed before clamping, so `index` counts positions among the others. Moving A to
// 2 in A, B, C leaves B, C and inserts at the end: B, C, A.
void SceneObject::setSiblingIndex(int index) {
    if (!parent_) return; // roots keep creation order
    auto& s = parent_->children_;
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Takes the first child matching each part and never backtracks, so a second child of the same
// name is not tried. An empty path gives null.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : node->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node == this ? nullptr : const_cast<SceneObject*>(node);
}

// Searches a child's whole subtree before moving on to the next child; this object's own name is
// not tested.
SceneObject* SceneObject::findDeep(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name) return c;
        if (SceneObject* found = c->findDeep(name)) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject& SceneObject::createChild(std::string name) { return scene_->createObject(std::move(name), this); }

// The manager is told last because Awake may run inside that call and needs the owner set and the
// component listed. `c` is taken beforehand, as `component` is null after the move.
void SceneObject::attach(std::unique_ptr<Component> component,
                         std::unique_ptr<Component> (*copier)(const Component&)) {
    component->object_ = this;
    component->copier_ = copier;
    Component& c = *component;
    components_.push_back(std::move(component));
    scene_->manager().onComponentAttached(c);
}

// Under an inactive parent only `activeSelf_` changes; no hooks follow until the parents are
// active too.
void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    updateActiveInHierarchy();
}

// Returns whether this object's effective state changed. If it did not, its descendants cannot
// have changed either, so the walk stops there; a child switched off itself likewise ends the walk
// when its parent is enabled.
bool SceneObject::propagateActive() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return false;
    activeInHierarchy_ = now;
    for (SceneObject* c : children_) c->propagateActive();
    return true;
}

void SceneObject::updateActiveInHierarchy() {
    // Hooks after the whole tree has its new state, so they see a consistent hierarchy.
    if (propagateActive()) scene_->manager().refreshTree(*this);
}

} // namespace engine
