/*
 * Keeps templates by name and turns a live object tree, a template's original or a template's
 * builder into new objects. Both ways of instantiating pick the target scene from the parent, or
 * take the active scene when there is none, and build the tree between the lifecycle's
 * beginDeferral and endDeferral. The components attached meanwhile therefore wake in one batch,
 * after the tree is complete.
 */
#include "engine/scene/detail/instantiator.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/detail/lifecycle.h"

namespace engine::detail {

Instantiator::Instantiator(SceneManager& owner) : owner_(owner) {}
Instantiator::~Instantiator() = default;

void Instantiator::registerTemplate(std::string name, ObjectTemplate source) {
    for (auto& [n, t] : templates_)
        if (n == name) {
            t = std::move(source);
            return;
        }
    templates_.emplace_back(std::move(name), std::move(source));
}

const ObjectTemplate* Instantiator::findTemplate(std::string_view name) const {
    for (const auto& [n, t] : templates_)
        if (n == name) return &t;
    return nullptr;
}

SceneObject* Instantiator::copyTree(const SceneObject& original, Scene& scene, SceneObject* parent) {
    SceneObject& copy = scene.createObject(original.name(), parent);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.transform_.setLocalPosition(original.transform_.localPosition());
    copy.transform_.setLocalRotation(original.transform_.localRotation());
    copy.transform_.setLocalScale(original.transform_.localScale());
    copy.setActive(original.activeSelf_);
    for (const auto& c : original.components_) {
        // A destroyed component can still sit in the list until its memory is freed, so it is
        // passed over.
        if (c->destroyed_) continue;
        if (!c->copier_) {
            logError("Instantiate: component " + c->typeName() + " of '" + original.name() +
                     "' cannot be copied and is left out");
            continue;
        }
        // The copier goes along with the copy, so that copy can be instantiated in turn.
        copy.attach(c->copier_(*c), c->copier_);
    }
    for (SceneObject* child : original.children_)
        copyTree(*child, scene, &copy);
    return &copy;
}

SceneObject* Instantiator::instantiate(const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : owner_.activeScene();
    owner_.lifecycle_->beginDeferral();
    SceneObject* copy = copyTree(original, scene, parent);
    owner_.lifecycle_->endDeferral();
    return copy;
}

SceneObject* Instantiator::instantiate(const ObjectTemplate& source, const Vec3& position,
                                       const Quat& rotation, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : owner_.activeScene();
    SceneObject* made = nullptr;
    owner_.lifecycle_->beginDeferral();
    // A destroyed original reads as null here, and the builder is then tried instead.
    if (SceneObject* original = source.original_.get()) {
        made = copyTree(*original, scene, nullptr);
        made->setActive(true); // templates are usually kept inactive; their copies take part
    } else if (source.builder_) {
        made = &source.builder_(scene);
    }
    if (made) {
        if (parent) made->setParent(parent, false);
        // Placed after parenting and before the deferral ends, so wake hooks already see the final
        // parent, position and rotation.
        made->transform().setPosition(position);
        made->transform().setRotation(rotation);
    }
    // Reached even when nothing was made, since each beginDeferral must be matched. Inside an
    // outer deferral this only lowers the depth, and the components go on waiting.
    owner_.lifecycle_->endDeferral();
    if (!made) logError("Instantiate: the template is empty or its original is gone");
    return made;
}

} // namespace engine::detail
