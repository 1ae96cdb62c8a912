#include "engine/scene/scene_manager.h"

#include "engine/core/invoke.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace engine {

namespace {
bool runsBefore(const Component* a, const Component* b) {
    return a->executionOrder() != b->executionOrder() ? a->executionOrder() < b->executionOrder()
                                                      : a->creationIndex() < b->creationIndex();
}
} // namespace

ObjectTemplate ObjectTemplate::ofObject(SceneObject& original) {
    ObjectTemplate t;
    t.original_ = Ref<SceneObject>(original);
    return t;
}

ObjectTemplate ObjectTemplate::ofBuilder(std::function<SceneObject&(Scene&)> build) {
    ObjectTemplate t;
    t.builder_ = std::move(build);
    return t;
}

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      active_(std::make_unique<Scene>(*this, "Untitled", -1)) {}

SceneManager::~SceneManager() {
    unloadEverything();
    if (current_ == this) current_ = nullptr;
}

int SceneManager::addScene(SceneDefinition definition) {
    definitions_.push_back(std::move(definition));
    return static_cast<int>(definitions_.size()) - 1;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        if (definitions_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- component states

void SceneManager::onComponentAttached(Component& c) {
    c.sequence_ = nextSequence_++;
    if (deferDepth_ > 0) {
        pendingAwake_.push_back(&c);
        return;
    }
    refreshEnableState(c);
}

void SceneManager::refreshEnableState(Component& c) {
    if (c.destroyed_ || !c.object_) return;
    const bool active = c.object_->activeInHierarchy();
    if (deferDepth_ > 0 && !c.awoken_) return; // the deferred pass takes care of it
    if (active && !c.awoken_) {
        c.awoken_ = true; // an object's components wake when it first becomes active
        c.Awake();
        if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    }
    const bool wanted = c.enabled_ && c.object_->activeInHierarchy() && !c.destroyed_;
    if (wanted && !c.enableSent_) {
        c.enableSent_ = true;
        c.OnEnable();
        if (!c.started_) queueStart(c);
    } else if (!wanted && c.enableSent_) {
        c.enableSent_ = false;
        c.OnDisable();
    }
}

void SceneManager::refreshTree(SceneObject& root) {
    // Deactivation ends the routines of the tree's components.
    if (!root.activeInHierarchy())
        if (auto* routines = RoutineScheduler::current())
            for (auto& c : root.components_) routines->stopAll(c.get());
    // Components may add components while we walk: index loops.
    for (std::size_t i = 0; i < root.components_.size(); ++i) refreshEnableState(*root.components_[i]);
    for (std::size_t i = 0; i < root.children_.size(); ++i) refreshTree(*root.children_[i]);
}

void SceneManager::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void SceneManager::endDeferral() {
    if (--deferDepth_ > 0) return;
    std::vector<Component*> batch;
    batch.swap(pendingAwake_);
    std::stable_sort(batch.begin(), batch.end(), runsBefore);
    // Destruction asked for during the pass only flags components; they are freed after it.
    enterBusy();
    for (Component* c : batch) refreshEnableState(*c);
    leaveBusy();
}

void SceneManager::leaveBusy() {
    if (--busy_ > 0 || inFrame_) return;
    flushDestroyQueue();
    if (pendingLoad_ && !pendingLoad_->async) {
        const int index = pendingLoad_->buildIndex;
        pendingLoad_.reset();
        switchTo(index);
    }
}

// ---------------------------------------------------------------- frame passes

void SceneManager::runStarts() {
    std::stable_sort(pendingStart_.begin(), pendingStart_.end(), runsBefore);
    // Starts may queue more starts (objects made in Start); they run in this pass too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue; // re-queued at OnEnable
        c->started_ = true;
        // A start hook may reject its configuration with an exception; it stops that hook
        // only, never the frame loop.
        try {
            c->Start();
        } catch (const std::exception& e) {
            logError("[Scene] " + c->typeName() + " on '" + c->name() + "' failed to start: " + e.what());
        }
        if (!c->destroyed_ && !c->inLiveList_) {
            c->inLiveList_ = true;
            live_.insert(std::upper_bound(live_.begin(), live_.end(), c, runsBefore), c);
        }
    }
    pendingStart_.clear();
}

void SceneManager::runFixedUpdate() {
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if ((c->hooks_ & Component::HOOK_FIXED_UPDATE) && c->isActiveAndEnabled()) c->FixedUpdate();
    }
}

void SceneManager::runUpdate() {
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if ((c->hooks_ & Component::HOOK_UPDATE) && c->isActiveAndEnabled()) c->Update();
    }
}

