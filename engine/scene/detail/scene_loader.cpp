/*
 * Holds the build list and at most one pending load, which a newer request replaces. A plain load
 * switches at once when the lifecycle allows it and otherwise waits for runPendingLoad or advance.
 * A background load moves only through advance, which prepares it, runs one piece per call and
 * then switches. All of them end in switchTo, which tears down the active scene before building
 * the next.
 */
#include "engine/scene/detail/scene_loader.h"

#include "engine/core/log.h"
#include "engine/scene/detail/lifecycle.h"

#include <algorithm>
#include <string>

namespace engine::detail {

SceneLoader::SceneLoader(SceneManager& owner) : owner_(owner) {}
SceneLoader::~SceneLoader() = default;

int SceneLoader::addScene(SceneDefinition definition) {
    definitions_.push_back(std::move(definition));
    return static_cast<int>(definitions_.size()) - 1;
}

// With duplicate names the earliest added scene wins; -1 means not found, which the load functions
// reject.
int SceneLoader::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        if (definitions_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneLoader::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        logError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    PendingLoad load;
    load.buildIndex = buildIndex;
    load.prepared = true;
    pending_ = std::move(load);
    if (owner_.lifecycle_->canActNow()) {
        pending_.reset();
        switchTo(buildIndex);
    }
    return true;
}

std::shared_ptr<AsyncLoad> SceneLoader::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        logError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    PendingLoad load;
    load.buildIndex = buildIndex;
    load.async = std::make_shared<AsyncLoad>();
    load.async->sceneName = definitions_[static_cast<std::size_t>(buildIndex)].name;
    auto handle = load.async;
    if (pending_ && pending_->async) pending_->async->isDone = true; // superseded
    pending_ = std::move(load);
    return handle;
}

// Background loads are left alone here; only advance may finish them.
void SceneLoader::runPendingLoad() {
    if (!pending_ || pending_->async) return;
    const int index = pending_->buildIndex;
    pending_.reset();
    switchTo(index);
}

void SceneLoader::advance() {
    if (!pending_) return;
    PendingLoad& load = *pending_;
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
        // Pieces fill the first 0.9: with 2 of 4 done this gives 0.9 * 2 / 4 = 0.45. Without
        // pieces it is 0.9 straight away, and it stays there while activation is held back.
        load.async->progress = 0.9f * static_cast<float>(load.pieces.empty() ? 1 : load.done) / total;
        if (load.done < load.pieces.size() || !load.async->allowSceneActivation) return;
    }
    // Index and handle are copied out because `load` refers into `pending_`. That is emptied
    // before the switch, so a load requested by a hook during it is not wiped afterwards.
    const int index = load.buildIndex;
    auto async = load.async;
    pending_.reset();
    switchTo(index);
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
}

void SceneLoader::switchTo(int buildIndex) {
    Lifecycle& lifecycle = *owner_.lifecycle_;
    // Held busy to the end, so destruction and loads requested by hooks wait until the new scene
    // is built and announced.
    lifecycle.enterBusy();
    // The old scene goes first, so single-instance slots are free for the new one.
    std::vector<Object*> roots;
    for (SceneObject* o : owner_.active_->rootObjects())
        roots.push_back(o);
    lifecycle.destroyNow(std::move(roots));
    const SceneDefinition& def = definitions_[static_cast<std::size_t>(buildIndex)];
    owner_.active_ = std::make_unique<Scene>(owner_, def.name, buildIndex);
    // Components built here wake together at endDeferral, so sceneLoaded listeners find them
    // already awake if their objects are active.
    lifecycle.beginDeferral();
    if (def.build) def.build(*owner_.active_);
    lifecycle.endDeferral();
    owner_.sceneLoaded.raise(*owner_.active_);
    // Outside a frame, the outermost call flushes queued destruction and then runs a plain load
    // that hooks asked for.
    lifecycle.leaveBusy();
}

} // namespace engine::detail
