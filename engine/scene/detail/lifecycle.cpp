#include "engine/scene/detail/lifecycle.h"

#include "engine/core/invoke.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/detail/scene_loader.h"
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <unordered_set>

namespace engine::detail {

namespace {
bool runsBefore(const Component* a, const Component* b) {
    return a->executionOrder() != b->executionOrder() ? a->executionOrder() < b->executionOrder()
                                                      : a->creationIndex() < b->creationIndex();
}
} // namespace

// ---------------------------------------------------------------- component states

void Lifecycle::onComponentAttached(Component& c) {
    c.sequence_ = nextSequence_++;
    if (deferDepth_ > 0) {
        pendingAwake_.push_back(&c);
        return;
    }
    refreshEnableState(c);
}

void Lifecycle::refreshEnableState(Component& c) {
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

void Lifecycle::refreshTree(SceneObject& root) {
    // Deactivation ends the routines of the tree's components.
    if (!root.activeInHierarchy())
        if (auto* routines = RoutineScheduler::current())
            for (auto& c : root.components_)
                routines->stopAll(c.get());
    // Components may add components while we walk: index loops.
    for (std::size_t i = 0; i < root.components_.size(); ++i)
        refreshEnableState(*root.components_[i]);
    for (std::size_t i = 0; i < root.children_.size(); ++i)
        refreshTree(*root.children_[i]);
}

void Lifecycle::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void Lifecycle::endDeferral() {
    if (--deferDepth_ > 0) return;
    std::vector<Component*> batch;
    batch.swap(pendingAwake_);
    std::stable_sort(batch.begin(), batch.end(), runsBefore);
    // Destruction asked for during the pass only flags components; they are freed after it.
    enterBusy();
    for (Component* c : batch)
        refreshEnableState(*c);
    leaveBusy();
}

void Lifecycle::leaveBusy() {
    if (--busy_ > 0 || inFrame_) return;
    flushDestroyQueue();
    owner_.loader_->runPendingLoad();
}

// ---------------------------------------------------------------- frame passes

void Lifecycle::runStarts() {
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
            for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_})
                list->insert(std::upper_bound(list->begin(), list->end(), c, runsBefore), c);
        }
    }
    pendingStart_.clear();
}

template <class Call> void Lifecycle::runPass(std::vector<Component*>& list, std::uint8_t hook, Call call) {
    bool retired = false;
    // Index loop: a hook may start objects, which join the lists at the next start pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!(c->hooks_ & hook)) {
            retired = true;
            continue;
        }
        if (c->isActiveAndEnabled()) call(*c);
        retired = retired || !(c->hooks_ & hook);
    }
    if (retired) std::erase_if(list, [hook](Component* c) { return !(c->hooks_ & hook); });
}

void Lifecycle::runFixedUpdate() {
    runPass(fixedUpdates_, Component::HOOK_FIXED_UPDATE, [](Component& c) { c.FixedUpdate(); });
}

void Lifecycle::runUpdate() {
    runPass(updates_, Component::HOOK_UPDATE, [](Component& c) { c.Update(); });
}

void Lifecycle::runLateUpdate() {
    runPass(lateUpdates_, Component::HOOK_LATE_UPDATE, [](Component& c) { c.LateUpdate(); });
}

// ---------------------------------------------------------------- destruction

void Lifecycle::destroy(Object& target, float delay) {
    if (target.destroyRequested_ && delay <= 0) return;
    if (delay <= 0) target.destroyRequested_ = true;
    destroyQueue_.push_back({Ref<Object>(&target), Time::time() + std::max(delay, 0.0f)});
    if (canActNow() && delay <= 0) flushDestroyQueue();
}

void Lifecycle::flushDestroyQueue() {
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

void Lifecycle::destroyNow(std::vector<Object*> targets) {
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
        for (std::size_t i = 0; i < o.components_.size(); ++i)
            finish(*o.components_[i]);
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            finishTree(*o.children_[i]);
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
        for (SceneObject* c : o.children_)
            collect(*c);
    };
    for (SceneObject* o : objects)
        if (!freeing.count(o)) collect(*o);
    for (Component* c : loose) {
        if (freeing.count(c->object_)) continue;
        std::erase_if(c->object_->components_, [&](const auto& p) { return p.get() == c; });
    }
    for (SceneObject* o : objects)
        if (o->parent_ && !freeing.count(o->parent_)) std::erase(o->parent_->children_, o);
    for (Scene* scene : {owner_.active_.get(), owner_.persistent_.get()})
        std::erase_if(scene->objects_, [&](const auto& p) { return freeing.count(p.get()) > 0; });
    --busy_;
}

void Lifecycle::compactLists() {
    if (!listsDirty_) return;
    for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_})
        std::erase_if(*list, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingAwake_, [](Component* c) { return c->destroyed_; });
    listsDirty_ = false;
}

} // namespace engine::detail