void SceneManager::runLateUpdate() {
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if ((c->hooks_ & Component::HOOK_LATE_UPDATE) && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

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

// ---------------------------------------------------------------- destruction

void SceneManager::destroy(SceneObject& object, float delay) {
    if (object.destroyRequested_ && delay <= 0) return;
    if (delay <= 0) object.destroyRequested_ = true;
    destroyQueue_.push_back({Ref<Object>(static_cast<Object*>(&object)), Time::time() + std::max(delay, 0.0f)});
    if (canActNow() && delay <= 0) flushDestroyQueue();
}

void SceneManager::destroy(Component& component, float delay) {
    if (component.destroyRequested_ && delay <= 0) return;
    if (delay <= 0) component.destroyRequested_ = true;
    destroyQueue_.push_back(
        {Ref<Object>(static_cast<Object*>(&component)), Time::time() + std::max(delay, 0.0f)});
    if (canActNow() && delay <= 0) flushDestroyQueue();
}

void SceneManager::destroyNow(std::vector<Object*> targets) {
    ++busy_; // destruction asked for by the hooks below waits in the queue
    // 1. Hooks, while every object still exists. Hooks may ask for more destruction: it joins in.
    std::vector<SceneObject*> objects; // roots of trees to free
    std::vector<Component*> loose;     // components destroyed on their own
    auto routines = RoutineScheduler::current();
    auto invokes = InvokeScheduler::current();
    auto finish = [&](Component& c) {
        if (c.destroyed_) return;
        if (c.enableSent_) {
            c.enableSent_ = false;
            c.OnDisable();
        }
        if (c.awoken_) c.OnDestroy();
        c.destroyed_ = true;
        if (routines) routines->stopAll(&c);
        if (invokes) invokes->cancelAll(&c);
        listsDirty_ = true;
    };
    std::function<void(SceneObject&)> finishTree = [&](SceneObject& o) {
        o.destroyRequested_ = true;
        for (std::size_t i = 0; i < o.components_.size(); ++i) finish(*o.components_[i]);
        for (std::size_t i = 0; i < o.children_.size(); ++i) finishTree(*o.children_[i]);
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Object* t = targets[i];
        if (auto* o = dynamic_cast<SceneObject*>(t)) {
            finishTree(*o);
            objects.push_back(o);
        } else if (auto* c = dynamic_cast<Component*>(t)) {
            c->destroyRequested_ = true;
            finish(*c);
            loose.push_back(c);
        }
    }
    // 2. No list may point at what is about to be freed.
    compactLists();
    // 3. Free. A tree inside another freed tree goes with it.
    std::unordered_set<SceneObject*> freeing;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        freeing.insert(&o);
        for (SceneObject* c : o.children_) collect(*c);
    };
    for (SceneObject* o : objects)
        if (!freeing.count(o)) collect(*o);
    for (Component* c : loose) {
        if (freeing.count(c->object_)) continue;
        std::erase_if(c->object_->components_, [&](const auto& p) { return p.get() == c; });
    }
    for (SceneObject* o : objects)
        if (o->parent_ && !freeing.count(o->parent_)) std::erase(o->parent_->children_, o);
    for (Scene* scene : {active_.get(), persistent_.get()})
        std::erase_if(scene->objects_, [&](const auto& p) { return freeing.count(p.get()) > 0; });
    --busy_;
}

void SceneManager::compactLists() {
    if (!listsDirty_) return;
    std::erase_if(live_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingAwake_, [](Component* c) { return c->destroyed_; });
    listsDirty_ = false;
}

void SceneManager::unloadEverything() {
    // Destruction hooks may make objects; a few rounds take those too.
    for (int round = 0; round < 4; ++round) {
        for (Scene* scene : {active_.get(), persistent_.get()}) {
            std::vector<Object*> roots;
            for (SceneObject* o : scene->rootObjects()) roots.push_back(o);
            destroyNow(std::move(roots));
        }
        if (active_->objects_.empty() && persistent_->objects_.empty()) break;
    }
    destroyQueue_.clear();
    pendingLoad_.reset();
}

// ---------------------------------------------------------------- loading

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        logError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    PendingLoad load;
    load.buildIndex = buildIndex;
    load.prepared = true;
    pendingLoad_ = std::move(load);
    if (canActNow()) {
        pendingLoad_.reset();
        switchTo(buildIndex);
    }
    return true;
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
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        logError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    PendingLoad load;
    load.buildIndex = buildIndex;
    load.async = std::make_shared<AsyncLoad>();
    load.async->sceneName = definitions_[static_cast<std::size_t>(buildIndex)].name;
    auto handle = load.async;
    if (pendingLoad_ && pendingLoad_->async) pendingLoad_->async->isDone = true; // superseded
    pendingLoad_ = std::move(load);
    return handle;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        logError("Scene '" + std::string(name) + "' is not in the build list");
        return nullptr;
    }
    return loadSceneAsync(index);
}

void SceneManager::dontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get()) return;
    std::vector<SceneObject*> tree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        tree.push_back(&o);
        for (SceneObject* c : o.children_) collect(*c);
    };
    collect(*root);
    Scene& from = *root->scene_;
    for (SceneObject* o : tree) {
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                               [&](const auto& p) { return p.get() == o; });
        if (it == from.objects_.end()) continue;
        persistent_->objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        o->scene_ = persistent_.get();
    }
}

