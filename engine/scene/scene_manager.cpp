/*
 * Keeps two scenes, the active one and one whose objects outlive scene switches, and answers
 * searches over both, the active scene first. Everything stateful about loading, component hooks
 * and templates is forwarded to three helpers, each built with a reference back to this manager.
 * Calls that take a name resolve it first, log an error when it is unknown, and then go through
 * the overload taking an index or template. Within a frame, destruction and loads are held back
 * until endFrame().
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/detail/instantiator.h"
#include "engine/scene/detail/lifecycle.h"
#include "engine/scene/detail/scene_loader.h"

#include <algorithm>

namespace engine {

// Holds the original by weak reference, so the template does not keep it alive: once the original
// is destroyed, valid() turns false.
ObjectTemplate ObjectTemplate::ofObject(SceneObject& original) {
    ObjectTemplate t;
    t.original_ = Ref<SceneObject>(original);
    return t;
}

// An empty `build` is accepted here, but leaves valid() false.
ObjectTemplate ObjectTemplate::ofBuilder(std::function<SceneObject&(Scene&)> build) {
    ObjectTemplate t;
    t.builder_ = std::move(build);
    return t;
}

// Both scenes exist from the start, so activeScene() can be dereferenced before any load. Their
// build index of -1 matches no entry of the build list.
SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      active_(std::make_unique<Scene>(*this, "Untitled", -1)),
      lifecycle_(std::make_unique<detail::Lifecycle>(*this)),
      loader_(std::make_unique<detail::SceneLoader>(*this)),
      instantiator_(std::make_unique<detail::Instantiator>(*this)) {}

// Unloading happens in the body, while the helpers and both scenes still exist; the destruction
// hooks may call back into this manager.
SceneManager::~SceneManager() {
    unloadEverything();
}

// ---------------------------------------------------------------- build list and loading

int SceneManager::addScene(SceneDefinition definition) {
    return loader_->addScene(std::move(definition));
}
int SceneManager::sceneCount() const {
    return loader_->sceneCount();
}
int SceneManager::buildIndexOf(std::string_view name) const {
    return loader_->buildIndexOf(name);
}
bool SceneManager::loadScene(int buildIndex) {
    return loader_->loadScene(buildIndex);
}

bool SceneManager::loadScene(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        logError("Scene '" + std::string(name) + "' is not in the build list");
        return false;
    }
    return loadScene(index);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    return loader_->loadSceneAsync(buildIndex);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        logError("Scene '" + std::string(name) + "' is not in the build list");
        return nullptr;
    }
    return loadSceneAsync(index);
}

// Moves ownership only: the objects stay at the same addresses, so raw pointers, parent links and
// `Ref`s to them remain valid, and no hook is sent from here.
void SceneManager::dontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    // Past this point source and target lists must differ; with the same vector, the push_back
    // below could invalidate `it` before the erase.
    if (root->scene_ == persistent_.get()) return;
    std::vector<SceneObject*> tree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        tree.push_back(&o);
        for (SceneObject* c : o.children_)
            collect(*c);
    };
    // Parents are collected before their children, and the tree is appended to the surviving scene
    // in that order.
    collect(*root);
    // Bound before the loop, because the first pass already changes the root's `scene_`.
    Scene& from = *root->scene_;
    for (SceneObject* o : tree) {
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                               [&](const auto& p) { return p.get() == o; });
        if (it == from.objects_.end()) continue;
        persistent_->objects_.push_back(std::move(*it));
        // The slot is null after the move; erasing it keeps the list free of null entries, which
        // the loops over `objects_` dereference unchecked.
        from.objects_.erase(it);
        o->scene_ = persistent_.get();
    }
}

// ---------------------------------------------------------------- lifecycle

void SceneManager::onComponentAttached(Component& c) {
    lifecycle_->onComponentAttached(c);
}
void SceneManager::refreshEnableState(Component& c) {
    lifecycle_->refreshEnableState(c);
}
void SceneManager::refreshTree(SceneObject& root) {
    lifecycle_->refreshTree(root);
}
void SceneManager::runStarts() {
    lifecycle_->runStarts();
}
void SceneManager::runFixedUpdate() {
    lifecycle_->runFixedUpdate();
}
void SceneManager::runUpdate() {
    lifecycle_->runUpdate();
}
void SceneManager::runLateUpdate() {
    lifecycle_->runLateUpdate();
}
// Only flips the flag; work held back meanwhile is not carried out by clearing it.
void SceneManager::setInFrame(bool inFrame) {
    lifecycle_->setInFrame(inFrame);
}

// Due objects are destroyed before the loader advances, so they are gone by the time a switch can
// replace the active scene.
void SceneManager::endFrame() {
    lifecycle_->flushDestroyQueue();
    loader_->advance();
}

void SceneManager::destroy(SceneObject& object, float delay) {
    lifecycle_->destroy(object, delay);
}
void SceneManager::destroy(Component& component, float delay) {
    lifecycle_->destroy(component, delay);
}

void SceneManager::unloadEverything() {
    // Destruction hooks may make objects; a few rounds take those too.
    for (int round = 0; round < 4; ++round) {
        // The surviving scene's roots are gathered after the active scene's hooks ran, so objects
        // those hooks added there go in the same round. Objects made in the active scene by the
        // second pass wait for the next round. After four rounds the loop gives up, even if hooks
        // keep creating more.
        for (Scene* scene : {active_.get(), persistent_.get()}) {
            std::vector<Object*> roots;
            for (SceneObject* o : scene->rootObjects())
                roots.push_back(o);
            lifecycle_->destroyNow(std::move(roots));
        }
        if (active_->objects_.empty() && persistent_->objects_.empty()) break;
    }
    // Drops delayed destructions and any load still waiting, so neither acts on a later frame.
    lifecycle_->clearDestroyQueue();
    loader_->cancel();
}

// ---------------------------------------------------------------- templates and copies

void SceneManager::registerTemplate(std::string name, ObjectTemplate source) {
    instantiator_->registerTemplate(std::move(name), std::move(source));
}

const ObjectTemplate* SceneManager::findTemplate(std::string_view name) const {
    return instantiator_->findTemplate(name);
}

SceneObject* SceneManager::instantiate(std::string_view templateName, const Vec3& position,
                                       const Quat& rotation, SceneObject* parent) {
    const ObjectTemplate* source = findTemplate(templateName);
    if (!source) {
        logError("Instantiate: no template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    return instantiate(*source, position, rotation, parent);
}

SceneObject* SceneManager::instantiate(const SceneObject& original, SceneObject* parent) {
    return instantiator_->instantiate(original, parent);
}

SceneObject* SceneManager::instantiate(const ObjectTemplate& source, const Vec3& position,
                                       const Quat& rotation, SceneObject* parent) {
    return instantiator_->instantiate(source, position, rotation, parent);
}

// ---------------------------------------------------------------- queries

void SceneManager::sendApplicationPause(bool paused) {
    forEachComponent([&](Component& c) {
        if (c.awoken_) c.OnApplicationPause(paused);
    });
}

void SceneManager::sendApplicationQuit() {
    forEachComponent([&](Component& c) {
        if (c.awoken_) c.OnApplicationQuit();
    });
}

// Sizes are read again on each step, so components added during the visit are visited as well if
// they land behind the current position. `o` stays valid when the list grows, since the list holds
// pointers. Inactive and disabled components are included; callers filter.
void SceneManager::forEachComponent(const std::function<void(Component&)>& visit) const {
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        // Index loops: visitors may create objects.
        for (std::size_t i = 0; i < scene->objects_.size(); ++i) {
            SceneObject& o = *scene->objects_[i];
            for (std::size_t j = 0; j < o.components_.size(); ++j)
                if (!o.components_[j]->destroyed_) visit(*o.components_[j]);
        }
    }
}

int SceneManager::componentCount() const {
    int n = 0;
    forEachComponent([&](Component&) { ++n; });
    return n;
}

// A plain name matches at any depth, a path only from a root. For "Canvas/Panel/Button" the slash
// is at 6: the root must be named "Canvas", and "Panel/Button" is looked up below it. If that root
// lacks the path, the search goes on with later roots of the same name.
SceneObject* SceneManager::findObject(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (const auto& o : scene->objects_) {
            if (!o->activeInHierarchy()) continue;
            if (slash == std::string_view::npos) {
                if (o->name() == nameOrPath) return o.get();
            } else if (!o->parent() && o->name() == nameOrPath.substr(0, slash)) {
                SceneObject* found = o->find(nameOrPath.substr(slash + 1));
                // find() also returns inactive descendants, so the result needs its own check.
                if (found && found->activeInHierarchy()) return found;
            }
        }
    }
    return nullptr;
}

// Objects already marked for destruction are passed over, although they exist until the queue is
// flushed. The match is exact, and one in the active scene wins over one in the surviving scene.
SceneObject* SceneManager::findWithTag(std::string_view tag) const {
    for (const Scene* scene : {active_.get(), persistent_.get()})
        for (const auto& o : scene->objects_)
            if (o->activeInHierarchy() && !o->destroyRequested_ && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> SceneManager::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const Scene* scene : {active_.get(), persistent_.get()})
        for (const auto& o : scene->objects_)
            if (o->activeInHierarchy() && !o->destroyRequested_ && o->tag() == tag) out.push_back(o.get());
    return out;
}

} // namespace engine
