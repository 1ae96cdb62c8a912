// engine/scene/detail/lifecycle.h — the component lifecycle of the scene manager: enable states,
// the frame passes and the destroy queue.
#pragma once
#include "engine/scene/object.h"

#include <vector>

namespace engine {

class Component;
class SceneManager;
class SceneObject;

namespace detail {

class Lifecycle {
public:
    explicit Lifecycle(SceneManager& owner) : owner_(owner) {}

    // --- component states
    void onComponentAttached(Component& c);
    /// Sends Awake, OnEnable or OnDisable as the component's and its object's state now ask.
    void refreshEnableState(Component& c);
    void refreshTree(SceneObject& root);
    /// While deferring, attached components wait and wake together, in execution order.
    void beginDeferral() { ++deferDepth_; }
    void endDeferral();

    // --- when destruction and loads may act
    // Outside a frame, destruction and loads happen at once, unless hooks are running: freeing or
    // replacing objects under a running pass would pull them from under its feet.
    [[nodiscard]] bool canActNow() const { return !inFrame_ && busy_ == 0; }
    void enterBusy() { ++busy_; }
    void leaveBusy();
    void setInFrame(bool inFrame) { inFrame_ = inFrame; }

    // --- frame passes
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();

    // --- destruction
    /// Queues `target` (a scene object or a component) for the end of the frame, or `delay` scaled seconds.
    void destroy(Object& target, float delay);
    void flushDestroyQueue();
    /// Runs the hooks of `targets` and their trees, then frees them.
    void destroyNow(std::vector<Object*> targets);
    void clearDestroyQueue() { destroyQueue_.clear(); }

private:
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    // A hook pass over `list`; components whose base hook ran (they do not override it) leave it.
    template <class Call> void runPass(std::vector<Component*>& list, std::uint8_t hook, Call call);
    void queueStart(Component& c);
    void compactLists();

    SceneManager& owner_;
    // Started components, by (order, creation), one list per hook, so a frame visits only the
    // components that do something in it.
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Component*> pendingStart_; // awaiting Start
    std::vector<Component*> pendingAwake_; // attached while deferring
    std::vector<PendingDestroy> destroyQueue_;
    std::uint64_t nextSequence_ = 1;
    int deferDepth_ = 0;
    int busy_ = 0;
    bool inFrame_ = false;
    bool listsDirty_ = false;
};

} // namespace detail
} // namespace engine