void SceneManager::switchTo(int buildIndex) {
    enterBusy();
    // The old scene goes first, so single-instance slots are free for the new one.
    std::vector<Object*> roots;
    for (SceneObject* o : active_->rootObjects()) roots.push_back(o);
    destroyNow(std::move(roots));
    const SceneDefinition& def = definitions_[static_cast<std::size_t>(buildIndex)];
    active_ = std::make_unique<Scene>(*this, def.name, buildIndex);
    beginDeferral();
    if (def.build) def.build(*active_);
    endDeferral();
    sceneLoaded.raise(*active_);
    leaveBusy();
}

void SceneManager::flushDestroyQueue() {
    // Destruction hooks may queue more, which are handled in the same pass.
    while (true) {
        const double now = Time::time();
        std::vector<Object*> due;
        std::vector<PendingDestroy> later;
        for (auto& p : destroyQueue_) {
            Object* t = p.target.get();
            if (!t) continue;
            if (p.due <= now)
                due.push_back(t);
            else
                later.push_back(std::move(p));
        }
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        destroyNow(std::move(due));
    }
}

void SceneManager::endFrame() {
    flushDestroyQueue();
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    if (load.async) {
        if (!load.prepared) {
            const SceneDefinition& def = definitions_[static_cast<std::size_t>(load.buildIndex)];
            if (def.prepare) load.pieces = def.prepare();
            load.prepared = true;
            load.async->progress = 0;
            return; // the load takes at least one more frame
        }
        if (load.done < load.pieces.size()) {
            if (load.pieces[load.done]) load.pieces[load.done]();
            ++load.done;
        }
        const float total = static_cast<float>(std::max<std::size_t>(load.pieces.size(), 1));
        load.async->progress = 0.9f * static_cast<float>(load.pieces.empty() ? 1 : load.done) / total;
        if (load.done < load.pieces.size() || !load.async->allowSceneActivation) return;
    }
    const int index = load.buildIndex;
    auto async = load.async;
    pendingLoad_.reset();
    switchTo(index);
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
}

// ---------------------------------------------------------------- queries and copies

SceneObject* SceneManager::findObject(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (const auto& o : scene->objects_) {
            if (!o->activeInHierarchy()) continue;
            if (slash == std::string_view::npos) {
                if (o->name() == nameOrPath) return o.get();
            } else if (!o->parent() && o->name() == nameOrPath.substr(0, slash)) {
                SceneObject* found = o->find(nameOrPath.substr(slash + 1));
                if (found && found->activeInHierarchy()) return found;
            }
        }
    }
    return nullptr;
}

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

SceneObject* SceneManager::copyTree(const SceneObject& original, Scene& scene, SceneObject* parent) {
    SceneObject& copy = scene.createObject(original.name(), parent);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.transform_.setLocalPosition(original.transform_.localPosition());
    copy.transform_.setLocalRotation(original.transform_.localRotation());
    copy.transform_.setLocalScale(original.transform_.localScale());
    copy.setActive(original.activeSelf_);
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        if (!c->copier_) {
            logError("Instantiate: component " + c->typeName() + " of '" + original.name() +
                     "' cannot be copied and is left out");
            continue;
        }
        copy.attach(c->copier_(*c), c->copier_);
    }
    for (SceneObject* child : original.children_) copyTree(*child, scene, &copy);
    return &copy;
}

void SceneManager::registerTemplate(std::string name, ObjectTemplate source) {
    for (auto& [n, t] : templates_)
        if (n == name) {
            t = std::move(source);
            return;
        }
    templates_.emplace_back(std::move(name), std::move(source));
}

const ObjectTemplate* SceneManager::findTemplate(std::string_view name) const {
    for (const auto& [n, t] : templates_)
        if (n == name) return &t;
    return nullptr;
}

SceneObject* SceneManager::instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                                       SceneObject* parent) {
    const ObjectTemplate* source = findTemplate(templateName);
    if (!source) {
        logError("Instantiate: no template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    return instantiate(*source, position, rotation, parent);
}

SceneObject* SceneManager::instantiate(const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : *active_;
    beginDeferral();
    SceneObject* copy = copyTree(original, scene, parent);
    endDeferral();
    return copy;
}

SceneObject* SceneManager::instantiate(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                                       SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : *active_;
    SceneObject* made = nullptr;
    beginDeferral();
    if (SceneObject* original = source.original_.get()) {
        made = copyTree(*original, scene, nullptr);
        made->setActive(true); // templates are usually kept inactive; their copies take part
    } else if (source.builder_) {
        made = &source.builder_(scene);
    }
    if (made) {
        if (parent) made->setParent(parent, false);
        made->transform().setPosition(position);
        made->transform().setRotation(rotation);
    }
    endDeferral();
    if (!made) logError("Instantiate: the template is empty or its original is gone");
    return made;
}

} // namespace engine
